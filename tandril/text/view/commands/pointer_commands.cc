/*
 * Carries pointer events to the control and opens the URL under the pointer. The menu and drag
 * commands pass the event's position on to the control, which does the work. The URL command turns
 * the event into a text position and looks for an address there; its caption, visibility and run
 * share that lookup and its cached answer.
 */
#include "tandril/text/view/commands/pointer_commands.h"

#include "platform/desktop_integration/uris.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/url_at_point.h"
#include "ui/commands/event_arguments.h"
#include "ui/control/control.h"

namespace {

// The event's position in pixels, (-1, -1) when it has none.
vec2 event_pixels(value const& event) {
    // Set beforehand so that a coordinate event_position does not fill in stays -1.
    double x = -1, y = -1;
    event_position(event, &x, &y);
    return {x, y};
}

// The text position under the event: its "text_point" when that is an
// integer, else the view's hit test of its pixels inside the text area.
int64_t text_point_of_event(TextBufferView const& view, value const& event) {
    value const* point;
    // A "text_point" of another kind is passed over, and the pixels decide.
    if (event.find_member("text_point", &point) && point->kind() == vkINT) return point->as_int();
    double x = 0, y = 0;
    event_position(event, &x, &y);
    vec2 origin;
    if (view.control) {
        rect const placed = view.control->rect_in_window();
        origin = {placed.x0, placed.y0};
    }
    // Takes window pixels to text pixels. With x = 300, the control at 100, a gutter of 40 and a
    // scroll of 25, the text x is 300 - 100 - 40 + 25 = 185. The gutter lies beside the text, so y
    // leaves it out.
    return view.text_point_at(
        {x - origin.x - view.gutter_width() + view.viewport_displayed.x, y - origin.y + view.viewport_displayed.y});
}

}  // namespace

void context_menu_command::run(value const& args) {
    value const* event;
    vec2 const at = args.get_object_member("event", &event) ? event_pixels(*event) : vec2{-1, -1};
    control.show_context_menu(at.x, at.y);
}

void drag_select_command::run(value const& args) {
    value const* event;
    if (!args.get_object_member("event", &event)) return;
    bool const additive = bool_argument(args, "additive", false);
    bool const subtractive = bool_argument(args, "subtractive", false);
    if (additive && subtractive) return;
    int const button = static_cast<int>(int_argument(*event, "button", 0));
    bool const extend = bool_argument(args, "extend", false);
    vec2 const at = event_pixels(*event);
    std::string by;
    args.get_member("by", &by);
    // An absent "by" leaves the string empty and means normal. Only this form takes "extend"; an
    // unknown "by" selects nothing.
    if (by.empty() || by == "normal" || by == "lines")
        control.drag_select(button, additive, subtractive, extend, by == "lines", at.x, at.y);
    else if (by == "words")
        control.drag_select_words(button, additive, subtractive, at.x, at.y);
    else if (by == "columns")
        control.drag_select_columns(button, additive, subtractive, at.x, at.y);
}

std::string open_context_url_command::url_at_event(value const& args) {
    value const* event;
    SP<TextBufferView> const view = control.current_view();
    if (!view || !args.get_object_member("event", &event)) {
        // Drops the kept answer together with its position.
        cached_point = -1;
        cached_url.clear();
        return {};
    }
    int64_t const point = text_point_of_event(*view, *event);
    uint32_t const change_count = view->buffer->change_count();
    // A search is saved only when both the position and the change count match, so the caption and
    // visibility of one menu entry need a single search.
    if (point == cached_point && change_count == cached_change_count) return cached_url;
    cached_point = point;
    cached_change_count = change_count;
    cached_url = url_at_point(*view->buffer, point);
    return cached_url;
}

std::string open_context_url_command::caption(value const& args) {
    std::string const url = url_at_event(args);
    return url.empty() ? "Open URL" : "Open " + url;
}

bool open_context_url_command::is_visible(value const& args) {
    // The inherited test goes first, so an entry that is hidden anyway costs no search.
    return command::is_visible(args) && !url_at_event(args).empty();
}

void open_context_url_command::run(value const& args) {
    // The address comes out of the text, so only what openable_url returns for it goes to the
    // desktop, and an empty result opens nothing.
    std::string const url = openable_url(url_at_event(args));
    if (!url.empty()) px_show_uri(url.c_str());
}
