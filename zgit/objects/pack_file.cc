#include "zgit/objects/pack_file.h"

#include <cstring>

#include "zgit/objects/inflate_exactly.h"

namespace zgit {

namespace {

#define LOCATION (source_code_location{"open_pack", __FILE__, __LINE__})

// Hands out the pack from an offset in copied pieces. The first piece is
// about as long as the stream can be for the size it inflates to, so a small
// object costs one small copy; later pieces are large, since every call into
// the inflater has a cost of its own.
class pack_source final : public compressed_source {
public:
    static constexpr uint64_t piece_size = 65536;

    pack_source(pack_file const& pack, uint64_t offset, uint64_t inflated_size)
        : pack(pack), at(offset), next_size(first_piece(inflated_size)) {}

    bool next(char const** data, unsigned long* length) override {
        if (at >= pack.size) return false;
        uint64_t const n = pack.size - at < next_size ? pack.size - at : next_size;
        if (!pack.file->read(at, n, piece)) return false;
        at += n;
        next_size = piece_size;
        *data = piece;
        *length = static_cast<unsigned long>(n);
        return true;
    }

private:
    // Deflate adds a few bytes a block to what it cannot compress.
    static uint64_t first_piece(uint64_t inflated_size) {
        uint64_t const bound = inflated_size + inflated_size / 1024 + 64;
        return bound < piece_size ? bound : piece_size;
    }

    pack_file const& pack;
    uint64_t at;
    uint64_t next_size;
    char piece[piece_size];
};

}  // namespace

result<pack_file> open_pack(file_system* fs, substring path, object_format format) {
    auto opened = fs->open_file(path, true, size_limit::no_limit, 1 << 20);
    if (!opened.ok()) return result<pack_file>(LOCATION, "Unable to map file");
    pack_file pack;
    pack.format = format;
    pack.file = std::move(opened).value();
    pack.size = pack.file->size();
    unsigned const h = oid_length(format);
    if (pack.size < 12 + h) return result<pack_file>(LOCATION, "Pack file too small");
    unsigned char header[12];
    if (!pack.file->read(0, 12, header)) return result<pack_file>(LOCATION, "Failed to read pack header");
    if (!pack.file->read(pack.size - h, h, pack.trailer)) return result<pack_file>(LOCATION, "Failed to read pack footer");
    std::memcpy(pack.header, header, 8);
    pack.object_count = uint32_t{header[8]} << 24 | uint32_t{header[9]} << 16 | uint32_t{header[10]} << 8 | header[11];
    if (std::memcmp(header, "PACK", 4) != 0) return result<pack_file>(LOCATION, "Magic number mismatch");
    if (header[4] != 0 || header[5] != 0 || header[6] != 0 || header[7] != 2)
        return result<pack_file>(LOCATION, "Unknown pack version");
    return pack;
}

bool inflate_pack_data(pack_file const& pack, uint64_t offset, uint64_t size, buffer* out) {
    out->set_size(0);
    if (size == 0) return true;
    if (size >= (uint64_t{1} << 32)) return false;
    if (!out->reserve(size < (1u << 20) ? size : (1u << 20))) return false;
    inflate_stream stream;
    pack_source source(pack, offset, size);
    return inflate_exactly(&stream, &source, out, size);
}

}  // namespace zgit
