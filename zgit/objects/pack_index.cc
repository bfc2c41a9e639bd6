/*
 * Opens a pack index after checking its layout, then looks ids up in it with small reads.
 * open_pack_index fills in the fan-out and table positions that searches rely on, so it has to
 * succeed first. For a lookup, find_pack_offset has index_search narrow the fan-out's range by
 * interpolating on the ids' leading bytes, then turns the position found into a pack offset. A
 * failed read during a lookup gives the same answer as an absent id.
 */
#include "zgit/objects/pack_index.h"

#include <cstring>

namespace zgit {

namespace {

#define LOCATION (source_code_location{"open_pack_index", __FILE__, __LINE__})

constexpr uint64_t header_size = 1032;  // magic, version, fan-out
constexpr uint64_t block_bytes = 1024;

uint32_t big_endian_32(unsigned char const* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint64_t big_endian_64(unsigned char const* p) {
    return uint64_t{big_endian_32(p)} << 32 | big_endian_32(p + 4);
}

// Bytes 1 to 4 of a key, the part the fan-out has not already decided.
uint64_t key_of(unsigned char const* id) { return big_endian_32(id + 1); }

// The position between lower and upper that the keys predict for k.
uint64_t estimate(uint64_t lower, uint64_t upper, uint64_t k, uint64_t kl, uint64_t ku) {
    // Equal keys would make the division below divide by zero.
    if (kl == ku || upper == lower) return lower;
    uint64_t const span = upper - lower;
    uint64_t e;
    // Positions 100 to 1100 with keys 0 and 0xffffffff and k = 0x80000000 give 100 + 500 = 600.
    // The span and the key difference both stay below 2^32, so their product fits in 64 bits.
    if (k <= kl) e = lower;
    else if (k >= ku) e = upper;
    else e = lower + span * (k - kl) / (ku - kl);
    if (e > upper - 1) e = upper - 1;
    if (e < lower) e = lower;
    return e;
}

// Serves one search, since position() narrows the keys as it goes; the index and id are held by
// reference and must outlive it. lower_key and upper_key are the ids just outside the remaining
// range, or all 00 and all ff before a read has moved that end.
class index_search {
public:
    index_search(pack_index const& index, oid const& id)
        : index(index), h(oid_length(index.format)), id(id) {
        std::memset(lower_key, 0, sizeof lower_key);
        std::memset(upper_key, 0xff, sizeof upper_key);
    }

    // The position of the id, or -1.
    int64_t position() {
        unsigned const f = id.bytes[0];
        // fanout[b] counts the ids whose first byte is at most b. With fanout[4] = 100 and
        // fanout[5] = 103, an id starting with 05 can only be at 100 to 102.
        uint64_t lower = f ? index.fanout[f - 1] : 0;
        if (index.fanout[f] <= lower) return -1;  // an empty range: nothing to read
        uint64_t upper = index.fanout[f] - 1;
        uint64_t const per_block = block_bytes / h;
        uint64_t const k = key_of(id.bytes);
        unsigned char probe[32];
        while (upper - lower >= per_block) {
            uint64_t const e = estimate(lower, upper, k, key_of(lower_key), key_of(upper_key));
            // Once the estimate is within a block of either end (51 ids for SHA-1, 32 for
            // SHA-256), single probes stop and the loop below reads whole blocks.
            if (e - lower < per_block || upper - e < per_block) break;
            if (!read_ids(e, 1, probe)) return -1;
            int const c = std::memcmp(probe, id.bytes, h);
            if (c == 0) return static_cast<int64_t>(e);
            if (c < 0) {
                lower = e + 1;
                std::memcpy(lower_key, probe, h);
            } else {
                if (e == 0) return -1;
                upper = e - 1;
                std::memcpy(upper_key, probe, h);
            }
        }
        unsigned char block[block_bytes];
        // Blocks are read from the end nearer the estimate. The ids are sorted and those outside
        // the range are already ruled out, so meeting a larger id from below, or a smaller one
        // from above, shows the id is absent.
        while (lower <= upper) {
            uint64_t const e = estimate(lower, upper, k, key_of(lower_key), key_of(upper_key));
            uint64_t const n = upper - lower + 1 < per_block ? upper - lower + 1 : per_block;
            if (e - lower < upper - e) {
                if (!read_ids(lower, n, block)) return -1;
                for (uint64_t i = 0; i < n; ++i) {
                    int const c = std::memcmp(block + i * h, id.bytes, h);
                    if (c == 0) return static_cast<int64_t>(lower + i);
                    if (c > 0) return -1;
                }
                std::memcpy(lower_key, block + (n - 1) * h, h);
                lower += n;
            } else {
                uint64_t const first = upper + 1 - n;
                if (!read_ids(first, n, block)) return -1;
                for (uint64_t i = n; i-- > 0;) {
                    int const c = std::memcmp(block + i * h, id.bytes, h);
                    if (c == 0) return static_cast<int64_t>(first + i);
                    if (c < 0) return -1;
                }
                std::memcpy(upper_key, block, h);
                // upper is unsigned, so stepping below position 0 would wrap round and keep the
                // loop going.
                if (first == 0) return -1;
                upper = first - 1;
            }
        }
        return -1;
    }

    bool read_ids(uint64_t first, uint64_t count, unsigned char* out) const {
        return index.file->read(header_size + first * h, count * h, out);
    }

private:
    pack_index const& index;
    unsigned const h;
    oid const& id;
    unsigned char lower_key[32];
    unsigned char upper_key[32];
};

}  // namespace

result<pack_index> open_pack_index(file_system* fs, substring path, object_format format) {
    auto opened = fs->open_file(path, true, size_limit::no_limit, 1 << 20);
    if (!opened.ok()) return result<pack_index>(LOCATION, "Unable to map file");
    pack_index index;
    index.format = format;
    index.file = std::move(opened).value();
    uint64_t const h = oid_length(format);
    uint64_t const size = index.file->size();
    if (size < header_size + 2 * h) return result<pack_index>(LOCATION, "Pack index file too small");
    unsigned char header[header_size];
    if (!index.file->read(0, header_size, header)) return result<pack_index>(LOCATION, "Failed to read pack header");
    if (!index.file->read(size - 2 * h, h, index.pack_checksum))
        return result<pack_index>(LOCATION, "Failed to read pack checksum");
    if (!index.file->read(size - h, h, index.index_checksum))
        return result<pack_index>(LOCATION, "Failed to read pack index checksum");
    static unsigned char const magic[4] = {0xff, 0x74, 0x4f, 0x63};
    if (std::memcmp(header, magic, 4) != 0) return result<pack_index>(LOCATION, "Magic number mismatch");
    if (big_endian_32(header + 4) != 2) return result<pack_index>(LOCATION, "Unknown pack index version");
    for (unsigned b = 0; b < 256; ++b) {
        index.fanout[b] = big_endian_32(header + 8 + 4 * b);
        // Counts that don't fall make the last one the largest, so positions taken from the
        // fan-out stay below object_count().
        if (b > 0 && index.fanout[b] < index.fanout[b - 1])
            return result<pack_index>(LOCATION, "Invalid fanout table");
    }
    uint64_t const n = index.object_count();
    uint64_t const tables_end = header_size + n * h + 8 * n;
    if (size - 2 * h < tables_end) return result<pack_index>(LOCATION, "Invalid pack index file size");
    // This still includes the two trailing checksums, but their 40 or 64 bytes are a multiple of 8
    // and don't affect the test. With 10 SHA-1 ids tables_end is 1032 + 200 + 80 = 1312, so a file
    // of 1360 bytes has (1360 - 40 - 1312) / 8 = 1 large offset.
    uint64_t const rest = size - tables_end;
    if (rest % 8 != 0) return result<pack_index>(LOCATION, "Corrupt large offset table size");
    index.offsets_at = header_size + n * h + 4 * n;
    index.large_offsets_at = tables_end;
    index.large_offset_count = (size - 2 * h - tables_end) / 8;
    return index;
}

uint64_t find_pack_offset(pack_index const& index, oid const& id) {
    index_search search(index, id);
    int64_t const at = search.position();
    if (at < 0) return 0;
    uint64_t const position = static_cast<uint64_t>(at);
    unsigned const h = oid_length(index.format);
    unsigned char confirm[32];
    if (!search.read_ids(position, 1, confirm) || std::memcmp(confirm, id.bytes, h) != 0) return 0;
    unsigned char entry[8];
    if (!index.file->read(index.offsets_at + 4 * position, 4, entry)) return 0;
    uint32_t const small = big_endian_32(entry);
    if (!(small & 0x80000000u)) return small;
    // With the top bit set, the other 31 bits index the 8-byte table: 0x80000002 reads the entry
    // 16 bytes into it. The offset is not compared with the pack's size here; find_object_in_pack
    // does that.
    uint64_t const large = small & 0x7fffffffu;
    if (large >= index.large_offset_count) return 0;
    if (!index.file->read(index.large_offsets_at + 8 * large, 8, entry)) return 0;
    return big_endian_64(entry);
}

}  // namespace zgit
