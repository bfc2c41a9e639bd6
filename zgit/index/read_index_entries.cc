#include "zgit/index/read_index_entries.h"

#include <cstring>
#include <memory>
#include <string>

#include "zgit/index/big_endian.h"

namespace zgit {

namespace {

constexpr uint64_t header_size = 12;
constexpr uint16_t long_name = 0xFFF;

// A cursor over the entry table; every read is bounded by its end.
class entry_reader {
public:
    entry_reader(unsigned char const* begin, unsigned char const* end) : at(begin), start(begin), end(end) {}

    bool take(uint64_t n, unsigned char const** out) {
        if (static_cast<uint64_t>(end - at) < n) return false;
        *out = at;
        at += n;
        return true;
    }
    // The bytes up to the next NUL, which is passed over when asked.
    bool take_until_nul(unsigned char const** out, uint64_t* length, bool pass_nul) {
        void const* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
        if (!nul) return false;
        *out = at;
        *length = static_cast<uint64_t>(static_cast<unsigned char const*>(nul) - at);
        at += *length + (pass_nul ? 1 : 0);
        return true;
    }
    // The prefix-compression integer of version 4, at most 10 bytes.
    bool take_varint(uint64_t* value) {
        for (int i = 0; i < 10; ++i) {
            if (at == end) return false;
            unsigned char const b = *at++;
            *value = i == 0 ? (b & 0x7F) : ((*value + 1) << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // Moves to the entry start + (consumed rounded down to 8) + 8.
    bool pad_from(unsigned char const* entry_start) {
        uint64_t const consumed = static_cast<uint64_t>(at - entry_start);
        uint64_t const next = (consumed & ~uint64_t(7)) + 8;
        if (static_cast<uint64_t>(end - entry_start) < next) return false;
        at = entry_start + next;
        return true;
    }
    unsigned char const* position() const { return at; }
    uint64_t offset() const { return static_cast<uint64_t>(at - start); }

private:
    unsigned char const* at;
    unsigned char const* const start;
    unsigned char const* const end;
};

// The path of one entry into `path`, which holds the previous path on entry.
bool read_path(entry_reader* in, uint32_t version, uint16_t flags, std::string* path) {
    uint16_t const name_length = flags & index_flag_name_mask;
    unsigned char const* bytes = nullptr;
    uint64_t length = 0;
    if (version < 4) {
        if (name_length < long_name) {
            if (!in->take(name_length, &bytes)) return false;
            length = name_length;
        } else if (!in->take_until_nul(&bytes, &length, false)) {  // the NUL is padding
            return false;
        }
        path->assign(reinterpret_cast<char const*>(bytes), length);
        return true;
    }
    uint64_t strip = 0;
    if (!in->take_varint(&strip) || strip > path->size()) return false;
    uint64_t const kept = path->size() - strip;
    if (name_length < long_name) {
        if (name_length < kept) return false;
        uint64_t const suffix = name_length - kept;
        unsigned char const* nul = nullptr;
        if (!in->take(suffix, &bytes) || !in->take(1, &nul)) return false;
        length = suffix;
    } else if (!in->take_until_nul(&bytes, &length, true)) {
        return false;
    }
    path->resize(kept);
    path->append(reinterpret_cast<char const*>(bytes), length);
    return true;
}

}  // namespace

uint64_t read_index_entries(index_header const& header, object_format format, std::vector<index_entry*>* entries,
                            memory_arena* arena, std::vector<index_conflict>* conflicts) {
    if (header.entry_count == 0 || header.end_of_entries <= header_size) return 0;
    uint64_t const table_size = header.end_of_entries - header_size;
    if (header.entry_count > table_size / smallest_index_entry(format)) return 0;
    std::unique_ptr<unsigned char[]> table(new (std::nothrow) unsigned char[table_size]);
    if (!table || !header.file->read(header_size, table_size, table.get())) return 0;
    unsigned const hash_size = oid_length(format);
    entry_reader in(table.get(), table.get() + table_size);
    std::string path;
    for (uint32_t i = 0; i < header.entry_count; ++i) {
        unsigned char const* entry_start = in.position();
        unsigned char const* stat = nullptr;
        unsigned char const* id = nullptr;
        unsigned char const* word = nullptr;
        if (!in.take(40, &stat) || !in.take(hash_size, &id) || !in.take(2, &word)) return 0;
        uint16_t const flags = read_be16(word);
        uint16_t extended = 0;
        if (flags & index_flag_extended) {
            if (!in.take(2, &word)) return 0;
            extended = read_be16(word);
        }
        if (!read_path(&in, header.version, flags, &path)) return 0;
        if (header.version < 4 && !in.pad_from(entry_start)) return 0;

        void* block = arena->alloc(8, sizeof(index_entry) + path.size() + 1);
        index_entry* e = static_cast<index_entry*>(block);
        uint32_t* fields = &e->ctime_seconds;
        for (int f = 0; f < 10; ++f) fields[f] = read_be32(stat + 4 * f);
        e->id = oid_from_bytes(id, format);
        e->flags = flags;
        e->extended_flags = extended;
        e->path_length = static_cast<uint32_t>(path.size());
        char* stored = reinterpret_cast<char*>(e + 1);
        std::memcpy(stored, path.data(), path.size());
        stored[path.size()] = 0;
        if (conflicts && e->stage() != 0) add_conflict_stage(*e, conflicts);
        entries->push_back(e);
    }
    return in.offset();
}

}  // namespace zgit
