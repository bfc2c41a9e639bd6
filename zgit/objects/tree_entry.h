#pragma once
// The body of a tree object: entries of an octal mode, a space, a name, a
// NUL and the raw id, with nothing between them.

#include <cstdint>
#include <vector>

#include "zgit/objects/oid.h"

namespace zgit {

struct tree_entry {
    oid id;
    char const* name = nullptr;  // into the tree body, which must outlive the entry
    uint64_t name_length = 0;
    uint16_t mode = 0;  // octal digits accumulated, bits past 16 dropped
};

constexpr uint64_t longest_tree_entry_name = 4096;

// The callback returns true to stop. True when the body was read to its end
// or the callback stopped; false at a malformed entry, after the entries
// before it were handed out. A name that is empty, "." or "..", or that holds
// a "/", is malformed: no path that climbs out of its folder leaves here.
bool for_each_tree_entry(char const* begin, char const* end, object_format format,
                         bool (*callback)(void* user, tree_entry const& entry), void* user);

struct parsed_tree {
    bool ok = false;
    std::vector<tree_entry> entries;  // empty unless ok
};

parsed_tree parse_tree(char const* begin, char const* end, object_format format);

}  // namespace zgit
