#pragma once
// zip_catalogue: the in-memory index of a package zip's entries, sorted by
// directory part then leaf, so any entry is found by two binary searches.
// It is built from the zip's central directory with minizip, or from the
// compact index the start-up cache kept for an unchanged zip, in which case
// the zip is opened only at the first read.
//
// Once installed in a volume only the minizip handle changes, under the
// catalogue's lock; lookups take no lock.

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/include_exclude_filter.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class binary_output_stream;
class string_buffer;

struct zip_catalogue_entry {
    substring name;       // as the zip stores it; a directory entry keeps its "/"
    uint32_t dir_length;  // of branch_path(name)
    uint32_t crc;         // checked by minizip when an entry is read whole
    uint64_t size;        // uncompressed
    uint64_t time;        // file_info units, from the entry's local DOS time
    uint32_t dir_offset;  // minizip's saved position of the entry
    uint32_t number;

    substring dir() const { return substring(name.begin, name.begin + dir_length); }
    substring leaf() const { return dir_length == 0 ? name : substring(name.begin + dir_length + 1, name.end); }
};

class zip_catalogue final : public ref_counted {
public:
    // Entries of 2 GiB or more cannot be read: one read call covers an entry.
    static constexpr uint64_t max_entry_size = 2147483647;

    // Empty: no zip, finds nothing.
    zip_catalogue();
    // From the stored index when one is given and it checks out, else from
    // the zip's central directory. Size and time are the zip's stat (-1 when
    // it failed).
    zip_catalogue(std::string const& zip_path, path_compare_function compare, uint64_t zip_size, uint64_t zip_time,
                  substring const* stored_index);
    ~zip_catalogue() override;

    // Applies the mount's filter once; an empty filter lets a later one in.
    void set_filters(include_exclude_filter const& filter);
    // Every entry, unfiltered as built.
    void write_index(binary_output_stream& out) const;

    zip_catalogue_entry const* find_entry(substring path) const;
    bool entry_exists(substring path) const { return find_entry(path) != nullptr; }
    // Some entry lies directly in the directory.
    bool dir_exists(substring path) const;
    bool stat_entry(substring path, file_info* out) const;
    bool zip_info(file_info* out) const;
    // Entries whose leaf matches the pattern (empty: all).
    void find_entries(substring pattern, std::vector<zip_catalogue_entry const*>* out) const;
    // Errors: not found (or filtered out), too large, other (the zip cannot
    // be opened, the entry is damaged or inflates past its declared size).
    bool read_entry(substring path, string_buffer* out, uint64_t max_size, read_file_error* error);
    // The same into a new array of exactly the entry's size (free with
    // delete[]); none and 0 on failure.
    bool read_entry_bytes(substring path, char** data, uint64_t* size, uint64_t max_size, read_file_error* error);

    std::vector<zip_catalogue_entry> const& all_entries() const { return entries; }
    bool has_zip() const { return zip_path != nullptr; }
    bool built_from_stored_index() const { return from_index; }
    // Whether the zip has been opened (tests check a warm start does not).
    bool open_attempted() const;

private:
    int compare_entries(zip_catalogue_entry const& a, zip_catalogue_entry const& b) const;
    bool read_index(substring stored, uint64_t zip_size);
    void read_central_directory();
    void sort_and_index();
    void build_dir_index();
    bool ensure_open();  // under `lock`
    // The entry when it can be read within the limit; otherwise null and
    // the error (set to io_error on success, for a failed read to keep).
    zip_catalogue_entry const* readable_entry(substring path, uint64_t max_size, read_file_error* error) const;
    // Reads the entry's bytes into `target` (size bytes) under the lock.
    bool inflate_entry(zip_catalogue_entry const& entry, char* target);
    // The group range [first, last) of a directory, or an empty range.
    std::pair<size_t, size_t> group_of(substring dir) const;

    mutable mutex lock;
    char const* zip_path = nullptr;  // in `arena`
    path_compare_function compare = nullptr;
    uint64_t zip_size = ~uint64_t(0);
    uint64_t zip_time = ~uint64_t(0);
    void* handle = nullptr;  // minizip's unzFile
    bool opened = false;     // open_attempted, under `lock`
    bool from_index = false;
    memory_arena arena{4096};
    include_exclude_filter filter;
    std::vector<zip_catalogue_entry> entries;
    std::vector<uint32_t> dir_starts;
};

// Whether a zip entry name is safe to serve: not absolute, no ".."
// component, no NUL.
bool zip_entry_name_is_safe(substring name);
