#pragma once
// The record every copy from a text view puts beside its text on the
// clipboard, under "corvane-text-extra": what plain text cannot say about it.

#include <string>

#include "core/substring.h"

inline constexpr char clipboard_extra_type[] = "corvane-text-extra";
inline constexpr int clipboard_extra_version = 3;

struct clipboard_extra_record {
    // The copy was made from empty selections and holds whole lines.
    bool whole_lines = false;
    // The copying view's "syntax" setting, empty when unset.
    std::string syntax;
    // The spaces and tabs before a single copied region on its line.
    std::string indentation;
};

// The version, then the fields in order, in the binary stream form.
std::string write_clipboard_extra(clipboard_extra_record const& record);

// The record in `bytes`; an empty one when they are empty, hold another
// version or are cut short (another program's data counts as none).
clipboard_extra_record read_clipboard_extra(substring bytes);
