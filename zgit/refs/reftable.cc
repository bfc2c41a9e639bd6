/*
 * Reads a stack of binary reftable files into ref lists and the logs of HEAD and the stash. The
 * list file names the tables, which are visited newest first with one shared state, so the first
 * record seen for a ref decides and older ones are ignored. Each table is located through its
 * footer; its ref blocks are walked as stored and its log blocks are inflated first. Both kinds go
 * through the same record walker, which leaves decoding of the values to a callback.
 */
#include "zgit/refs/reftable.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/log.h"
#include "zgit/repository/ref_name.h"

namespace zgit {
namespace {

using bytes = unsigned char const*;

uint64_t big_endian(bytes p, int n) {
    uint64_t value = 0;
    for (int i = 0; i < n; ++i) value = value << 8 | p[i];
    return value;
}

void report(char const* message) { log_helper() << "git: " << message; }

// Everything shared by the tables of one stack, newest first.
struct stack_reader {
    string_pool* pool;
    reftable_refs* out;
    // Full names met so far, deleted ones included, so that a newer deletion hides an older value.
    std::unordered_set<std::string> seen_refs;
    std::unordered_set<uint64_t> seen_log_indexes;
};

// Walks the records of one block: calls `value` with the key and the bytes
// after the key; it returns false to end the block.
template <class Visit>
void walk_records(bytes records, bytes records_end, Visit&& value) {
    // Lives across the records because each key is stored as a change to the one before it.
    std::string key;
    bytes p = records;
    while (p < records_end) {
        uint64_t prefix, suffix_and_type;
        if (!read_varint(&p, records_end, &prefix) || !read_varint(&p, records_end, &suffix_and_type)) return;
        // The low three bits are the type and the rest is the suffix length: 41 means 5 bytes and
        // type 1.
        uint64_t const suffix = suffix_and_type >> 3;
        // A prefix longer than the previous key or a suffix past the end stops the block. The
        // first record must have prefix 0, since the key is still empty.
        if (prefix > key.size() || suffix > static_cast<uint64_t>(records_end - p)) return;
        // After "refs/heads/a", prefix 11 and suffix "b" give "refs/heads/b".
        key.resize(prefix);
        key.append(reinterpret_cast<char const*>(p), suffix);
        p += suffix;
        // A record does not store its total size, so the callback must move `p` past the value;
        // otherwise the next key would be read from the wrong place.
        if (!value(key, static_cast<unsigned>(suffix_and_type & 7), &p, records_end)) return;
    }
}

// The records and the end of the records before the restart table, or
// false when the table does not fit.
bool block_records(bytes payload, uint64_t length, bytes* records_end) {
    if (length < 2) return false;
    // The last two bytes count the restart entries, of three bytes each, that stand before them.
    // With 2 entries in 100 bytes, the records end at 100 - 2 - 6 = 92.
    uint64_t const restarts = big_endian(payload + length - 2, 2);
    // Keeps the subtraction below from reaching before the payload.
    if (3 * restarts + 2 > length) return false;
    *records_end = payload + length - 2 - 3 * restarts;
    return true;
}

bool read_string(bytes* p, bytes end, std::string* text) {
    uint64_t length;
    // The length is compared with the bytes left after the varint. On failure *p may already have
    // moved, so callers give up the block.
    if (!read_varint(p, end, &length) || length > static_cast<uint64_t>(end - *p)) return false;
    text->assign(reinterpret_cast<char const*>(*p), length);
    *p += length;
    return true;
}

void add_ref(stack_reader* stack, std::string const& key, head_state state) {
    // Symbolic refs are kept by full name whatever their kind, so a symbolic
    // "refs/remotes/origin/HEAD" is not in `remotes`.
    if (state.symbolic) {
        stack->out->others.insert({key, std::move(state)});
        return;
    }
    ref_name_view const kind = parse_ref_name(key);
    std::vector<ref_entry>* list = nullptr;
    switch (kind.kind) {
        case ref_kind::branch: list = &stack->out->heads; break;
        case ref_kind::remote: list = &stack->out->remotes; break;
        case ref_kind::tag: list = &stack->out->tags; break;
        case ref_kind::stash:
        case ref_kind::note:
        case ref_kind::prefetch: return;
        case ref_kind::other: stack->out->others.insert({key, std::move(state)}); return;
    }
    // The lists grow table by table and are not sorted here; a name that cannot be interned is
    // left out.
    if (pooled_string const* name = stack->pool->intern(kind.short_name)) list->push_back({name->text(), state.id});
}

bool read_ref_record(stack_reader* stack, unsigned hash_length, std::string const& key, unsigned type, bytes* p,
                     bytes end) {
    uint64_t update_index_delta;
    // The delta is not used, but it must be read to reach the value.
    if (!read_varint(p, end, &update_index_delta)) return false;
    head_state state;
    switch (type) {
        // A deletion: no value bytes follow.
        case 0: break;
        case 1:
        case 2: {
            // Type 2 carries a second id after the first. Only the first is kept, but both are
            // stepped over: 40 bytes for 20-byte hashes.
            uint64_t const length = type == 1 ? hash_length : 2 * hash_length;
            if (length > static_cast<uint64_t>(end - *p)) return false;
            std::copy(*p, *p + hash_length, state.id.bytes);
            *p += length;
            break;
        }
        case 3:
            if (!read_string(p, end, &state.target)) return false;
            state.symbolic = true;
            break;
        default:
            log_helper() << "git: Unknown reftable ref value type " << type;
            // The size of an unknown value is not known either, so the next record cannot be found
            // and the block ends.
            return false;
    }
    // The name is recorded before the type is tested. If the newest table deletes
    // "refs/heads/old", a value for it in an older table is then no longer added.
    if (stack->seen_refs.insert(key).second && type != 0) add_ref(stack, key, std::move(state));
    return true;
}

void walk_ref_blocks(stack_reader* stack, bytes file, uint64_t section_end, uint64_t header_length,
                     uint64_t block_size, unsigned hash_length) {
    uint64_t p = header_length;
    // The first block's stored length also counts the file header in front of it, and `h` takes
    // that share out; it is 0 for later blocks. With a header of 24 and a length of 124, the
    // payload is 96 bytes and the block ends at 124.
    uint64_t h = header_length;
    while (section_end - p >= 4) {
        uint64_t const length = big_endian(file + p + 1, 3);
        if (length < h + 4) {
            report("Invalid block length in reftable");
            return;
        }
        // A block of another type marks the end of the ref blocks; one running past the section
        // ends the walk too.
        if (length - h > section_end - p || file[p] != 'r') return;
        bytes const payload = file + p + 4;
        uint64_t const payload_length = length - h - 4;
        bytes records_end;
        if (!block_records(payload, payload_length, &records_end)) {
            report("Invalid reftable block length");
        } else {
            walk_records(payload, records_end, [&](std::string const& key, unsigned type, bytes* at, bytes end) {
                return read_ref_record(stack, hash_length, key, type, at, end);
            });
        }
        // A block size of 0 means the blocks follow each other without padding. Otherwise they
        // start at multiples of the size: from p = 24 with size 4096, the next is at 24 + 4096 -
        // 24 = 4096, then 8192.
        if (block_size == 0) {
            p += length - h;
        } else {
            if (block_size <= h) return;
            // Capping at `section_end` keeps the unsigned subtraction in the loop condition from
            // wrapping.
            p = std::min(p + block_size - h, section_end);
        }
        h = 0;
    }
}

bool read_log_record(stack_reader* stack, unsigned hash_length, std::string const& key, unsigned type, bytes* p,
                     bytes end) {
    // The key is the ref name, a NUL and eight index bytes, so 10 is the least size that leaves a
    // name.
    if (key.size() < 10 || key[key.size() - 9] != '\0') return false;
    // The index is stored inverted, which makes newer entries sort first: seven FF bytes and FB
    // give 4.
    uint64_t const update_index =
        ~big_endian(reinterpret_cast<bytes>(key.data()) + key.size() - 8, 8);
    if (type == 0) {
        stack->seen_log_indexes.insert(update_index);
        return true;
    }
    if (type != 1) return false;
    if (2 * static_cast<uint64_t>(hash_length) > static_cast<uint64_t>(end - *p)) return false;
    reflog_entry entry;
    std::copy(*p, *p + hash_length, entry.old_id.bytes);
    std::copy(*p + hash_length, *p + 2 * hash_length, entry.new_id.bytes);
    *p += 2 * hash_length;
    std::string name, email;
    uint64_t time;
    // Every field is read even for logs that are not kept, because the walker needs `p` at the end
    // of the record.
    if (!read_string(p, end, &name) || !read_string(p, end, &email) || !read_varint(p, end, &time) || end - *p < 2)
        return false;
    // The cast restores the sign: the bytes FF C4 become -60.
    entry.offset = static_cast<int16_t>(big_endian(*p, 2));
    *p += 2;
    if (!read_string(p, end, &entry.message)) return false;
    if (!stack->seen_log_indexes.insert(update_index).second) return true;
    substring const ref_name(key.data(), key.data() + key.size() - 9);
    std::vector<reflog_entry>* log = ref_name == substring("HEAD")         ? &stack->out->head_log
                                     : ref_name == substring("refs/stash") ? &stack->out->stash_log
                                                                           : nullptr;
    // True, not false: the walk must go on to the records of other refs.
    if (!log) return true;
    pooled_string const* pooled_name = stack->pool->intern(name);
    pooled_string const* pooled_email = stack->pool->intern(email);
    if (!pooled_name || !pooled_email) return true;
    entry.name = pooled_name->text();
    entry.email = pooled_email->text();
    entry.time = static_cast<int64_t>(time);
    log->push_back(std::move(entry));
    return true;
}

void walk_log_blocks(stack_reader* stack, bytes section, uint64_t length, unsigned hash_length) {
    uint64_t q = 0;
    std::vector<unsigned char> inflated;
    while (length - q >= 4) {
        // This is the size after inflation, with the four header bytes included. Being three bytes
        // wide, it keeps the buffer below 16 MiB.
        uint64_t const block_length = big_endian(section + q + 1, 3);
        if (section[q] != 'g' || block_length < 4) return;
        inflated.resize(block_length - 4);
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) return;
        stream.next_in = const_cast<unsigned char*>(section + q + 4);
        // The compressed size is not stored, so the whole rest of the section is offered to zlib,
        // and `total_in` then tells where the next block starts.
        stream.avail_in = static_cast<uInt>(length - q - 4);
        stream.next_out = inflated.data();
        stream.avail_out = static_cast<uInt>(inflated.size());
        int const status = inflate(&stream, Z_FINISH);
        uint64_t const consumed = stream.total_in;
        inflateEnd(&stream);
        // The buffer has the declared size, so a stream that does not finish within it is
        // rejected.
        if (status != Z_STREAM_END || consumed == 0) return;
        bytes records_end;
        bytes const records = inflated.data();
        if (!block_records(records, stream.total_out, &records_end)) {
            report("Invalid reftable log block length");
        } else {
            walk_records(records, records_end, [&](std::string const& key, unsigned type, bytes* at, bytes end) {
                return read_log_record(stack, hash_length, key, type, at, end);
            });
        }
        q += 4 + consumed;
    }
}

void read_table(stack_reader* stack, file_system* fs, std::string const& path, bool read_logs) {
    auto opened = fs->open_file(path, false, size_limit::no_limit, 1048576);
    if (!opened) return;
    open_file const& file = *opened.value();
    unsigned char magic[5];
    if (!file.read(0, 4, magic) || !file.read(4, 1, magic + 4)) return report("Failed to read reftable magic/version");
    if (std::string_view(reinterpret_cast<char const*>(magic), 4) != "REFT") return report("Invalid reftable magic");
    unsigned const version = magic[4];
    if (version != 1 && version != 2) {
        log_helper() << "git: Unsupported reftable version " << version;
        return;
    }
    uint64_t const header_length = version == 1 ? 24 : 28;
    // 68 bytes for version 1 and 72 for version 2, which is the size of `footer`.
    uint64_t const footer_length = header_length + 44;
    unsigned char footer[72];
    if (file.size() < header_length + footer_length || !file.read(file.size() - footer_length, footer_length, footer))
        return report(version == 1 ? "Failed to read reftable v1 footer" : "Failed to read reftable v2 footer");
    uint64_t const block_size = big_endian(footer + 5, 3);
    // Only the longer version 2 header has the hash name at offset 24; in version 1 the section
    // positions start there.
    unsigned const hash_length = version == 2 && std::string_view(reinterpret_cast<char const*>(footer + 24), 4) == "s256"
                                     ? 32
                                     : 20;
    bytes const positions = footer + header_length;
    // The low five bits hold a separate small value, so they are shifted out: 131074 gives
    // position 4096.
    uint64_t const object_position = big_endian(positions + 8, 8) >> 5;
    uint64_t const log_position = big_endian(positions + 24, 8);
    uint64_t const data_end = file.size() - footer_length;
    uint64_t ref_end = data_end;
    // The ref section ends where the object section starts, else where the log starts, else at the
    // footer.
    if (object_position != 0 && object_position < data_end) ref_end = object_position;
    else if (log_position != 0) ref_end = std::min(log_position, data_end);
    // walk_ref_blocks starts at `header_length` and subtracts it from the section end, which must
    // not wrap.
    if (ref_end < header_length) return report("Invalid reftable section position");
    // Read from the start of the file, header included, so offsets in the buffer equal file
    // positions.
    std::vector<unsigned char> ref_section(ref_end);
    if (!file.read(0, ref_end, ref_section.data())) return report("Failed to read reftable ref section");
    walk_ref_blocks(stack, ref_section.data(), ref_end, header_length, block_size, hash_length);
    if (!read_logs || log_position == 0 || log_position >= data_end) return;
    std::vector<unsigned char> log_section(data_end - log_position);
    if (!file.read(log_position, log_section.size(), log_section.data())) return;
    walk_log_blocks(stack, log_section.data(), log_section.size(), hash_length);
}

std::vector<std::string> table_names(substring list) {
    std::vector<std::string> names;
    char const* at = list.begin;
    while (at < list.end) {
        char const* line_end = substring(at, list.end).find('\n');
        if (!line_end) line_end = list.end;
        substring name(at, line_end);
        at = line_end + 1;
        while (!name.empty() && (name.end[-1] == '\r' || name.end[-1] == '\n')) --name.end;
        // Tables live beside the list; nothing may point elsewhere.
        if (name.empty() || name.find('/') || name == substring(".") || name == substring("..")) continue;
        names.push_back(name.str());
    }
    return names;
}

}  // namespace

bool read_varint(unsigned char const** position, unsigned char const* end, uint64_t* value) {
    bytes p = *position;
    // On failure neither *position nor *value is changed.
    if (p >= end) return false;
    uint64_t v = *p & 0x7f;
    for (int count = 1; *p++ & 0x80; ++count) {
        // A tenth byte that still asks for another one is refused.
        if (p >= end || count == 10) return false;
        // Adding one before each shift gives every number a single encoding: 7F is 127, and 80 00
        // is ((0 + 1) << 7) | 0 = 128.
        v = ((v + 1) << 7) | (*p & 0x7f);
    }
    *value = v;
    *position = p;
    return true;
}

reftable_refs read_reftable_stack(file_system* fs, substring tables_list_path, string_pool* pool, bool read_logs) {
    reftable_refs refs;
    auto list = fs->read_file(tables_list_path, true, size_limit::refs_limit);
    if (!list) return refs;
    char const* data = list.value()->data();
    std::vector<std::string> const names = table_names(substring(data, data + list.value()->size()));
    char const* slash = tables_list_path.rfind('/');
    std::string const folder = slash ? std::string(tables_list_path.begin, slash + 1) : std::string();
    stack_reader stack{pool, &refs, {}, {}};
    // The list names the oldest table first, so it is walked backwards.
    for (auto name = names.rbegin(); name != names.rend(); ++name) read_table(&stack, fs, folder + *name, read_logs);
    // Entries were gathered newest first; reversing gives the oldest-first order of a plain reflog
    // file.
    std::reverse(refs.head_log.begin(), refs.head_log.end());
    std::reverse(refs.stash_log.begin(), refs.stash_log.end());
    return refs;
}

}  // namespace zgit
