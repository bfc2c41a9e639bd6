#pragma once
// Reading a command's arguments: a member of another kind than the one asked
// for counts as absent. A bool must be a JSON boolean; an int or a float may
// be an integer or a number (an int truncates a number, saturating).

#include <cstdint>

#include "core/substring.h"
#include "core/value.h"

class TextBufferView;

bool bool_argument(value const& args, substring key, bool fallback);
double float_argument(value const& args, substring key, double fallback);
int64_t int_argument(value const& args, substring key, int64_t fallback);
// A required integer: false, with `out` untouched, when the member is absent
// or not a number.
bool given_int_argument(value const& args, substring key, int64_t* out);

// A view setting that is not a boolean counts as `fallback`.
bool bool_view_setting(TextBufferView const& view, substring key, bool fallback);
// The view setting "is_widget": the view belongs to an input field rather
// than to an editor.
bool is_widget(TextBufferView const& view);
