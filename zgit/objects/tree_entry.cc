/*
 * Walks a tree body with a cursor that read_entry moves past an entry once that entry has proved
 * well formed. Names stay pointers into the body, while ids are copied out. for_each_tree_entry
 * hands entries over as it reads them, so a callback may have seen some before a malformed one
 * ends the walk; parse_tree collects them and drops the whole list in that case. The problem text
 * serves both as a plain non-null signal.
 */
#include "zgit/objects/tree_entry.h"

#include <cstring>

namespace zgit {

namespace {

// Reads the entry at *at; the problem, or null when it is well formed.
char const* read_entry(char const** at, char const* end, unsigned id_length, tree_entry* out) {
    char const* p = *at;
    uint16_t mode = 0;
    for (;; ++p) {
        if (p == end) return "the body ends inside a mode";
        if (*p == ' ') break;
        if (*p < '0' || *p > '7') return "a mode holds a byte that is not an octal digit";
        mode = static_cast<uint16_t>(mode * 8 + (*p - '0'));
    }
    char const* const name = p + 1;
    char const* const nul = static_cast<char const*>(std::memchr(name, 0, static_cast<size_t>(end - name)));
    if (!nul) return "a name has no terminating NUL";
    uint64_t const length = static_cast<uint64_t>(nul - name);
    if (length > longest_tree_entry_name) return "a name is longer than 4096 bytes";
    if (length == 0 || (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
        return "a name is empty, \".\" or \"..\"";
    if (std::memchr(name, '/', length)) return "a name holds a \"/\"";
    if (static_cast<uint64_t>(end - (nul + 1)) < id_length) return "the body ends inside an id";
    // The loops reuse one tree_entry, so the id starts afresh and keeps no bytes of the previous
    // one beyond id_length.
    out->id = oid();
    std::memcpy(out->id.bytes, nul + 1, id_length);
    out->name = name;
    out->name_length = length;
    out->mode = mode;
    *at = nul + 1 + id_length;
    return nullptr;
}

}  // namespace

bool for_each_tree_entry(char const* begin, char const* end, object_format format,
                         bool (*callback)(void* user, tree_entry const& entry), void* user) {
    unsigned const h = oid_length(format);
    tree_entry entry;
    for (char const* at = begin; at < end;) {
        if (read_entry(&at, end, h, &entry)) return false;
        if (callback(user, entry)) return true;
    }
    return true;
}

parsed_tree parse_tree(char const* begin, char const* end, object_format format) {
    parsed_tree tree;
    unsigned const h = oid_length(format);
    // A guess at bytes per entry that only sizes the reservation: a 600-byte body outside sha256
    // reserves 600 / 60 + 1 = 11 slots.
    uint64_t const average = format == object_format::sha256 ? 72 : 60;
    tree.entries.reserve(static_cast<size_t>(end - begin) / average + 1);
    tree_entry entry;
    for (char const* at = begin; at < end;) {
        if (read_entry(&at, end, h, &entry)) {
            tree.entries = std::vector<tree_entry>();
            return tree;
        }
        tree.entries.push_back(entry);
    }
    tree.ok = true;
    return tree;
}

}  // namespace zgit
