#pragma once
// text_edit: one primitive change to a buffer's text, as insert, erase and
// replace describe it before the buffer applies it: at `start`, `removed`
// (the text there now) gives way to `inserted`.

#include <cstdint>
#include <string>

#include "core/substring.h"

struct text_edit {
    // The command of the undo group the edit opens when none is open.
    substring command;
    int64_t start = 0;
    std::u32string removed;
    std::u32string inserted;
    // A caret at `start` stays in front of the inserted text.
    bool stay = false;

    int64_t removed_end() const { return start + static_cast<int64_t>(removed.size()); }
    int64_t inserted_end() const { return start + static_cast<int64_t>(inserted.size()); }
    // The change in the text's length.
    int64_t delta() const { return static_cast<int64_t>(inserted.size()) - static_cast<int64_t>(removed.size()); }
};
