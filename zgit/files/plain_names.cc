#include "zgit/files/plain_names.h"

#include <cstring>

namespace zgit {

bool has_only_plain_names(substring path) {
    char const* name = path.begin;
    for (;;) {
        auto const* slash = static_cast<char const*>(std::memchr(name, '/', static_cast<size_t>(path.end - name)));
        char const* const end = slash ? slash : path.end;
        unsigned long const length = static_cast<unsigned long>(end - name);
        if (length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')))) return false;
        if (!slash) return true;
        name = slash + 1;
    }
}

}  // namespace zgit
