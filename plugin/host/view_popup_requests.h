#pragma once
// The view requests over a plug-in's HTML popup at a text point and the
// completion list's visibility: shown, updated and hidden on the view's
// text control, with link and hide callbacks. Views without a control, or
// a control outside an editor window, answer the defaults.

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "html/control/html_control.h"
#include "plugin/host/plugin_callback.h"

class TextBufferView;

// The control's popup_flag bits for a plug-in's popup flags.
uint32_t plugin_popup_flags(uint32_t request_flags);
// The popup's style from the view's font, "font_options" and scheme; with
// `margins`, the body gets a margin of "0 4 2 4".
html_stylesheet plugin_popup_style(TextBufferView const& view, bool margins);

// A location below 0 means the caret of the first selection region.
int32_t api_view_show_popup(uint32_t view_id, int64_t location, std::string const& content, uint32_t flags,
                            int32_t max_width, int32_t max_height, SP<plugin_callback> on_navigate,
                            SP<plugin_callback> on_hide);
int32_t api_view_update_popup_content(uint32_t view_id, std::string const& content);
bool api_view_is_popup_visible(uint32_t view_id);
int32_t api_view_hide_popup(uint32_t view_id);
bool api_view_is_auto_complete_visible(uint32_t view_id);
int32_t api_view_preserve_auto_complete_on_focus_lost(uint32_t view_id);
