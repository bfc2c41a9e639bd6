/*
 * Chooses the regions, has the control turn them into styled HTML and puts the result on the
 * clipboard.
 */
#include "tandril/text/view/copy_as_html.h"

#include <string>

#include "platform/clipboard.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"

void copy_as_html(text_control_interface& control, TextBufferView& view, uint32_t flags) {
    SelectionSet const& selection = view.selection();
    SelectionSet regions;
    // One non-empty region is enough to copy the selection as it stands; carets are widened to
    // their lines only when there is none.
    if (has_non_empty_selection(&view)) {
        regions = selection;
    } else {
        for (SelectionRegion const& caret : selection) regions.add(full_line_region(view, caret));
    }
    std::string const html = control.styled_text_html(view, regions, flags);
    px_set_clipboard(px_clipboard, html, "text/html", "", "");
}
