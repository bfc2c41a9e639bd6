/*
 * Serves a plug-in's requests over an HTML popup on a view's text control, and tells whether the
 * popup or the completion list is visible. Each request finds the control anew from the view id,
 * and does nothing or answers false when there is none. Showing builds the popup from a style
 * function and the optional callbacks, then hands it to the control, whose current popup the later
 * requests act on.
 */
#include "plugin/host/view_popup_requests.h"

#include <sstream>

#include "app/window/edit_window.h"
#include "html/popup/html_popup_window.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/view_font_render_flags.h"
#include "render/font_face.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// A plug-in's flag asking for the body margins.
constexpr uint32_t popup_margins = 2;

tandril_text_control* control_of(uint32_t view_id) { return plugin_views().control_of(view_id); }

}  // namespace

// Bits 2 and 16 work in reverse: setting them leaves a flag out. A request of 0 gives hiding on
// lost focus and on selection change plus exclusivity with completions, while 18 gives only the
// first. Bit 8 counts only without bit 4. Bit 2 is also the one api_view_show_popup reads as
// popup_margins.
uint32_t plugin_popup_flags(uint32_t request) {
    uint32_t flags = popup_hide_on_focus_lost;
    if (!(request & 16)) flags |= popup_hide_on_selection_change;
    if (request & 4) flags |= popup_hide_on_any_motion;
    if ((request & 8) && !(request & 4)) flags |= popup_hide_on_moving_away;
    if (!(request & 2)) flags |= popup_exclusive_with_completions;
    if (request & 32) flags |= popup_hide_on_typing;
    return flags;
}

html_stylesheet plugin_popup_style(TextBufferView const& view, bool margins) {
    auto const [face, size] = view.font_face_and_size();
    std::ostringstream css;
    css << "html { font-family: \"" << font_family_of(face) << "\"; font-size: " << size << " }";
    if (margins) css << " body { margin: 0 4 2 4 }";
    // Added last, so that the scheme's rules win over the ones above where both set the same
    // property with equal weight.
    if (view.color_scheme) css << view.color_scheme->globals().popup_css;
    html_stylesheet style;
    style.css = css.str();
    style.font_flags = view_font_render_flags(view);
    return style;
}

int32_t api_view_show_popup(uint32_t view_id, int64_t location, std::string const& content, uint32_t flags,
                            int32_t max_width, int32_t max_height, SP<plugin_callback> on_navigate,
                            SP<plugin_callback> on_hide) {
    tandril_text_control* control = control_of(view_id);
    ::window* native = control ? static_cast<::control*>(control)->window() : nullptr;
    if (!native || !get_edit_window(native)) return 0;
    SP<TextBufferView> const view = control->current_view();
    bool const margins = flags & popup_margins;
    // A function rather than a finished style, so each call reads the view's font and scheme as
    // they are then; it also holds a reference to the view.
    std::function<html_stylesheet()> style = [view, margins] { return plugin_popup_style(*view, margins); };
    std::function<void(substring)> navigate;
    if (on_navigate) navigate = [on_navigate](substring href) { on_navigate->call_string(href.str()); };
    if (location < 0) {
        SelectionSet const& selection = view->selection();
        location = selection.empty() ? 0 : selection.regions()[0].b;
    }
    SP<html_popup_window> popup(new html_popup_window(SP<html_control>(new html_control), content, std::move(style),
                                                      std::move(navigate), max_width, max_height));
    if (on_hide) popup->on_hide = [on_hide] { on_hide->call_void(); };
    control->show_popup(popup, plugin_popup_flags(flags), location);
    return 0;
}

int32_t api_view_update_popup_content(uint32_t view_id, std::string const& content) {
    tandril_text_control* control = control_of(view_id);
    // The current popup may be absent or of another kind; the cast gives null for both, and the
    // request does nothing.
    auto* popup = control ? dynamic_cast<html_popup_window*>(control->popups().current()) : nullptr;
    if (!popup) return 0;
    popup->set_html(content);
    // New content can change the popup's size, so it is placed again.
    control->position_popup();
    return 0;
}

bool api_view_is_popup_visible(uint32_t view_id) {
    tandril_text_control* control = control_of(view_id);
    return control && control->popup_visible();
}

int32_t api_view_hide_popup(uint32_t view_id) {
    if (tandril_text_control* control = control_of(view_id)) control->hide_popup();
    return 0;
}

bool api_view_is_auto_complete_visible(uint32_t view_id) {
    tandril_text_control* control = control_of(view_id);
    return control && control->is_auto_complete_visible();
}

int32_t api_view_preserve_auto_complete_on_focus_lost(uint32_t view_id) {
    if (tandril_text_control* control = control_of(view_id)) control->preserve_auto_complete_on_focus_lost();
    return 0;
}
