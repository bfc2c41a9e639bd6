#include "zgit/files/plain_names.h"

namespace zgit {

bool has_only_plain_names(substring path) {
    // A byte loop: names are short, and a library search per name costs more.
    char const* name = path.begin;
    for (char const* at = path.begin;; ++at) {
        if (at != path.end && *at != '/') continue;
        unsigned long const length = static_cast<unsigned long>(at - name);
        if (length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')))) return false;
        if (at == path.end) return true;
        name = at + 1;
    }
}

}  // namespace zgit
