#pragma once
// What kind of ref a full ref name is, and the short name shown for it.

#include <cstdint>

#include "core/substring.h"

namespace zgit {

enum class ref_kind : uint8_t { branch = 0, remote = 1, tag = 2, stash = 3, note = 4, prefetch = 5, other = 6 };

struct ref_name_view {
    ref_kind kind = ref_kind::other;
    substring short_name;  // into the parsed name
};

// "refs/heads/x" is the branch x, "refs/remotes/o/x" the remote o/x,
// "refs/tags/x" the tag x, "refs/stash" (or "refs/stash/") the stash with an
// empty short name, "refs/notes/x" and "refs/prefetch/x" likewise; anything
// else is `other`, named by the whole name. Byte-exact.
ref_name_view parse_ref_name(substring full_name);

}  // namespace zgit
