/*
 * Rejects a name in two passes: forbidden sequences and bytes over the whole string, then each
 * part between slashes.
 */
#include "zgit/refs/valid_ref_name.h"

#include <cstring>

namespace zgit {
namespace {

bool valid_component(substring part) {
    return !part.empty() && part.begin[0] != '.' && !part.ends_with(".lock");
}

}  // namespace

bool is_valid_ref_name(substring name) {
    if (name.empty()) return false;
    if (name.find("..") || name.find("//") || name.find("@{")) return false;
    for (char const* p = name.begin; p < name.end; ++p) {
        // Unsigned, so bytes from 0x80 up, as in UTF-8, are not taken for control bytes.
        auto const c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f || std::strchr(" ~^:?*[\\", c)) return false;
    }
    char const* start = name.begin;
    for (;;) {
        char const* slash = substring(start, name.end).find('/');
        // A leading or trailing "/" leaves an empty part, as in "refs/", which fails here.
        if (!valid_component(substring(start, slash ? slash : name.end))) return false;
        if (!slash) return true;
        start = slash + 1;
    }
}

}  // namespace zgit
