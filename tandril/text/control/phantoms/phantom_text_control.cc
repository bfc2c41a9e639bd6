/*
 * A text control whose content is filled in on demand by its phantom. Drawing and a changed
 * visible rect ask the phantom only for the rows they reach, while input, commands, focus,
 * current_view() and text() first have it store everything; all of them then hand over to the base
 * class. When the base has created its commands, two are swapped for ones that hold the main
 * buffer and the hunk's point, so that they act there and not on the reference text shown here.
 */
#include "tandril/text/control/phantoms/phantom_text_control.h"

#include <algorithm>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/modification_navigation.h"
#include "ui/commands/command.h"

namespace {

// The hunk of the main buffer: the one empty region at the phantom's place.
class phantom_hunk_command : public command {
public:
    phantom_hunk_command(TextBuffer* buffer, int64_t hunk_point) : buffer(buffer), hunk_point(hunk_point) {}

protected:
    SelectionSet hunk() const { return SelectionSet(SelectionRegion(hunk_point, hunk_point)); }
    // Not owned: the buffer has to outlive the command.
    TextBuffer* buffer;
    int64_t hunk_point;
};

class phantom_hide_inline_diff_command : public phantom_hunk_command {
public:
    using phantom_hunk_command::phantom_hunk_command;
    char const* name() const override { return "toggle_inline_diff"; }
    using command::caption;
    std::string caption(value const&) override { return "Hide Diff Hunk"; }
    using command::run;
    void run(value const& args) override { buffer->toggle_inline_diff(hunk(), bool_argument(args, "prefer_hide", false)); }
};

class phantom_revert_hunk_command : public phantom_hunk_command {
public:
    using phantom_hunk_command::phantom_hunk_command;
    char const* name() const override { return "revert_hunk"; }
    using command::run;
    void run(value const&) override { revert_hunks(*buffer, hunk()); }
};

}  // namespace

phantom_text_control::phantom_text_control(SP<TextBufferView> view, TextServicesContext const& context,
                                           TextBuffer* buffer, int64_t hunk_point, SP<inline_diff_phantom> phantom)
    : tandril_text_control(std::move(view), context), buffer(buffer), hunk_point(hunk_point),
      phantom(std::move(phantom)) {}

// The view's layout starts at the control's top.
void phantom_text_control::draw(px_render_context* context, rect dirty) {
    // The rows have to be stored before the base paints them. Only the lower edge counts, because
    // the text is stored from the top down.
    phantom->reach(dirty.y1);
    tandril_text_control::draw(context, dirty);
}

void phantom_text_control::on_visible_rect_changed(rect current, rect final) {
    // The lower of the two edges counts, so that a scroll under way finds its rows from start to
    // end: with current.y1 at 400 and final.y1 at 900, the text is stored through 900.
    phantom->reach(std::max(current.y1, final.y1));
    tandril_text_control::on_visible_rect_changed(current, final);
}

bool phantom_text_control::pre_handle_input(input_event const& event) {
    phantom->complete();
    return tandril_text_control::pre_handle_input(event);
}

bool phantom_text_control::run_command(substring name, value const& args, value_map const* context) {
    phantom->complete();
    return tandril_text_control::run_command(name, args, context);
}

void phantom_text_control::on_focus_gained() {
    phantom->complete();
    tandril_text_control::on_focus_gained();
}

SP<TextBufferView> const& phantom_text_control::current_view() {
    phantom->complete();
    return tandril_text_control::current_view();
}

std::string phantom_text_control::text() const {
    phantom->complete();
    return tandril_text_control::text();
}

void phantom_text_control::create_commands(std::vector<command*>* out) {
    tandril_text_control::create_commands(out);
    // Taken by reference, so that a replacement lands in the vector's own slot and the order of
    // the commands stays.
    for (command*& c : *out) {
        // A command may have a null name, which a std::string must not be built from.
        std::string const name = c->name() ? c->name() : "";
        command* replacement = nullptr;
        if (name == "toggle_inline_diff")
            replacement = new phantom_hide_inline_diff_command(buffer, hunk_point);
        else if (name == "revert_hunk")
            replacement = new phantom_revert_hunk_command(buffer, hunk_point);
        if (!replacement) continue;
        // The slot held the last pointer this loop has to the old command, so it is deleted before
        // the slot is overwritten.
        delete c;
        c = replacement;
    }
}
