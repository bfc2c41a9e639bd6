/*
 * Sizes a bottom panel's text from its line height and margins, ignoring the width and height
 * offered.
 */
#include "app/window/panels/panel_text_scroll_area_control.h"

#include <utility>

#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

panel_text_scroll_area_control::panel_text_scroll_area_control(SP<tandril_text_control> content)
    : tandril_scroll_area_control(content, content.get()), text_(std::move(content)) {}

size_constraints_answer panel_text_scroll_area_control::size_constraints(double, double) {
    double const line = text_->current_view()->line_height().first;
    rect const m = content_margin();
    double const margins = m.y0 + m.y1;
    // With a line of 16 and margins of 4 and 4, the minimum is 24 and the preference 104.
    return {{0, line + margins}, {1e9, 1e9}, {0, 6 * line + margins}};
}
