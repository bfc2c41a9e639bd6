#pragma once
// A pack index (".idx", version 2): a fan-out of 256 counts, the sorted ids,
// their CRCs, their 4-byte pack offsets and a table of 8-byte offsets for
// packs past 2 GiB. It is never loaded whole: a search reads single ids and
// blocks of at most 1024 bytes.

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "zgit/files/file_system.h"
#include "zgit/objects/oid.h"

namespace zgit {

struct pack_index {
    uint32_t fanout[256] = {};
    uint64_t offsets_at = 0;        // the 4-byte offset table
    uint64_t large_offsets_at = 0;  // the 8-byte offset table
    uint64_t large_offset_count = 0;
    unsigned char pack_checksum[32] = {};
    unsigned char index_checksum[32] = {};
    std::unique_ptr<open_file> file;
    object_format format = object_format::sha1;

    uint32_t object_count() const { return fanout[255]; }
};

// Failures name "open_pack_index".
result<pack_index> open_pack_index(file_system* fs, substring path, object_format format);

// The id's offset in the pack, 0 when it is not indexed (no entry lies at 0).
uint64_t find_pack_offset(pack_index const& index, oid const& id);

}  // namespace zgit
