#pragma once
// zgit::change: one changed path, as an old and a new side. A new path has
// an empty old side, a deleted one an empty new side; the two paths differ
// only for a rename.

#include <cstdint>
#include <string>

#include "zgit/objects/oid.h"

namespace zgit {

struct change {
    std::string old_path;
    oid old_id;
    uint16_t old_mode = 0;
    std::string new_path;
    oid new_id;
    uint16_t new_mode = 0;
    int32_t encoding = 0;  // filled by later passes over a change list
    bool lfs = false;
};

}  // namespace zgit
