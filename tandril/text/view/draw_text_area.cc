/*
 * Collects what a paint of the view's text area shows into a prepared request, then has the
 * renderer draw it for a given canvas and area. The first step depends on neither canvas nor area,
 * so one preparation can serve several drawing passes. The one-shot function runs both steps on a
 * local object.
 */
#include "tandril/text/view/draw_text_area.h"

#include <array>
#include <cmath>
#include <optional>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/bracket_highlight.h"
#include "tandril/text/view/occurrence_highlight.h"
#include "tandril/text/view/region_draw_items.h"
#include "tandril/text/view/tag_highlight.h"

void prepare_text_area(TextBufferView& view, bool focused, viewport_box const* box, prepared_text_area* out) {
    token_draw_request& request = out->request;
    request.bracket_region = bracket_highlight(view);
    std::array<SelectionRegion, 2> const tags = tag_highlight(view);
    request.tag_name_regions[0] = tags[0];
    request.tag_name_regions[1] = tags[1];

    // The items point into this deque, whose elements keep their addresses while more are appended
    // at the end; a vector could move them.
    append_region_draw_items(view, &out->styles, &request.items);
    if (std::optional<region_draw_item> item = occurrence_draw_item(view, view.visible_region(), &out->occurrences))
        request.items.push_back(*item);

    // Flags are only ever added here, so an object used before would keep those of its earlier
    // paint.
    if (focused) request.flags |= token_draw_flags::focused;
    if (view.overwrite) request.flags |= token_draw_flags::overwrite;
    if (view.find_matches_selection) request.flags |= token_draw_flags::find_matches_selection;
    // A zoom within 0.001 of 1 counts as none, which absorbs rounding: 1.0005 leaves the flag off,
    // 1.01 sets it.
    if (std::fabs(view.zoom_level - 1.0f) > 0.001f) request.flags |= token_draw_flags::zoomed;
    if (!view.buffer->translate_tabs_to_spaces()) request.flags |= token_draw_flags::tabs_kept;
    request.selection = view.selection().regions();
    request.viewport_height = view.viewport_size.y;
    request.style = &view.style;
    request.styler = view.color_scheme.get();
    if (box) request.viewport = *box;
}

void draw_prepared_text_area(TextBufferView& view, prepared_text_area& prepared, Canvas* canvas, rect const& area) {
    if (!view.renderer) return;
    prepared.request.canvas = canvas;
    prepared.request.area = area;
    view.renderer->draw(prepared.request);
    // The canvas belongs to this pass alone, so the prepared request does not keep a pointer to it
    // between passes.
    prepared.request.canvas = nullptr;
}

void draw_text_area(TextBufferView& view, Canvas* canvas, rect const& area, bool focused, viewport_box const* box) {
    if (!view.renderer) return;
    prepared_text_area prepared;
    prepare_text_area(view, focused, box, &prepared);
    draw_prepared_text_area(view, prepared, canvas, area);
}
