#pragma once
// A pack file (version 2): "PACK", the version, the object count, the
// entries, and a trailing checksum.

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "zgit/files/file_system.h"
#include "zgit/objects/buffer.h"
#include "zgit/objects/oid.h"

namespace zgit {

struct pack_file {
    uint64_t size = 0;
    unsigned char header[8] = {};
    uint32_t object_count = 0;
    unsigned char trailer[32] = {};
    std::unique_ptr<open_file> file;
    object_format format = object_format::sha1;
};

// Failures name "open_pack".
result<pack_file> open_pack(file_system* fs, substring path, object_format format);

// Inflates the stream at `offset` into `out`, which must end up holding
// exactly `size` bytes.
bool inflate_pack_data(pack_file const& pack, uint64_t offset, uint64_t size, buffer* out);

}  // namespace zgit
