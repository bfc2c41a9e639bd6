#pragma once
// object_store: where a repository's objects are found. For each object
// directory (the repository's own, then its alternates) it keeps the loose
// ids seen at the last scan and the open packs, and searches a directory's
// loose set, then its packs, then the loose file itself (written since the
// scan).

#include <cstdint>
#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/read_write_lock.h"
#include "core/ref_counted.h"
#include "zgit/files/file_system.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_data.h"
#include "zgit/objects/oid.h"
#include "zgit/objects/pack_handle.h"

namespace zgit {

struct object_directory {
    std::string path;  // the folder holding "objects"
    basic_hash_set<oid> loose_ids;
    std::vector<SP<pack_handle>> packs;  // newest index first
};

// A directory and its listing: names relative to it, like
// "objects/pack/pack-1234.idx", with their modification times.
struct object_directory_listing {
    std::string path;
    std::vector<dir_entry> const* entries = nullptr;
};

class object_store final : public ref_counted {
public:
    // Without a file system every lookup is "Repository not ready".
    object_store(file_system* fs, object_format format) : fs(fs), format(format) {}

    // Rebuilds the loose sets and pack lists; packs still present stay open.
    void scan_object_directories(std::vector<object_directory_listing> const& listings);

    object_result find_object(oid const& id, lookup_cache* cache, size_limit limit);
    object_result find_loose_object(object_directory const& directory, oid const& id, size_limit limit);

    object_format object_format_in_use() const { return format; }
    // For tests: the directories as the last scan left them.
    std::vector<object_directory> const& directories() const { return dirs; }

private:
    object_result find_in_packs(object_directory const& directory, size_t directory_index, oid const& id,
                                lookup_cache* cache, size_limit limit);

    read_write_lock lock;
    file_system* const fs;
    std::vector<object_directory> dirs;
    uint64_t pack_counter = 0;
    object_format const format;
};

}  // namespace zgit
