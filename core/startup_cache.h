#pragma once
// The start-up cache: the bytes of the small package resources read while
// the editor starts (settings, key maps, menus, themes), kept from the
// previous start in one compressed cache file, so the next start can take
// them from memory after a cheap check of each file's size and modification
// time.
//
// One cache per process, guarded by one mutex. Its mode is off, read-only
// (lookups only, as in an indexing worker) or recording (lookups, and new
// bytes are added). The editor loads it early, readers look resources up and
// offer what they had to read, and once start-up is over save_startup_cache
// rewrites the file when this run read something new or left something
// unused, then switches the cache off.
//
// The data inside the file, in the binary stream encoding: the platform
// state (32-bit length and bytes), the entry count (u32), then per entry in
// path order the path (32-bit length and bytes), mtime (u64), size (u64) and
// contents (32-bit length and bytes).

#include <atomic>
#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class binary_input_stream;
class binary_output_stream;

// One cached file. Entries are shared, so one handed out stays valid after
// the cache drops it.
class file_data : public ref_counted {
public:
    std::atomic<uint32_t> hits{0};  // times a reader used this entry in this run
    int32_t recorded = 0;           // 1 when added in this run, 0 when it came from the file
    uint64_t mtime = 0;             // the file's modification time when the bytes were taken
    uint64_t size = 0;              // the file's size when the bytes were taken
    std::string contents;
};

// The identifying keys of "Startup.cache" and the most of it that is read.
constexpr uint64_t startup_cache_key1 = 0x88168db2928e0f0full;
constexpr uint64_t startup_cache_key2 = 0;
constexpr unsigned long startup_cache_read_limit = 67108864;

// What the editor never records: syntax definitions, their compiled caches,
// metadata files and session files.
constexpr unsigned long startup_cache_excluded_count = 12;
extern char const* const startup_cache_excluded_patterns[startup_cache_excluded_count];

// The platform layer's own state, kept in the cache without looking into it:
// `write` adds it to a stream when the cache is saved, `read` gets the
// stored bytes back after a valid cache file was loaded (possibly none, whose
// reads give zeros). Either may be null.
struct startup_state_hooks {
    void (*write)(binary_output_stream& out) = nullptr;
    void (*read)(binary_input_stream& in) = nullptr;
};
void set_startup_state_hooks(startup_state_hooks hooks);

// Keeps the patterns (paths never recorded) and the path, loads the file when
// it is valid, hands its platform state to the hooks and sets the mode:
// read-only or recording. A missing, truncated, damaged or foreign file
// leaves the cache empty, still in that mode, so the run records afresh.
void load_startup_cache(char const* path, char const* const* patterns, unsigned long count, bool read_only);

// The entry of the path, when the cache is not off and holds one.
bool startup_cache_lookup(substring path, SP<file_data>* out);
// The same, but only for an entry that is still the file's content: not
// larger than `max_size`, and the file's current size and modification time
// (as a fresh stat gives them) are those of the cached bytes. Counts a hit.
bool startup_cache_lookup_current(substring path, uint64_t size, uint64_t mtime, unsigned long max_size,
                                  SP<file_data>* out);
// True while recording, for paths no excluded pattern matches.
bool startup_cache_wants(substring path);
// When the cache wants the path: stores a copy of the bytes as a new entry
// for it (recorded, no hits), replacing an older one.
void startup_cache_add(substring path, void const* bytes, unsigned long length, uint64_t mtime, uint64_t size);

// Ends the cache's use for this run. When it was recording, entries neither
// used nor recorded in this run are dropped, and the file is rewritten
// (atomically) when anything was recorded or dropped; a failed write is
// logged. A read-only cache never writes. Afterwards lookups find nothing.
void save_startup_cache();
// Switches the cache off and drops the entries and the platform state.
void stop_startup_cache();
