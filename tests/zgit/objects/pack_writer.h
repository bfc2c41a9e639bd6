/*
 * Appends entries to one growing byte string that begins with a pack header, and notes the id,
 * offset and CRC-32 of each for the index. Deltas are built separately and handed in with the id
 * their result should have; neither the delta nor that id is checked. The finishing calls work on
 * copies, so more entries can be added after them. A pack and its index must be taken with no
 * entry added in between, because the index carries the pack's checksum.
 */
#pragma once
// A small pack and index writer for tests: whole objects, offset and
// reference deltas, and raw entries for damage. Valid output passes
// `git verify-pack`.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sha_digest.h"
#include "zgit/objects/object_hash.h"

namespace zgit_test {

inline std::string deflated(std::string const& raw) {
    uLongf length = compressBound(raw.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<Bytef const*>(raw.data()), raw.size(),
              6);
    // compress2 changes `length` from the worst-case bound to the bytes really written, and the
    // spare tail is cut off here.
    out.resize(length);
    return out;
}

// The bytes of a loose blob's file.
inline std::string loose_blob_file(std::string const& content) {
    // The NUL is added as a one-character string because a "\0" literal would be read as empty.
    // "hello" becomes "blob 5", a NUL and "hello" before compression.
    return deflated("blob " + std::to_string(content.size()) + std::string(1, '\0') + content);
}

// A delta's sizes and instructions.
class delta_builder {
public:
    // Both sizes must lead the delta, base first. They aren't compared with the instructions that
    // follow, so a test can make them disagree.
    delta_builder(uint64_t base_size, uint64_t result_size) {
        put_size(base_size);
        put_size(result_size);
    }
    // Writes a command byte and then the nonzero bytes of offset and size, lowest first. Bits 0 to
    // 3 mark the offset bytes present and bits 4 to 6 the size bytes. copy(0, 17) gives 0x90 0x11.
    // Size is limited to three bytes, and a size of 0 leaves out all of them, which the format
    // reads as 0x10000.
    delta_builder& copy(uint32_t offset, uint32_t size) {
        std::string params;
        unsigned char command = 0x80;
        for (unsigned i = 0; i < 4; ++i)
            if ((offset >> (8 * i)) & 0xff) command |= 1u << i, params += static_cast<char>(offset >> (8 * i));
        for (unsigned i = 0; i < 3; ++i)
            if ((size >> (8 * i)) & 0xff) command |= 0x10u << i, params += static_cast<char>(size >> (8 * i));
        bytes += static_cast<char>(command);
        bytes += params;
        return *this;
    }
    delta_builder& insert(std::string const& data) {
        // An insert command is its own byte count, and the top bit would turn it into a copy, so
        // 127 is the most per piece. 300 bytes go out as 127, 127 and 46; empty data adds no
        // command, since 0 is reserved.
        for (size_t at = 0; at < data.size(); at += 127) {
            std::string const piece = data.substr(at, 127);
            bytes += static_cast<char>(piece.size());
            bytes += piece;
        }
        return *this;
    }
    // Appends bytes without any encoding, for instructions that the other methods can't produce.
    delta_builder& raw(std::string const& b) {
        bytes += b;
        return *this;
    }
    std::string bytes;

private:
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. The loop tests at its end so that 0 still writes one byte.
    void put_size(uint64_t n) {
        do {
            unsigned char b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            bytes += static_cast<char>(b);
        } while (n);
    }
};

class pack_writer {
public:
    explicit pack_writer(zgit::object_format format = zgit::object_format::sha1) : format(format) {
        // The length is given because the literal holds NUL bytes. The last four are the entry
        // count, left at zero until pack() fills it in, and the first entry starts at offset 12.
        bytes = std::string("PACK\0\0\0\2\0\0\0\0", 12);
    }

    // Each returns the entry's offset.
    uint64_t add_object(zgit::object_type type, std::string const& content) {
        return add_entry(static_cast<int>(type), content.size(), "", deflated(content),
                         zgit::hash_object(type, content.data(), content.size(), format));
    }
    uint64_t add_offset_delta(uint64_t base_offset, std::string const& delta, zgit::oid result_id) {
        // The distance runs back from this entry's own start, so the base must already have been
        // added; a later offset would wrap the unsigned subtraction. The size in the header is
        // that of the delta, not of the object it makes.
        return add_entry(6, delta.size(), distance_bytes(next_offset() - base_offset), deflated(delta), result_id);
    }
    uint64_t add_reference_delta(zgit::oid base, std::string const& delta, zgit::oid result_id) {
        // The base's id stands uncompressed between the header and the zlib data, 20 or 32 bytes
        // by format.
        return add_entry(7, delta.size(), std::string(reinterpret_cast<char const*>(base.bytes), zgit::oid_length(format)),
                         deflated(delta), result_id);
    }
    // Anything at all, indexed under `id`.
    uint64_t add_entry(int type, uint64_t size, std::string const& after_header, std::string const& data,
                       zgit::oid id) {
        return add_raw(entry_header(type, size) + after_header + data, id);
    }
    // An entry of raw bytes, header included.
    uint64_t add_raw(std::string const& entry, zgit::oid id) {
        // Taken before the append, while the end of the pack is still the start of this entry.
        uint64_t const offset = next_offset();
        // The CRC covers the entry as stored, with its header and compressed data.
        entries.push_back({id, offset, static_cast<uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(entry.data()),
                                                                    static_cast<uInt>(entry.size())))});
        bytes += entry;
        return offset;
    }
    uint64_t next_offset() const { return bytes.size(); }

    // The first byte holds the type and the low four size bits, and later bytes hold seven bits
    // each, lowest first. A blob (3) of 300 bytes gives 0xBC 0x12: 300 & 15 is 12, and 300 >> 4 is
    // 18. The type must be at most 7 or it would run into the continuation bit.
    static std::string entry_header(int type, uint64_t size) {
        std::string h;
        unsigned char b = static_cast<unsigned char>(type << 4 | (size & 15));
        size >>= 4;
        while (size) {
            h += static_cast<char>(b | 0x80);
            b = size & 0x7f;
            size >>= 7;
        }
        h += static_cast<char>(b);
        return h;
    }
    // Here the highest group comes first, and each group but the last is stored less one, so no
    // distance has two encodings. 300 leaves 0x2C, then 2 is lowered to 1, giving 0x81 0x2C;
    // reading it back, (1 + 1) * 128 + 44 is 300.
    static std::string distance_bytes(uint64_t distance) {
        std::string out(1, static_cast<char>(distance & 0x7f));
        while (distance >>= 7) {
            --distance;
            out.insert(out.begin(), static_cast<char>(0x80 | (distance & 0x7f)));
        }
        return out;
    }

    // The pack with its count and checksum.
    std::string pack() const {
        std::string out = bytes;
        uint32_t const n = static_cast<uint32_t>(entries.size());
        // The count must be in place, highest byte first, before the digest below, which covers
        // the header too.
        for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<char>(n >> (24 - 8 * i));
        return out + digest(out);
    }

    // The version 2 index; offsets at or past `large_from` go through the
    // large-offset table.
    std::string index(uint64_t large_from = 0x80000000ull) const {
        // Sorted by id as the index format demands. The id, CRC and offset tables are all written
        // from this one order, so a position means the same object in each.
        std::vector<entry> sorted = entries;
        std::sort(sorted.begin(), sorted.end(), [](entry const& a, entry const& b) { return a.id < b.id; });
        std::string out("\xff\x74\x4f\x63\0\0\0\2", 8);
        for (unsigned b = 0; b < 256; ++b) {
            // Counts are cumulative: slot b holds how many ids have a first byte of at most b, so
            // slot 255 is the total.
            uint32_t const count = static_cast<uint32_t>(std::count_if(
                sorted.begin(), sorted.end(), [b](entry const& e) { return e.id.bytes[0] <= b; }));
            out += be32(count);
        }
        for (entry const& e : sorted) out.append(reinterpret_cast<char const*>(e.id.bytes), zgit::oid_length(format));
        for (entry const& e : sorted) out += be32(e.crc);
        std::string large;
        uint32_t large_count = 0;
        for (entry const& e : sorted) {
            if (e.offset >= large_from) {
                // The top bit marks the value as a position in the table of 8-byte offsets. With
                // `large_from` 0, the first two sorted entries get 0x80000000 and 0x80000001, so a
                // tiny pack can exercise that table. A limit above the default would let a plain
                // offset set the same bit.
                out += be32(0x80000000u | large_count++);
                large += be32(static_cast<uint32_t>(e.offset >> 32)) + be32(static_cast<uint32_t>(e.offset));
            } else {
                out += be32(static_cast<uint32_t>(e.offset));
            }
        }
        out += large;
        std::string const p = pack();
        // The end of the pack file is its checksum, which ties this index to that pack. The
        // index's own digest then covers it as well.
        out += p.substr(p.size() - zgit::oid_length(format));
        return out + digest(out);
    }

    zgit::object_format format;
    std::string bytes;

private:
    struct entry {
        zgit::oid id;
        uint64_t offset;
        uint32_t crc;
    };
    static std::string be32(uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
        return s;
    }
    std::string digest(std::string const& data) const {
        // Room for SHA-256, the longer of the two; for SHA-1 only the first 20 bytes are returned.
        unsigned char out[32];
        sha_of(format == zgit::object_format::sha256 ? sha_kind::sha256 : sha_kind::sha1, data.data(), data.size(),
               out);
        return std::string(reinterpret_cast<char*>(out), zgit::oid_length(format));
    }
    std::vector<entry> entries;
};

}  // namespace zgit_test
