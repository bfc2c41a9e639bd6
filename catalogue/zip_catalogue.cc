/*
 * Keeps a zip's file list in memory, sorted by directory and then by leaf name, and inflates
 * single entries on demand. The list comes from a stored index if one is given and accepted, else
 * from the central directory, and is then cut into directory groups that lookups search by
 * bisection. set_filters can shrink the list, which moves entries and invalidates pointers handed
 * out before. Lookups take no lock and must not overlap with it, while inflating shares one
 * minizip handle under the lock.
 */
#include "catalogue/zip_catalogue.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

#include "core/binary_stream.h"
#include "core/log.h"
#include "core/parsed_pattern.h"
#include "core/string_buffer.h"

namespace {

uint32_t dir_length_of(substring name) { return static_cast<uint32_t>(branch_path(name).length()); }

// Local DOS date and time to file_info units.
uint64_t entry_time(tm_unz const& date) {
    std::tm day{};
    // minizip gives the full year, struct tm counts from 1900; both count months from 0.
    day.tm_year = static_cast<int>(date.tm_year) - 1900;
    day.tm_mon = static_cast<int>(date.tm_mon);
    day.tm_mday = static_cast<int>(date.tm_mday);
    // A negative value makes mktime work out itself whether daylight saving time applies.
    day.tm_isdst = -1;
    // mktime loads the time zone into the C library's unguarded state, and
    // zips are read on several I/O workers at once.
    static std::mutex time_zone;
    time_t midnight;
    {
        std::lock_guard<std::mutex> hold(time_zone);
        midnight = std::mktime(&day);
    }
    int64_t const seconds = static_cast<int64_t>(midnight) + 3600 * static_cast<int64_t>(date.tm_hour) +
                            60 * static_cast<int64_t>(date.tm_min) + static_cast<int64_t>(date.tm_sec);
    // One second is 10000000 units, and Unix time 0 maps to the added constant.
    return static_cast<uint64_t>(seconds * 10000000 + 116444736000000000LL);
}

}  // namespace

// Refuses an empty name, a leading slash, a NUL byte and any part that is exactly "..": "a/../b"
// fails, "a/..b" passes.
bool zip_entry_name_is_safe(substring name) {
    if (name.empty() || *name.begin == '/') return false;
    char const* part = name.begin;
    // Runs on to name.end itself, without reading there, so that the last part, which no slash
    // closes, is checked too; "a/.." is refused at that step.
    for (char const* p = name.begin; p <= name.end; ++p) {
        if (p != name.end && *p == '\0') return false;
        if (p == name.end || *p == '/') {
            if (substring(part, p) == "..") return false;
            part = p + 1;
        }
    }
    return true;
}

zip_catalogue::zip_catalogue() = default;

// An accepted index leaves the zip unopened until the first read. A refused one may have filled
// part of the list, which is cleared before the central directory is read, or entries would appear
// twice. Both ways end in the same sort.
zip_catalogue::zip_catalogue(std::string const& path, path_compare_function compare, uint64_t size, uint64_t time,
                             substring const* stored_index)
    : compare(compare), zip_size(size), zip_time(time) {
    zip_path = dupcstr(path, &arena);
    if (stored_index) {
        from_index = read_index(*stored_index, size);
        if (!from_index) {
            CORVANE_LOG_HERE << "zip: the stored index of " << path << " is damaged, reading the zip";
            entries.clear();
        }
    }
    if (!from_index) read_central_directory();
    sort_and_index();
}

zip_catalogue::~zip_catalogue() {
    if (handle) unzClose(handle);
}

// Takes the lock because a read on another thread may be setting the flag in ensure_open.
bool zip_catalogue::open_attempted() const {
    lock_guard guard(&lock);
    return opened;
}

// Reads what write_index wrote, field by field in the same order; false means the whole index is
// refused. A size of all ones turns the position check off; with a size of 1000, a dir_offset of
// 999 passes and 1000 does not.
bool zip_catalogue::read_index(substring stored, uint64_t size) {
    binary_input_stream in(stored.begin, stored.end);
    uint32_t const count = read_primitive<uint32_t>(in);
    // Each entry takes at least 28 bytes besides its name.
    if (!in.ok() || count > in.remaining() / 28) return false;
    // The count was bounded by the bytes left, so a damaged one cannot reserve wildly: 280 bytes
    // admit at most 10 entries.
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t const length = read_primitive<uint32_t>(in);
        if (!in.ok() || length > in.remaining()) return false;
        // Still points into the stored bytes; only a name that passes the checks is copied to the
        // arena.
        substring const name(in.cur, in.cur + length);
        in.cur += length;
        zip_catalogue_entry entry{};
        entry.crc = read_primitive<uint32_t>(in);
        entry.size = read_primitive<uint64_t>(in);
        entry.time = read_primitive<uint64_t>(in);
        entry.dir_offset = read_primitive<uint32_t>(in);
        entry.number = read_primitive<uint32_t>(in);
        if (!in.ok() || !zip_entry_name_is_safe(name)) return false;
        // A position outside the zip, or more entries than a central
        // directory of that size could hold, cannot be the zip's.
        if (size != ~uint64_t(0) && (entry.dir_offset >= size || entry.number >= size)) return false;
        entry.name = dupstr(name, &arena);
        entry.dir_length = dir_length_of(entry.name);
        entries.push_back(entry);
    }
    // Bytes left over mean that the count and the data disagree, so the index is refused.
    return in.remaining() == 0;
}

// Runs only from the constructor, before other threads can see the object, hence without the lock.
// The handle stays open for later reads; if opening fails the list stays empty, and the flag set
// first keeps ensure_open from trying again.
void zip_catalogue::read_central_directory() {
    opened = true;
    handle = unzOpen64(zip_path);
    if (!handle) return;
    unz_global_info64 global;
    // The limit concerns only the reservation; a zip that claims more entries is still listed, the
    // vector growing as it goes.
    if (unzGetGlobalInfo64(handle, &global) == UNZ_OK && global.number_entry < (1u << 24)) {
        entries.reserve(global.number_entry);
    }
    std::vector<char> name(1024);
    // A failure part way ends the loop and keeps the entries gathered so far.
    for (int status = unzGoToFirstFile(handle); status == UNZ_OK; status = unzGoToNextFile(handle)) {
        unz_file_info64 info;
        // This first call only learns the name's length. The buffer needs one byte more for the
        // terminator: 1023 characters fit the initial 1024, while 1024 make it grow to 1025.
        if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // Names longer than the usual buffer are read whole.
        if (info.size_filename + 1 > name.size()) name.resize(info.size_filename + 1);
        if (unzGetCurrentFileInfo64(handle, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // The length comes from the header rather than from the terminator, so a NUL inside the
        // name reaches the check.
        substring const stored(name.data(), name.data() + info.size_filename);
        if (!zip_entry_name_is_safe(stored)) {
            CORVANE_LOG_HERE << "zip: skipping an entry with an unsafe name in " << zip_path << ": "
                             << substring(name.data());
            continue;
        }
        // The saved position lets inflate_entry jump straight to the entry instead of walking the
        // directory again.
        unz64_file_pos position;
        if (unzGetFilePos64(handle, &position) != UNZ_OK) break;
        zip_catalogue_entry entry{};
        entry.name = dupstr(stored, &arena);
        entry.dir_length = dir_length_of(entry.name);
        entry.crc = static_cast<uint32_t>(info.crc);
        entry.size = info.uncompressed_size;
        entry.time = entry_time(info.tmu_date);
        entry.dir_offset = static_cast<uint32_t>(position.pos_in_zip_directory);
        entry.number = static_cast<uint32_t>(position.num_of_file);
        entries.push_back(entry);
    }
}

// Comparing directories first keeps the files of one directory adjacent. By whole name, "a/b/c"
// would fall between "a/b.txt" and "a/d.txt" and split the group of "a".
int zip_catalogue::compare_entries(zip_catalogue_entry const& a, zip_catalogue_entry const& b) const {
    int const by_dir = compare(a.dir(), b.dir());
    return by_dir != 0 ? by_dir : compare(a.leaf(), b.leaf());
}

void zip_catalogue::sort_and_index() {
    // Without a compare function the entries keep their order and no group is made.
    if (!compare) return;
    std::sort(entries.begin(), entries.end(),
              [this](zip_catalogue_entry const& a, zip_catalogue_entry const& b) { return compare_entries(a, b) < 0; });
    build_dir_index();
}

// Records where each run of equal directories starts: directories a, a, b give 0 and 2. Needs
// sorted entries, and must run again whenever entries are removed, since the indexes shift.
void zip_catalogue::build_dir_index() {
    dir_starts.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].dir() != entries[dir_starts.back()].dir()) dir_starts.push_back(static_cast<uint32_t>(i));
    }
}

// The first filter that is not empty stays for good, and later calls do nothing: the entries it
// removed are gone, so another filter could not bring them back.
void zip_catalogue::set_filters(include_exclude_filter const& new_filter) {
    if (!filter.include.empty() || !filter.exclude.empty()) return;
    filter = new_filter;
    if (filter.include.empty() && filter.exclude.empty()) return;
    // Erasing keeps the order of the rest, so the groups are rebuilt without sorting.
    std::erase_if(entries, [this](zip_catalogue_entry const& e) { return !wildcard_match(filter, e.name); });
    build_dir_index();
}

// Field order and widths must match read_index. Only entries still in the list are written, so
// after set_filters the index lacks those filtered out.
void zip_catalogue::write_index(binary_output_stream& out) const {
    out << static_cast<uint32_t>(entries.size());
    for (zip_catalogue_entry const& e : entries) {
        out << e.name << e.crc << static_cast<unsigned long>(e.size) << static_cast<unsigned long>(e.time)
            << e.dir_offset << e.number;
    }
}

// Gives the half-open range of entries directly in the directory, or the empty range {0, 0} if
// there is none. With starts 0, 2, 5 and 9 entries, the second directory gives {2, 5} and the last
// {5, 9}.
std::pair<size_t, size_t> zip_catalogue::group_of(substring dir) const {
    auto const it = std::lower_bound(dir_starts.begin(), dir_starts.end(), dir,
                                     [this](uint32_t start, substring d) { return compare(entries[start].dir(), d) < 0; });
    if (it == dir_starts.end() || compare(entries[*it].dir(), dir) != 0) return {0, 0};
    size_t const end = it + 1 == dir_starts.end() ? entries.size() : *(it + 1);
    return {*it, end};
}

// Finds the directory's group first, then the leaf within it. The result points into the list and
// is null when the path is filtered out or absent.
zip_catalogue_entry const* zip_catalogue::find_entry(substring path) const {
    if (entries.empty() || !wildcard_match(filter, path)) return nullptr;
    path_parts const parts = decompose(path);
    auto const [first, last] = group_of(parts.dir);
    auto const it = std::lower_bound(entries.begin() + static_cast<std::ptrdiff_t>(first),
                                     entries.begin() + static_cast<std::ptrdiff_t>(last), parts.name,
                                     [this](zip_catalogue_entry const& e, substring leaf) { return compare(e.leaf(), leaf) < 0; });
    // The search stops at the first leaf not below the wanted one: looking for "c" among "b" and
    // "d" lands on "d", which this comparison turns down.
    if (it == entries.begin() + static_cast<std::ptrdiff_t>(last) || compare(it->name, path) != 0) return nullptr;
    return &*it;
}

// A directory is known only through the entries that have it as their direct parent.
bool zip_catalogue::dir_exists(substring path) const {
    if (entries.empty()) return false;
    auto const [first, last] = group_of(path);
    return last > first;
}

bool zip_catalogue::stat_entry(substring path, file_info* out) const {
    *out = file_info();
    // The output was reset first, so a miss leaves it blank; on a hit its path borrows the arena's
    // text and lives as long as the catalogue.
    zip_catalogue_entry const* entry = find_entry(path);
    if (!entry) return false;
    out->path = entry->name;
    out->size = static_cast<int64_t>(entry->size);
    out->write_time = static_cast<int64_t>(entry->time);
    return true;
}

// Reports the size and time given to the constructor without looking at the disk; a catalogue
// without a path returns false and leaves the output alone.
bool zip_catalogue::zip_info(file_info* out) const {
    if (!zip_path) return false;
    out->path = substring(zip_path);
    out->size = static_cast<int64_t>(zip_size);
    out->write_time = static_cast<int64_t>(zip_time);
    return true;
}

// Matches the pattern against leaf names only. Without a prefix every entry is tested; with one,
// each directory group is entered by bisection, as leaves are sorted only within their group.
void zip_catalogue::find_entries(substring pattern, std::vector<zip_catalogue_entry const*>* out) const {
    parsed_pattern const parsed = parse_pattern(pattern);
    substring const prefix = parsed.prefix();
    if (prefix.empty()) {
        for (zip_catalogue_entry const& e : entries) {
            if (wildcard_match(parsed, e.leaf())) out->push_back(&e);
        }
        return;
    }
    for (size_t g = 0; g < dir_starts.size(); ++g) {
        auto const first = entries.begin() + dir_starts[g];
        auto const last = g + 1 == dir_starts.size() ? entries.end() : entries.begin() + dir_starts[g + 1];
        // Skips the leaves that sort before the prefix: for "Main", a leaf "Alpha" is passed over.
        // From there to the group's end wildcard_match decides.
        auto it = std::lower_bound(first, last, prefix,
                                   [this](zip_catalogue_entry const& e, substring p) { return compare(e.leaf(), p) < 0; });
        for (; it != last; ++it) {
            if (wildcard_match(parsed, it->leaf())) out->push_back(&*it);
        }
    }
}

// The caller holds the lock. Opening is tried once; a failure is remembered as a null handle, so
// later reads fail without touching the disk.
bool zip_catalogue::ensure_open() {
    if (!opened) {
        opened = true;
        if (zip_path) handle = unzOpen64(zip_path);
    }
    return handle != nullptr;
}

// The target must hold entry.size bytes. The lock spans the whole read because the handle has a
// single current file, which another thread's seek would change.
bool zip_catalogue::inflate_entry(zip_catalogue_entry const& entry, char* target) {
    lock_guard guard(&lock);
    if (!ensure_open()) return false;
    unz64_file_pos position{entry.dir_offset, entry.number};
    if (unzGoToFilePos64(handle, &position) != UNZ_OK || unzOpenCurrentFile(handle) != UNZ_OK) return false;
    // The size must fit the unsigned argument and the int result, which relies on readable_entry
    // having refused entries above max_entry_size.
    int const got = entry.size == 0 ? 0 : unzReadCurrentFile(handle, target, static_cast<unsigned>(entry.size));
    // minizip stops at the declared size, so a bomb costs no more than it
    // declares; an entry whose data runs on past that size (or is damaged)
    // then fails its CRC check at the close and is refused.
    int const closed = unzCloseCurrentFile(handle);
    // A negative result is a read error and a smaller one a short read; both fail. The file was
    // closed before this test so that the handle can serve the next entry.
    bool const whole = got >= 0 && static_cast<uint64_t>(got) == entry.size;
    if (whole && closed == UNZ_CRCERROR) {
        CORVANE_LOG_HERE << "zip: " << entry.name << " in " << zip_path << " does not match its declared size and CRC";
        return false;
    }
    return whole;
}

// Sets the error even on success: io_error then stands ready in case inflating fails, so callers
// need not set it. An entry within max_size but above max_entry_size also gives null with
// io_error.
zip_catalogue_entry const* zip_catalogue::readable_entry(substring path, uint64_t max_size,
                                                         read_file_error* error) const {
    zip_catalogue_entry const* entry = find_entry(path);
    read_file_error const failure = !entry                  ? read_file_error::not_found
                                    : entry->size > max_size ? read_file_error::too_large
                                                             : read_file_error::io_error;
    if (error) *error = failure;
    return entry && entry->size <= max_size && entry->size <= max_entry_size ? entry : nullptr;
}

bool zip_catalogue::read_entry(substring path, string_buffer* out, uint64_t max_size, read_file_error* error) {
    zip_catalogue_entry const* entry = readable_entry(path, max_size, error);
    if (!entry) return false;
    // Sized beforehand because inflate_entry writes straight into the buffer; on failure it is
    // emptied so that no partial data remains.
    out->resize(entry->size);
    if (inflate_entry(*entry, out->data)) return true;
    out->resize(0);
    return false;
}

// On success the caller owns the bytes and frees them with delete[]; on failure the outputs stay
// null and 0.
bool zip_catalogue::read_entry_bytes(substring path, char** data, uint64_t* size, uint64_t max_size,
                                     read_file_error* error) {
    *data = nullptr;
    *size = 0;
    zip_catalogue_entry const* entry = readable_entry(path, max_size, error);
    if (!entry) return false;
    // An empty entry still gets one byte, so success yields a pointer to a real allocation; the
    // unique_ptr frees it if inflating fails.
    std::unique_ptr<char[]> bytes(new char[entry->size == 0 ? 1 : entry->size]);
    if (!inflate_entry(*entry, bytes.get())) return false;
    *data = bytes.release();
    *size = entry->size;
    return true;
}
