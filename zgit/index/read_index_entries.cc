#include "zgit/index/read_index_entries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "zgit/index/big_endian.h"
#include "zgit/index/expand_sparse_directories.h"
#include "zgit/index/loaded_index.h"
#include "zgit/index/side_thread.h"
#include "zgit/index/valid_index_entries.h"

namespace zgit {

namespace {

constexpr uint64_t header_size = 12;
constexpr uint16_t long_name = 0xFFF;

// A cursor over the entry table; every read is bounded by its end.
class entry_reader {
public:
    entry_reader(unsigned char const* begin, unsigned char const* end) : at(begin), start(begin), end(end) {}

    bool take(uint64_t n, unsigned char const** out) {
        if (static_cast<uint64_t>(end - at) < n) return false;
        *out = at;
        at += n;
        return true;
    }
    // The bytes up to the next NUL, which is passed over when asked.
    bool take_until_nul(unsigned char const** out, uint64_t* length, bool pass_nul) {
        void const* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
        if (!nul) return false;
        *out = at;
        *length = static_cast<uint64_t>(static_cast<unsigned char const*>(nul) - at);
        at += *length + (pass_nul ? 1 : 0);
        return true;
    }
    // The prefix-compression integer of version 4, at most 10 bytes.
    bool take_varint(uint64_t* value) {
        for (int i = 0; i < 10; ++i) {
            if (at == end) return false;
            unsigned char const b = *at++;
            *value = i == 0 ? (b & 0x7F) : ((*value + 1) << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // Moves to the entry start + (consumed rounded down to 8) + 8.
    bool pad_from(unsigned char const* entry_start) {
        uint64_t const consumed = static_cast<uint64_t>(at - entry_start);
        uint64_t const next = (consumed & ~uint64_t(7)) + 8;
        if (static_cast<uint64_t>(end - entry_start) < next) return false;
        at = entry_start + next;
        return true;
    }
    unsigned char const* position() const { return at; }
    uint64_t offset() const { return static_cast<uint64_t>(at - start); }

private:
    unsigned char const* at;
    unsigned char const* const start;
    unsigned char const* const end;
};

// The path of one entry into `path`, which holds the previous path on entry.
bool read_path(entry_reader* in, uint32_t version, uint16_t flags, std::string* path) {
    uint16_t const name_length = flags & index_flag_name_mask;
    unsigned char const* bytes = nullptr;
    uint64_t length = 0;
    if (version < 4) {
        if (name_length < long_name) {
            if (!in->take(name_length, &bytes)) return false;
            length = name_length;
        } else if (!in->take_until_nul(&bytes, &length, false)) {  // the NUL is padding
            return false;
        }
        path->assign(reinterpret_cast<char const*>(bytes), length);
        return true;
    }
    uint64_t strip = 0;
    if (!in->take_varint(&strip) || strip > path->size()) return false;
    uint64_t const kept = path->size() - strip;
    if (name_length < long_name) {
        if (name_length < kept) return false;
        uint64_t const suffix = name_length - kept;
        unsigned char const* nul = nullptr;
        if (!in->take(suffix, &bytes) || !in->take(1, &nul)) return false;
        length = suffix;
    } else if (!in->take_until_nul(&bytes, &length, true)) {
        return false;
    }
    path->resize(kept);
    path->append(reinterpret_cast<char const*>(bytes), length);
    return true;
}

// One entry's fixed fields, its path read into *path.
struct raw_entry {
    unsigned char const* stat = nullptr;
    unsigned char const* id = nullptr;
    uint16_t flags = 0;
    uint16_t extended = 0;
};

bool take_entry(entry_reader* in, uint32_t version, unsigned hash_size, raw_entry* raw, std::string* path) {
    unsigned char const* entry_start = in->position();
    unsigned char const* word = nullptr;
    if (!in->take(40, &raw->stat) || !in->take(hash_size, &raw->id) || !in->take(2, &word)) return false;
    raw->flags = read_be16(word);
    raw->extended = 0;
    if (raw->flags & index_flag_extended) {
        if (!in->take(2, &word)) return false;
        raw->extended = read_be16(word);
    }
    if (!read_path(in, version, raw->flags, path)) return false;
    return version >= 4 || in->pad_from(entry_start);
}

index_entry* decode_entry(entry_reader* in, uint32_t version, object_format format, std::string* path,
                          memory_arena* arena) {
    raw_entry raw;
    if (!take_entry(in, version, oid_length(format), &raw, path)) return nullptr;
    void* block = arena->alloc(8, sizeof(index_entry) + path->size() + 1);
    index_entry* e = static_cast<index_entry*>(block);
    uint32_t* fields = &e->ctime_seconds;
    for (int f = 0; f < 10; ++f) fields[f] = read_be32(raw.stat + 4 * f);
    e->id = oid_from_bytes(raw.id, format);
    e->flags = raw.flags;
    e->extended_flags = raw.extended;
    e->path_length = static_cast<uint32_t>(path->size());
    char* stored = reinterpret_cast<char*>(e + 1);
    std::memcpy(stored, path->data(), path->size());
    stored[path->size()] = 0;
    return e;
}

// Adds what `e`, following `before` (null for the first), tells.
void check_entry(index_entry const* before, index_entry const& e, entry_checks* checks) {
    if (is_sparse_directory_entry(e)) checks->sparse = true;
    else if (!checks->problem) checks->problem = invalid_index_entry_after(before, e);
    if (before && checks->worktree_sorted && compare_entries_worktree_order(*before, e, checks->ignore_case) > 0)
        checks->worktree_sorted = false;
}

// A run of consecutive entries, decoded by one thread.
struct entry_run {
    entry_reader in;
    uint32_t count = 0;
    uint32_t version = 0;
    object_format format = object_format::sha1;
    std::vector<index_entry*> entries;
    memory_arena arena;
    entry_checks checks;
    bool ok = false;

    entry_run(unsigned char const* begin, unsigned char const* end) : in(begin, end) {
        arena.set_block_size(65536, 4u << 20);
    }

    void operator()() {
        entries.reserve(count);
        std::string path;
        for (uint32_t i = 0; i < count; ++i) {
            index_entry* e = decode_entry(&in, version, format, &path, &arena);
            if (!e) return;
            check_entry(entries.empty() ? nullptr : entries.back(), *e, &checks);
            entries.push_back(e);
        }
        ok = true;
    }
};

// Fewer entries than this per thread are decoded faster than a thread starts.
constexpr uint32_t entries_per_thread = 8192;

// How many threads share the work on `count` entries, this one included.
unsigned thread_share(uint32_t count) {
    unsigned const threads = std::max(1u, std::thread::hardware_concurrency());
    return std::max(1u, std::min<unsigned>(threads, count / entries_per_thread));
}

// Copies the table in `parts` byte ranges, each on a thread of its own but
// the first: a fresh buffer of megabytes costs its page faults, which
// threads share out.
bool read_table(open_file const& file, uint64_t size, unsigned parts, unsigned char* table) {
    uint64_t const per_part = (size + parts - 1) / parts;
    std::unique_ptr<bool[]> read(new bool[parts]);
    {
        std::vector<std::unique_ptr<side_thread>> threads;
        for (unsigned p = parts; p-- > 0;) {
            uint64_t const begin = std::min(size, per_part * p);
            uint64_t const length = std::min(size - begin, per_part);
            bool* done = &read[p];
            auto copy = [&file, table, begin, length, done] {
                *done = file.read(header_size + begin, length, table + begin);
            };
            if (p == 0) copy();
            else threads.push_back(std::make_unique<side_thread>(std::make_unique<function_item>(copy)));
        }
    }
    return std::all_of(read.get(), read.get() + parts, [](bool done) { return done; });
}

// The runs a table of `count` entries splits into, found by walking the
// entries' sizes; empty when it is too small to split, or when the walk
// fails (and the plain decode then says so).
std::vector<std::unique_ptr<entry_run>> split_into_runs(index_header const& header, object_format format,
                                                        unsigned char const* table, uint64_t table_size,
                                                        bool ignore_case) {
    std::vector<std::unique_ptr<entry_run>> runs;
    uint32_t const count = header.entry_count;
    uint32_t const run_count = thread_share(count);
    if (header.version >= 4 || run_count < 2) return runs;
    uint32_t const per_run = (count + run_count - 1) / run_count;
    entry_reader in(table, table + table_size);
    std::string path;
    raw_entry raw;
    for (uint32_t i = 0; i < count; ++i) {
        if (i % per_run == 0) {
            runs.push_back(std::make_unique<entry_run>(in.position(), table + table_size));
            entry_run& run = *runs.back();
            run.count = std::min(per_run, count - i);
            run.version = header.version;
            run.format = format;
            run.checks.ignore_case = ignore_case;
        }
        if (!take_entry(&in, header.version, oid_length(format), &raw, &path)) return {};
    }
    return runs;
}

// Decodes the runs on side threads, the first on this one; the offset past
// the last entry, or 0 when one failed.
uint64_t decode_runs(std::vector<std::unique_ptr<entry_run>> const& runs, unsigned char const* table,
                     std::vector<index_entry*>* entries, memory_arena* arena, entry_checks* checks) {
    {
        std::vector<std::unique_ptr<side_thread>> threads;
        for (size_t r = 1; r < runs.size(); ++r) {
            entry_run* run = runs[r].get();
            threads.push_back(std::make_unique<side_thread>(std::make_unique<function_item>([run] { (*run)(); })));
        }
        (*runs[0])();
    }
    index_entry const* last = nullptr;
    for (auto const& run : runs) {
        if (!run->ok) return 0;
        if (checks) {
            // The first entry of a run was checked against none.
            if (last) check_entry(last, *run->entries.front(), checks);
            last = run->entries.back();
            checks->sparse = checks->sparse || run->checks.sparse;
            if (!checks->problem) checks->problem = run->checks.problem;
            checks->worktree_sorted = checks->worktree_sorted && run->checks.worktree_sorted;
        }
        entries->insert(entries->end(), run->entries.begin(), run->entries.end());
        arena->attach(std::move(run->arena));
    }
    return static_cast<uint64_t>(runs.back()->in.position() - table);
}

}  // namespace

uint64_t read_index_entries(index_header const& header, object_format format, std::vector<index_entry*>* entries,
                            memory_arena* arena, entry_checks* checks) {
    if (header.entry_count == 0 || header.end_of_entries <= header_size) return 0;
    uint64_t const table_size = header.end_of_entries - header_size;
    if (header.entry_count > table_size / smallest_index_entry(format)) return 0;
    std::unique_ptr<unsigned char[]> table(new (std::nothrow) unsigned char[table_size]);
    // Version 4 is decoded in one run, which the copy would only wait for.
    unsigned const parts = header.version >= 4 ? 1 : thread_share(header.entry_count);
    if (!table || !read_table(*header.file, table_size, parts, table.get())) return 0;
    std::vector<std::unique_ptr<entry_run>> const runs =
        split_into_runs(header, format, table.get(), table_size, checks && checks->ignore_case);
    if (!runs.empty()) return decode_runs(runs, table.get(), entries, arena, checks);
    entry_reader in(table.get(), table.get() + table_size);
    std::string path;
    index_entry const* before = nullptr;
    for (uint32_t i = 0; i < header.entry_count; ++i) {
        index_entry* e = decode_entry(&in, header.version, format, &path, arena);
        if (!e) return 0;
        if (checks) check_entry(before, *e, checks);
        entries->push_back(e);
        before = e;
    }
    return in.offset();
}

}  // namespace zgit
