#pragma once
// Whether a name may be read as a reference file: git's rules for ref names,
// which also keep a name from leaving the git folder.

#include "core/substring.h"

namespace zgit {

// No "..", "//" or "@{"; no component that starts with "." or ends in
// ".lock"; no control byte, space, "~^:?*[\"; not empty, no leading or
// trailing "/".
bool is_valid_ref_name(substring name);

}  // namespace zgit
