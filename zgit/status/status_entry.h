#pragma once
// The records of a working-tree status run and the state a repository keeps
// across runs.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zgit/objects/oid.h"

namespace zgit {

// One working-tree path that differs from the index.
struct status_entry {
    std::string path;
    oid index_id;
    uint32_t index_encoding = 0;
    bool in_working_tree = false;
    oid working_id;
    uint32_t working_encoding = 0;
    int64_t working_mtime = 0;
    uint64_t working_fingerprint = 0;
    uint32_t working_kind = 0;  // file_kind bits; kind_gitlink for a submodule at another commit
    uint16_t index_mode = 0;    // 0 for an untracked file
    uint8_t text_state = 0;
    uint8_t eol_state = 0;
    bool lfs = false;
    bool recently_modified = false;  // untracked files changed in the last day
};

// A submodule and the commit checked out in it (all zero when unknown).
struct submodule_record {
    std::string path;
    oid commit;
};

// How long the last runs took to list the index's folders, which sets how
// many threads the next run lists with.
struct listing_time_history {
    bool full = false;
    int32_t next = 0;
    int64_t total = 0;
    int64_t samples[8] = {};

    void add(int64_t milliseconds);
    // 0 when nothing was measured yet.
    int64_t average() const;
};

// What a working file hashed to, and the data that must still match for the
// id to be taken again without reading the file.
struct working_hash_entry {
    int64_t size = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    uint32_t kind = 0;
    oid working_id;
    oid index_id;
    std::string filter;
    uint32_t encoding = 0;
    uint8_t text_state = 0;
};

using working_hash_cache = std::map<std::string, working_hash_entry>;

// The status of one file changed in the last 86,400 seconds.
constexpr int64_t recent_change_nanoseconds = int64_t(86400) * 1000000000;

// mix(size) ^ mix(mtime) ^ mix(inode), folded to 32 bits' worth of spread.
uint64_t stat_fingerprint(int64_t size, int64_t mtime, uint64_t inode);

}  // namespace zgit
