#pragma once
// phantom_text_control: the read-only text of an inline diff shown between
// the lines of a buffer. Its "toggle_inline_diff" ("Hide Diff Hunk") and
// "revert_hunk" act on the hunk of the buffer it belongs to, not on its own
// reference text; it draws no scroll shadows.

#include <cstdint>
#include <vector>

#include "tandril/text/control/tandril_text_control.h"

class TextBuffer;

class phantom_text_control : public tandril_text_control {
public:
    // `buffer` is the one whose hunk at `hunk_point` the view shows; it
    // outlives the control, which lives inside its phantom.
    phantom_text_control(SP<TextBufferView> view, TextServicesContext const& context, TextBuffer* buffer,
                         int64_t hunk_point);

    void draw_overlay(px_render_context*, rect) override {}
    void create_commands(std::vector<command*>* out) override;

private:
    TextBuffer* buffer;
    int64_t hunk_point;
};
