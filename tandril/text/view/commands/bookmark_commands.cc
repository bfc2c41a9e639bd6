/*
 * Runs the bookmark commands on a named region set of the view. The select command reads the set
 * and the index from its arguments on each call, so its caption, enabled state, visibility and run
 * all answer for the same mark without stored state.
 */
#include "tandril/text/view/commands/bookmark_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"

substring bookmark_set_name(value const& args) {
    substring name = "bookmarks";
    args.get_member("name", &name);
    return name;
}

void toggle_bookmark_command::run_text(SP<TextBufferView> const& view, value const& args) {
    toggle_bookmark(*view, bookmark_set_name(args), bool_argument(args, "toggle_line", true));
}

std::string select_bookmark_command::caption(value const& args) {
    int64_t index;
    SP<TextBufferView> const& view = control.current_view();
    if (!view || !given_int_argument(args, "index", &index)) return text_command::caption(args);
    substring const set = bookmark_set_name(args);
    // Only entry 0 carries the placeholder. is_enabled turns it down because the index is not
    // valid, so it shows but cannot be chosen.
    if (index == 0 && !bookmark_index_valid(*view, set, 0)) return "(No Bookmarks)";
    return bookmark_caption(*view, set, index);
}

bool select_bookmark_command::is_enabled(value const& args) {
    int64_t index;
    SP<TextBufferView> const& view = control.current_view();
    return view && given_int_argument(args, "index", &index) &&
           bookmark_index_valid(*view, bookmark_set_name(args), index);
}

bool select_bookmark_command::is_visible(value const& args) {
    int64_t index;
    SP<TextBufferView> const& view = control.current_view();
    // Index 0 stays visible in an empty set to hold the placeholder. With two marks, entries 0 and
    // 1 show and entry 2 is hidden.
    return view && text_command::is_visible(args) && given_int_argument(args, "index", &index) &&
           (index == 0 || bookmark_index_valid(*view, bookmark_set_name(args), index));
}

void select_bookmark_command::run_text(SP<TextBufferView> const& view, value const& args) {
    int64_t index;
    // Without an integer index the command does nothing.
    if (given_int_argument(args, "index", &index)) select_bookmark(*view, bookmark_set_name(args), index);
}
