#include "zgit/objects/pack_object.h"

#include <vector>

#include "core/inflate_stream.h"
#include "zgit/objects/delta.h"

namespace zgit {

namespace {

#define LOCATION (source_code_location{"find_object_in_pack", __FILE__, __LINE__})

struct entry_header {
    object_type type = object_type::none;
    uint64_t size = 0;
    unsigned length = 0;
};

// Type in bits 4-6 of the first byte, size in its low 4 bits and 7 bits of
// each following byte; at most 10 bytes.
bool parse_entry_header(unsigned char const* p, unsigned available, entry_header* out) {
    if (available == 0) return false;
    out->type = static_cast<object_type>((p[0] >> 4) & 7);
    uint64_t size = p[0] & 15u;
    unsigned shift = 4;
    unsigned i = 0;
    while (p[i] & 0x80) {
        if (++i >= available || i >= 10) return false;
        uint64_t const bits = p[i] & 0x7fu;
        if (shift >= 64 || (shift > 57 && bits >> (64 - shift))) return false;
        size |= bits << shift;
        shift += 7;
    }
    out->size = size;
    out->length = i + 1;
    return true;
}

// The distance back to an offset delta's base: big-endian 7-bit groups, each
// continuation adding one; at most 10 bytes.
bool parse_distance(unsigned char const* p, unsigned available, uint64_t* out, unsigned* length) {
    if (available == 0) return false;
    uint64_t value = p[0] & 0x7fu;
    unsigned i = 0;
    while (p[i] & 0x80) {
        if (++i >= available || i >= 10) return false;
        if (value >= (uint64_t{1} << 56)) return false;
        value = ((value + 1) << 7) | (p[i] & 0x7fu);
    }
    *out = value;
    *length = i + 1;
    return true;
}

struct pending_delta {
    uint64_t data_at;  // where its compressed instructions start
    uint64_t offset;   // its own entry
    uint64_t size;     // of the instructions, inflated
};

// Bytes that can be read at `offset`, up to `want`.
unsigned readable(pack_file const& pack, uint64_t offset, unsigned want) {
    if (offset >= pack.size) return 0;
    return pack.size - offset < want ? static_cast<unsigned>(pack.size - offset) : want;
}

}  // namespace

object_result find_object_in_pack(oid const& id, pack_index const& index, pack_file const& pack,
                                  uint64_t pack_number, size_limit limit, delta_base_cache* cache) {
    uint64_t offset = find_pack_offset(index, id);
    if (offset == 0) return object_result(LOCATION, "");
    unsigned const h = oid_length(pack.format);
    std::vector<pending_delta> deltas;
    deltas.reserve(64);
    object_data base;
    char const* message = nullptr;
    for (;;) {
        if (cache) {
            if (object_data const* hit = cache->find({pack_number, offset})) {
                base = *hit;
                break;
            }
        }
        if (offset < 12 || offset >= pack.size) return object_result(LOCATION, "Invalid pack data");
        unsigned char bytes[10];
        unsigned const available = readable(pack, offset, 10);
        entry_header header;
        if (!pack.file->read(offset, available, bytes) || !parse_entry_header(bytes, available, &header) ||
            header.type == object_type::none || static_cast<int>(header.type) == 5)
            return object_result(LOCATION, "Invalid pack data");
        if (!check_size_limit(header.size, object_size_limit(header.type, limit), &message))
            return object_result(LOCATION, message);
        uint64_t const data_at = offset + header.length;
        // A size the rest of the pack could not inflate to is damage.
        if (header.size > largest_inflated_size(pack.size - data_at)) return object_result(LOCATION, "Invalid pack data");
        bool const is_delta =
            header.type == object_type::reference_delta || header.type == object_type::offset_delta;
        if (is_delta && deltas.size() >= longest_delta_chain) return object_result(LOCATION, "Invalid pack data");
        if (header.type == object_type::reference_delta) {
            unsigned char base_id[32];
            if (!pack.file->read(data_at, h, base_id)) return object_result(LOCATION, "Invalid pack data");
            deltas.push_back({data_at + h, offset, header.size});
            offset = find_pack_offset(index, oid_from_bytes(base_id, pack.format));
            if (offset == 0) return object_result(LOCATION, "Invalid pack data");
            continue;
        }
        if (header.type == object_type::offset_delta) {
            unsigned char distance_bytes[10];
            unsigned const n = readable(pack, data_at, 10);
            if (!pack.file->read(data_at, n, distance_bytes))
                return object_result(LOCATION, "Failed to read pack data");
            uint64_t distance = 0;
            unsigned length = 0;
            // A distance of 0 names the entry itself; one reaching into the
            // pack's header names nothing.
            if (!parse_distance(distance_bytes, n, &distance, &length) || distance == 0 || distance > offset - 12)
                return object_result(LOCATION, "Invalid pack data");
            deltas.push_back({data_at + length, offset, header.size});
            offset -= distance;
            continue;
        }
        SP<buffer> content = buffer::make(0);
        if (!content || !inflate_pack_data(pack, data_at, header.size, content.get()))
            return object_result(LOCATION, "Deflate failed");
        base = object_data{header.type, std::move(content)};
        // Kept even when no delta builds on it now: walking history asks for
        // the newest version, stored whole, before the deltas against it.
        if (cache) cache->insert({pack_number, offset}, base.type, base.content);
        break;
    }
    SP<buffer> instructions = buffer::make(0);
    if (!instructions) return object_result(LOCATION, "Buffer allocation failure");
    for (size_t i = deltas.size(); i-- > 0;) {
        pending_delta const& d = deltas[i];
        if (!inflate_pack_data(pack, d.data_at, d.size, instructions.get()))
            return object_result(LOCATION, "Deflate failed data");
        auto applied = apply_delta(base.content->data(), base.content->size(), instructions->data(),
                                   instructions->size(), object_size_limit(base.type, limit));
        if (!applied.ok()) return object_result(std::move(applied).error());
        base.content = std::move(applied).value();
        if (cache) cache->insert({pack_number, d.offset}, base.type, base.content);
    }
    return base;
}

}  // namespace zgit
