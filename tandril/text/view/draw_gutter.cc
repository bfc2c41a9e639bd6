/*
 * Gathers what one gutter paint needs from the view into a request and passes it to the view's
 * renderer, which does the drawing. Line highlights go the same way with only the caret lines.
 * Without a renderer both return before gathering anything.
 */
#include "tandril/text/view/draw_gutter.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/diff_marker_lines.h"
#include "tandril/text/view/gutter_icons.h"
#include "tandril/text/view/gutter_line_lists.h"
#include "tandril/text/view/shows_mini_diff.h"

namespace {

// Gives -1 when relative numbers are off or the selection is not exactly one region. A block caret
// sits on the last selected character of a forward region: for a region from 3 to 8 the row is
// that of 7, so a selection ending just behind a newline counts from the line it covers, not from
// the next one.
int64_t current_row(TextBufferView const& view) {
    SelectionSet const& selection = view.selection();
    if (!view.style.relative_line_numbers || selection.size() != 1) return -1;
    SelectionRegion const r = selection[0];
    int64_t const point = shows_block_caret(view) && r.a < r.b ? r.b - 1 : r.b;
    return view.buffer->row_col(point).row;
}

}  // namespace

void draw_gutter(TextBufferView& view, Canvas* canvas, rect const& area, bool focused, double width,
                 uint32_t deleted_mark_texture) {
    if (!view.renderer) return;
    gutter_draw_request request;
    request.canvas = canvas;
    request.area = area;
    default_gutter_renderer& gutter = request.gutter;
    gutter.focused = focused;
    gutter.style = &view.style;
    gutter.reference_document_set = view.buffer->reference_document_set();
    gutter.font = view.style.base_font;
    gutter.width = width;
    gutter.deleted_mark_texture = deleted_mark_texture;
    gutter.line_number_column_width = view.line_number_column_width();
    // An empty area skips only the work that depends on the visible lines; the renderer still gets
    // the request with the fields set above.
    if (area.x1 > area.x0 && area.y1 > area.y0) {
        SelectionRegion const visible = view.visible_region();
        request.icons = gutter_icons(view, visible);
        if (shows_mini_diff(view)) {
            diff_marker_lines marked = mark_visible_diff_lines(view, visible);
            gutter.diff_markers = std::move(marked.markers);
            gutter.diff_lines = std::move(marked.lines);
            // The first row is enough to place the markers, as the marked regions stand on
            // consecutive rows: with 10 here, the third region is on row 12.
            gutter.first_diff_row = marked.first_row;
        }
        gutter.current_row = current_row(view);
        gutter_line_lists lines = selection_gutter_lines(view, visible);
        request.caret_lines = std::move(lines.carets);
        request.selection_lines = std::move(lines.selections);
    }
    view.renderer->draw_gutter(request);
}

void draw_line_highlights(TextBufferView& view, rect const& area) {
    if (!view.renderer) return;
    view.renderer->draw_line_highlights(area, selection_gutter_lines(view, view.visible_region()).carets);
}
