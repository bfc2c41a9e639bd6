#pragma once
// phantom_text_control: the read-only text of an inline diff shown between
// the lines of a buffer. Its "toggle_inline_diff" ("Hide Diff Hunk") and
// "revert_hunk" act on the hunk of the buffer it belongs to, not on its own
// reference text; it draws no scroll shadows. It stores its phantom's text
// as far as it shows it, and all of it before anything else reads it.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/control/phantoms/inline_diff_phantom.h"
#include "tandril/text/control/tandril_text_control.h"

class TextBuffer;

class phantom_text_control : public tandril_text_control {
public:
    // `buffer` is the one whose hunk at `hunk_point` the view shows; it
    // outlives the control, which lives inside its phantom.
    phantom_text_control(SP<TextBufferView> view, TextServicesContext const& context, TextBuffer* buffer,
                         int64_t hunk_point, SP<inline_diff_phantom> phantom);

    // Drawing and scrolling store the rows they reach.
    void draw(px_render_context* context, rect dirty) override;
    void draw_overlay(px_render_context*, rect) override {}
    void on_visible_rect_changed(rect current, rect final) override;
    void create_commands(std::vector<command*>* out) override;
    // Input, commands, focus and the readers of the view or the text get
    // the whole old text.
    bool pre_handle_input(input_event const& event) override;
    bool run_command(substring name, value const& args, value_map const* context) override;
    void on_focus_gained() override;
    SP<TextBufferView> const& current_view() override;
    std::string text() const;

private:
    TextBuffer* buffer;
    int64_t hunk_point;
    SP<inline_diff_phantom> phantom;
};
