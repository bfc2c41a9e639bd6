#pragma once
// Whether an edit joins the undo group on top of the stack instead of
// opening a new one. Typing commands join while the characters go on in the
// same word (or run of spaces, or of newlines); any other command joins an
// identical command string, counting the repeats. Nothing joins a group
// opened more than 2000 ms before `now`.

#include <cstdint>

#include "core/string_pool.h"
#include "core/substring.h"

struct undo_group;

inline constexpr int64_t undo_merge_window_ms = 2000;

// On success the group takes the merge: a typing group's command string
// grows by the new characters (interned in `pool`), any other group's
// repeat count grows by `repeat_increment`.
bool merge_into_group(undo_group& group, substring command, uint32_t repeat_increment, int64_t now,
                      string_pool& pool);
