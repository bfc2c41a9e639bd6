#pragma once
// The desktop's font chooser. Main thread only.

#include <cstdint>
#include <optional>

#include "core/function.h"
#include "platform/dialogs/dialog_results.h"

struct px_window_t;

// Non-blocking: starts at `family` (null for GTK's choice) and `size`
// points, returns at once and calls `done` exactly once, with no value when
// cancelled, when the dialog goes without an answer or when GTK has no font
// chooser. An installed dialog backend answers in its place.
void px_choose_font(px_window_t* window, char const* family, std::optional<int32_t> size,
                    function<void(font_result const&) &&> done);
