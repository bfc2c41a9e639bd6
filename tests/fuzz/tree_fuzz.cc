// Arbitrary bytes as a tree body in both id formats: parse_tree and
// for_each_tree_entry agree on every entry, and no entry names a path that
// climbs out of its folder.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zgit/objects/tree_entry.h"

namespace {

struct walk {
    std::vector<zgit::tree_entry> seen;
};

bool collect(void* user, zgit::tree_entry const& e) {
    static_cast<walk*>(user)->seen.push_back(e);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    char const* end = begin + size;
    for (zgit::object_format format : {zgit::object_format::sha1, zgit::object_format::sha256}) {
        zgit::parsed_tree const tree = zgit::parse_tree(begin, end, format);
        walk w;
        bool const walked = zgit::for_each_tree_entry(begin, end, format, collect, &w);
        if (walked != tree.ok) __builtin_trap();
        if (tree.ok && w.seen.size() != tree.entries.size()) __builtin_trap();
        for (zgit::tree_entry const& e : w.seen) {
            if (e.name < begin || e.name + e.name_length > end || e.name_length == 0) __builtin_trap();
            if (std::memchr(e.name, '/', e.name_length)) __builtin_trap();
            if (e.name_length <= 2 && std::string(e.name, e.name_length).find_first_not_of('.') == std::string::npos)
                __builtin_trap();
        }
    }
    return 0;
}
