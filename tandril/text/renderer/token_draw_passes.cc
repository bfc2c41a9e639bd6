// The draw of a text area: one walk of the visible blocks records the runs,
// fold placeholders, guide segments and wrapped backgrounds; the passes
// below paint them in a fixed order, each over the ones before.

#include <algorithm>
#include <cmath>

#include "render/px_canvas.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "render/unicode_font.h"
#include "tandril/text/renderer/fold_icon.h"
#include "tandril/text/renderer/region_outline.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// The caret's guide stack is measured at most this far into its line.
constexpr int64_t guide_scan_limit = 4000;

// Zero alpha stands for "not set" in the passes below: a style whose foreground, background or
// border has it leaves that part to whatever was painted or chosen before.
bool has_colour(color const& c) { return c.a > 0; }
// The packed form keeps alpha in the top byte, so 0x00ffffff counts as no colour and 0x01000000 as
// one.
bool has_colour(uint32_t packed) { return (packed >> 24) != 0; }

// The style is borrowed, in this draw from the view style's globals, so it must outlive the entry;
// the regions are the entry's own copy.
struct highlight_entry {
    Style const* style;
    SelectionSet regions;
};

// Bold adds 1, italic 2 and glow 4 to the index, so a bold italic style takes entry 3 and a
// glowing bold one entry 5. A missing variant falls back to the regular font. The result is null
// only without a regular font, and draw returns early then, which is why its passes dereference it
// unchecked.
UnicodeFont* font_for(FontSet const& fonts, Style const& style) {
    UnicodeFont* const table[8] = {fonts.regular,    fonts.bold,        fonts.italic,      fonts.bold_italic,
                                   fonts.glow,       fonts.glow_bold,   fonts.glow_italic, fonts.glow_bold_italic};
    UnicodeFont* const font = table[(style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.glow ? 4 : 0)];
    return font ? font : fonts.regular;
}

// The batches of the render context under a canvas; none for other canvases.
class batch {
public:
    // The batch is open for the scope of the object, so the braces around a pass decide when its
    // batch ends; widening such a block would carry the batch into the next pass and could disturb
    // the painting order.
    enum kind_t { rects, lines, glyphs };
    batch(px_render_context* context, kind_t kind) : context(context), kind(kind) {
        if (!context) return;
        if (kind == rects) context->begin_rect_batch();
        else if (kind == lines) context->begin_line_batch();
        else context->begin_glyph_batch();
    }
    ~batch() {
        if (!context) return;
        if (kind == rects) context->end_rect_batch();
        else if (kind == lines) context->end_line_batch();
        else context->end_glyph_batch();
    }
    batch(batch const&) = delete;
    batch& operator=(batch const&) = delete;

private:
    px_render_context* context;
    kind_t kind;
};

// Splits the runs at the regions' ends; `inside` changes the parts within.
template <class Inside>
void split_runs(std::vector<drawn_run>* runs, SelectionSet const& regions, Inside inside) {
    // With a run at position 100 covering 0 to 10 and a region from 103 to 106, the result is
    // three pieces: 0 to 3, 3 to 6 changed by `inside`, and 6 to 10. Each piece keeps the text and
    // x range of the whole run and narrows only start and end.
    if (regions.empty()) return;
    std::vector<drawn_run> out;
    out.reserve(runs->size());
    for (drawn_run const& run : *runs) {
        // The bounds come from start and end, not from the text's length, so a piece made by an
        // earlier split can be split again: first by the highlights, later by the selection.
        int64_t const a0 = run.position + run.start;
        int64_t const a1 = run.position + run.end;
        auto r = regions.upper_bound(a0);
        if (r == regions.end() || r->begin() >= a1) {
            out.push_back(run);
            continue;
        }
        int64_t at = a0;
        auto add = [&](int64_t from, int64_t to, bool within) {
            if (from >= to) return;
            drawn_run part = run;
            // The offsets are relative to the run's position, not to the piece, and stay between
            // the old start and end.
            part.start = static_cast<uint8_t>(from - run.position);
            part.end = static_cast<uint8_t>(to - run.position);
            if (within) inside(part);
            out.push_back(part);
        };
        for (; r != regions.end() && r->begin() < a1; ++r) {
            // An empty region covers no text; without this the run would be cut in two at it for
            // no change.
            if (r->empty()) continue;
            int64_t const b0 = std::max(at, r->begin());
            int64_t const b1 = std::min(a1, r->end());
            add(at, b0, false);
            add(b0, b1, true);
            at = std::max(at, b1);
        }
        add(at, a1, false);
    }
    runs->swap(out);
}

// The left edge is measured forward from the run's x0 and the right edge back from its x1, so the
// outer pieces of a split run end exactly where the layout walk put the whole run.
double part_x0(drawn_run const& run, UnicodeFont& font) {
    return run.start == 0 ? run.x0 : run.x0 + font.width(run.text.begin, run.text.begin + run.start, 0, 0);
}

double part_x1(drawn_run const& run, UnicodeFont& font) {
    return run.end == run.text.length() ? run.x1 : run.x1 - font.width(run.text.begin + run.end, run.text.end, 0, 0);
}

// Which white space a piece shows: bit 0 tabs, bit 1 spaces.
unsigned shown_white_space(ViewStyle const& style, drawn_run const& run, bool tabs_kept) {
    // The selected flag wins over the position of the blank, and a blank that is both leading and
    // trailing, as on a line of nothing else, counts as isolated. The flag is set just before the
    // text pass, so earlier passes can't rely on this answer.
    WhiteSpaceKind kind;
    bool const leading = run.flags & drawn_run_flags::leading_blank;
    bool const trailing = run.flags & drawn_run_flags::trailing_blank;
    if (run.flags & drawn_run_flags::selected) kind = style.selected_white_space_kind();
    else if (leading && trailing) kind = style.white_space_kind(WhiteSpacePosition::isolated);
    else if (leading) kind = style.white_space_kind(WhiteSpacePosition::leading);
    else if (trailing) kind = style.white_space_kind(WhiteSpacePosition::trailing);
    else kind = style.white_space_kind(WhiteSpacePosition::enclosed);
    // The two low bits of the kind are the mask itself; the bit worth 4 narrows it to the blanks
    // that are unusual for the buffer. A kind of 7 gives 3 & 2 = 2, spaces only, when tabs are
    // kept, and 3 & 1 = 1, tabs only, when they aren't.
    unsigned mode = static_cast<unsigned>(kind);
    unsigned shown = mode & 3;
    if (mode & 4) shown &= tabs_kept ? 2u : 1u;
    return shown;
}

// Only U+0020 is trimmed, tabs stay; a text of spaces alone comes back empty.
u32substring without_trailing_spaces(u32substring text) {
    while (text.end != text.begin && text.end[-1] == U' ') --text.end;
    return text;
}

// Everything one draw works with; it lives for the call.
struct text_draw_context {
    // The canvas and the style are borrowed from the request. The render context is null for a
    // canvas that isn't a px_canvas; passes that need it must check first.
    Canvas& canvas;
    px_render_context* context;
    rect clip;
    ViewStyle const& style;
    SchemeGlobals const& globals;
    sink_metrics metrics;
    uint32_t flags;
    bool focused() const { return flags & token_draw_flags::focused; }
    bool scaled() const { return flags & token_draw_flags::zoomed; }
    // Filled in right after construction and before any pass runs: underline_regions and
    // draw_empty_markers skip regions outside it.
    SelectionRegion visible;
    std::vector<highlight_entry> highlights;
    // Stays 0 unless a focused view with a single caret measures the guide stack, and then no
    // guide counts as active or enclosing.
    int16_t stack_count = 0;
    int16_t stack_ids[32] = {};
};

// The box is widened to whole pixels plus one: 10.4 to 20.2 fills from 10 to 22. A line break's
// box runs on to just past the clip's right edge, except when zoomed, where it keeps its own
// width.
void fill_box(text_draw_context& dc, double x0, double top, double x1, bool line_break, color colour) {
    double right = std::ceil(x1) + 1;
    if (line_break && !dc.scaled()) right = dc.clip.x1 + 1;
    dc.canvas.fill_rect({std::floor(x0), top, right, top + dc.metrics.row_height}, colour);
}

// Expects the top of the glyphs, not of the row; the line lies one font size below it. Callers
// must leave out underline_none, since a zoomed draw turns whatever kind it gets into a plain
// line.
void draw_underline(text_draw_context& dc, double x0, double x1, double glyph_top, color colour, uint8_t kind) {
    double const y = glyph_top + dc.metrics.font->size;
    double const a = std::floor(x0);
    double const b = std::ceil(x1);
    if (dc.scaled() || kind == underline_plain) dc.canvas.draw_line(colour, a, y, b, y, 1);
    else if (kind == underline_stippled) dc.canvas.draw_stippled_line(colour, a, y, b, y, 1, 1, 1);
    else if (kind == underline_squiggly) dc.canvas.draw_squiggle(colour, a, y, b, y);
}

// The region shapes: one polygon a region, or with the scaled flag a plain
// fill of each piece.
void draw_region_shape(text_draw_context& dc, TokenStorage& storage, uint32_t index, SelectionSet const& regions,
                       color fill, bool fill_on, bool outline_on, uint32_t outline_colour) {
    // A lone empty region is a bare caret, the usual selection while typing, and has no shape;
    // returning here saves a walk of the layout.
    if (regions.empty() || (regions.size() == 1 && regions[0].empty())) return;
    // Zoomed draws fill the pieces box by box and paint neither outline nor rounded corners.
    if (dc.scaled()) {
        batch b(dc.context, batch::lines);
        region_box_sink sink(dc.metrics, dc.clip, regions);
        storage.walk_layout(index, dc.clip.y0, dc.clip.y1, &sink);
        for (auto const& box : sink.boxes) fill_box(dc, box.x0, box.top, box.x1, box.line_break, fill);
        return;
    }
    region_shape_sink sink(dc.metrics, dc.clip, regions);
    storage.walk_layout(index, dc.clip.y0, dc.clip.y1, &sink);
    // An outline without a fill would be invisible at a configured border width of 0, so it gets a
    // width of 1; a filled shape keeps the 0.
    int const border = outline_on ? (dc.globals.selection_border_width == 0 && !fill_on
                                         ? 1
                                         : dc.globals.selection_border_width)
                                  : 0;
    outline_offsets const offsets = outline_offsets_for(outline_on, border);
    double const h = dc.metrics.row_height;
    // Limited to half a row, so that the two corners on one side of a single-row shape can't
    // overlap: with rows 16 high, a configured radius of 12 becomes 8.
    float const radius = static_cast<float>(std::min<double>(h / 2, dc.globals.selection_corner_radius));
    for (std::vector<row_span> const& spans : sink.spans) {
        std::vector<vec2> const points = region_outline(spans, h, offsets);
        if (points.empty()) continue;
        // A colour of 0 has no alpha, which is how the fill or the outline is left out while the
        // other is still painted.
        dc.canvas.fill_polygon(points.data(), static_cast<unsigned>(points.size()), fill_on ? fill.to_rgba32() : 0,
                               outline_on ? outline_colour : 0,
                               static_cast<uint32_t>(dc.globals.selection_corner_style), static_cast<float>(border),
                               radius);
    }
}

void underline_regions(text_draw_context& dc, TokenStorage& storage, uint32_t index, SelectionSet const& regions,
                       color colour, uint8_t kind) {
    // Only regions that touch the visible text go into the sink, and when there are none the walk
    // is skipped, which matters for long lists such as marks across a whole file. Both comparisons
    // include the ends.
    SelectionSet shown;
    for (SelectionRegion const& r : regions)
        if (!r.empty() && r.end() >= dc.visible.begin() && r.begin() <= dc.visible.end()) shown.push_back(r);
    if (shown.empty()) return;
    region_box_sink sink(dc.metrics, dc.clip, shown);
    storage.walk_layout(index, dc.clip.y0, dc.clip.y1, &sink);
    for (auto const& box : sink.boxes) {
        // Leaving out the line break's box ends the underline at the last character of the row.
        if (box.line_break) continue;
        // A box starts at the top of its row, so the padding is added to reach the glyph top that
        // draw_underline expects.
        draw_underline(dc, box.x0, box.x1, box.top + dc.metrics.padding_top, colour, kind);
    }
}

void draw_guides(text_draw_context& dc, std::vector<guide_segment> const& segments) {
    uint8_t const g = dc.style.indent_guides;
    if (!(g & (IndentGuideFlags::draw_normal | IndentGuideFlags::draw_active | IndentGuideFlags::draw_enclosing)))
        return;
    auto line = [&](guide_segment const& s, color colour, bool dashed) {
        // The position follows from the level alone: level 2 with tabs 28 wide gives x = 56.
        double const x = s.level * dc.metrics.tab_width;
        double const y0 = s.y0 - dc.metrics.padding_top + 2;
        if (dashed) dc.canvas.draw_stippled_line(colour, x, y0, x, s.y1, 1, 1, 1);
        else dc.canvas.draw_line(colour, x, y0, x, s.y1, 1);
    };
    for (guide_segment const& s : segments) {
        // A segment belongs to the caret's stack when the block recorded for its level is the same
        // one; an equal level in another block isn't enough. The test against 32 comes first
        // because the count may exceed the ids kept in the array.
        bool const in_stack = s.level < 32 && s.level < dc.stack_count && s.block_id == dc.stack_ids[s.level];
        // With a stack count of 3, a matching segment at level 2 is the active one and those at
        // levels 0 and 1 enclose it. If active guides are off, level 2 falls through to the
        // enclosing style, and from there to the normal one.
        if (in_stack && s.level == dc.stack_count - 1 && (g & IndentGuideFlags::draw_active)) {
            line(s, dc.globals.active_guide, g & IndentGuideFlags::active_dashed);
        } else if (in_stack && (g & IndentGuideFlags::draw_enclosing)) {
            line(s, dc.globals.stack_guide, g & IndentGuideFlags::enclosing_dashed);
        } else if (g & IndentGuideFlags::draw_normal) {
            line(s, dc.globals.guide, g & IndentGuideFlags::normal_dashed);
        }
    }
}

void draw_text(text_draw_context& dc, FontSet const& fonts, std::vector<drawn_run> const& runs) {
    batch glyphs(dc.context, batch::glyphs);
    batch lines(dc.context, batch::lines);
    bool const tabs_kept = dc.flags & token_draw_flags::tabs_kept;
    // Without a foreground of its own, the inactive selection leaves the selected text in its
    // syntax styles.
    bool const inactive_own = has_colour(dc.globals.inactive_selection.foreground);
    for (drawn_run const& run : runs) {
        if (run.is_line_break()) continue;
        bool const selected = run.flags & drawn_run_flags::selected;
        unsigned const shown = shown_white_space(dc.style, run, tabs_kept);
        Style const* style = run.style;
        // Find matches come before the focus test, the same precedence the selection pass uses for
        // its background; the two have to agree or text and fill would come from different styles.
        if (selected && (dc.flags & token_draw_flags::find_matches_selection)) style = &dc.globals.find_highlight;
        else if (selected && !dc.focused() && inactive_own) style = &dc.globals.inactive_selection;
        // The font follows the replacing style, but the run's position stays as the walk measured
        // it, so recolouring a selection never shifts the text after it.
        UnicodeFont* const font = font_for(fonts, *style);
        if (!font) continue;
        color colour = style->foreground;
        if (style->gradient) {
            u32substring const hashed = run.is_split() ? run.token : without_trailing_spaces(run.token);
            // The low eight bits of the token's hash choose the entry, so a hash of 0x1a2c takes
            // entry 0x2c, which is 44. The colour thus depends on the token's text and not on
            // where it stands.
            colour = color::from_rgba32(style->gradient->entries[hash_value(hashed) & 0xff]);
        }
        // Comes after the gradient so that the selection's foreground overrides the gradient
        // colour too.
        if (selected && has_colour(style->selection_foreground)) colour = style->selection_foreground;
        double const x0 = part_x0(run, *font);
        double const x1 = part_x1(run, *font);
        // A run that starts with a tab draws no glyphs. If tabs are shown it becomes a line near
        // mid-height, a pixel in from both ends: from 40.3 to 72 the line goes from 41 to 71.
        // Reading the first character requires a run with text.
        if (*run.text.begin == U'\t') {
            if (!(shown & 1)) continue;
            double const y = std::floor(run.y + font->size / 2) - 1;
            dc.canvas.draw_line(dc.style.globals.invisibles, std::floor(x0) + 1, y, std::ceil(x1) - 1, y, 1);
            continue;
        }
        bool const spaces = shown & 2;
        if (!run.is_split() || !dc.context) {
            font->draw(dc.canvas, run.text.begin, run.text.end, colour, spaces, dc.globals.invisibles, false,
                       static_cast<float>(run.x0), static_cast<float>(run.y), 0, 0);
            continue;
        }
        // Drawn whole and clipped, so that glyphs keep their shapes across
        // a colour boundary; outside the batches, which would draw it only
        // after the clip is gone.
        dc.context->save(false);
        // Narrows only the horizontal range to the piece; vertically the clip of the draw stays.
        dc.context->clip_rect({x0, dc.clip.y0, x1, dc.clip.y1});
        font->draw(dc.canvas, run.text.begin, run.text.end, colour, spaces, dc.globals.invisibles, false,
                   static_cast<float>(run.x0), static_cast<float>(run.y), 0, 0);
        // Has to match the save above, or the following runs would stay clipped to this piece.
        dc.context->restore();
    }
}

void draw_fold_icons(text_draw_context& dc, std::vector<fold_placeholder> const& placeholders) {
    if (placeholders.empty() || !dc.context) return;
    double const font_height = dc.metrics.font->size;
    uint32_t const texture = fold_icon_texture(font_height);
    if (texture == no_texture_slot) return;
    fold_icon_size const size = fold_icon_size_for(font_height);
    // The middle of the equals sign serves as the vertical centre for the icon, so it sits level
    // with the text instead of in the middle of the row.
    rect const eq = dc.metrics.font->glyph_bounds(U'=');
    double const middle = (eq.y0 + eq.y1) / 2;
    uint32_t const tint = dc.globals.fold_marker.to_rgba32();
    for (fold_placeholder const& p : placeholders) {
        // Centred and rounded to a whole pixel: a placeholder at 100 that is 30 wide, with an icon
        // 11 wide, gives 100 + 9.5 + 0.5 = 110.
        double const x = std::floor(p.x + (p.width - size.width) / 2 + 0.5);
        // The offset can't go negative, so an icon taller than the space above the centre starts
        // at the placeholder's top: a middle of 9 gives 3 for a height of 12 and 0 for a height of
        // 20.
        double const y = std::floor(std::max(0.0, middle - size.height / 2.0)) + p.y;
        dc.context->fill_rect(texture_style(tint, static_cast<int>(texture), 0), {x, y, x + size.width, y + size.height});
    }
}

// ARGB words for border records, from packed colours with the alpha scaled.
uint32_t argb_with_opacity(uint32_t packed, float opacity) {
    // The opacity is clamped so that the alpha stays within its byte. The lowest and third bytes
    // then change places: 0x80112233 at opacity 0.5 becomes 0x40332211.
    uint32_t const alpha = static_cast<uint32_t>(std::lround((packed >> 24) * std::clamp(opacity, 0.0f, 1.0f)));
    return alpha << 24 | (packed & 0xffu) << 16 | (packed & 0xff00u) | (packed >> 16 & 0xffu);
}

uint32_t packed_with_opacity(uint32_t packed, float opacity) {
    // Scales the alpha in the same way but keeps the byte order: 0x80112233 at 0.5 becomes
    // 0x40112233. The box fill takes this form and its borders the other, so the two helpers can't
    // be exchanged.
    uint32_t const alpha = static_cast<uint32_t>(std::lround((packed >> 24) * std::clamp(opacity, 0.0f, 1.0f)));
    return (packed & 0xffffffu) | alpha << 24;
}

void draw_viewport_box(text_draw_context& dc, viewport_box const& box) {
    // Needs a render context, which the caller checks. With the border setting off, the record
    // keeps its default widths and colours.
    border_style borders;
    if (dc.style.draw_minimap_border) {
        float const width = static_cast<float>(to_device_pixels(1) / dc.context->scale_factors().x);
        uint32_t const colour = argb_with_opacity(dc.globals.minimap_border.to_rgba32(), box.opacity);
        for (int side = 0; side < 4; ++side) {
            borders.widths[side] = width;
            borders.colours[side] = colour;
        }
    }
    float const radius = static_cast<float>(ui_scale());
    dc.context->draw_bordered_rect(packed_with_opacity(box.colour, box.opacity), borders, box.area, radius, radius,
                                   radius, radius);
}

void draw_block_carets(text_draw_context& dc, std::vector<block_caret_box> const& carets) {
    if (carets.empty()) return;
    SchemeGlobals const& g = dc.globals;
    // Decided once for the whole list, with the first caret's border standing for all of them.
    bool const plain = g.block_caret_corner_style == 0 && g.block_caret_corner_radius == 0 &&
                       !has_colour(carets.front().border);
    for (block_caret_box const& caret : carets) {
        rect const r = caret.area;
        if (plain) {
            dc.canvas.fill_rect(r, color::from_rgba32(caret.fill));
            continue;
        }
        // A caret reaching above the layout's top is cut at 0, so its upper edge and border stay
        // in the layout.
        double const top = std::max(r.y0, 0.0);
        vec2 const points[4] = {{r.x0, top}, {r.x1, top}, {r.x1, r.y1}, {r.x0, r.y1}};
        dc.canvas.fill_polygon(points, 4, caret.fill, caret.border, static_cast<uint32_t>(g.block_caret_corner_style),
                               static_cast<float>(to_device_pixels(1)), static_cast<float>(g.block_caret_corner_radius));
    }
}

void draw_empty_markers(text_draw_context& dc, text_token_renderer& renderer, TokenStorage& storage,
                        region_draw_item const& item) {
    color const colour = color::from_rgba32(item.outline_color);
    double const h = dc.metrics.font->size;
    for (SelectionRegion const& r : *item.regions) {
        // Handles what the region shapes leave out, the empty regions, and includes those lying
        // exactly at either end of the visible text.
        if (!r.empty() || r.a < dc.visible.begin() || r.a > dc.visible.end()) continue;
        vec2 const p = renderer.text_to_layout(r.a);
        double const x = std::floor(p.x);
        // The default marker is an upright bar two lines wide, at x - 1 and x; in overwrite form
        // it is a double line beneath the character that follows.
        if (!item.empty_as_overwrite) {
            dc.canvas.draw_line(colour, x, p.y, x, p.y + h, 1);
            dc.canvas.draw_line(colour, x - 1, p.y, x - 1, p.y + h, 1);
            continue;
        }
        // At the very end of the storage there is no character to read, so a space lends its
        // width.
        char32_t const c = r.a < storage.size() ? storage.char_at(r.a) : U' ';
        double const w = dc.metrics.font->cached_char_width(c);
        dc.canvas.draw_line(colour, x, p.y + h, x + w, p.y + h, 1);
        dc.canvas.draw_line(colour, x, p.y + h + 1, x + w, p.y + h + 1, 1);
    }
}

}  // namespace

void text_token_renderer::draw(token_draw_request const& request) {
    // Taken out before any early return, so the recorded lines serve this one draw and can't show
    // up in a later one.
    std::vector<gutter_line> const highlighted = std::move(highlight_lines);
    highlight_lines.clear();
    uint32_t const index = ensure_layout();
    rect const clip = request.area;
    // Written as a negated comparison so that a clip with a NaN edge is refused along with an
    // empty one.
    if (!request.canvas || !request.style || !fonts.regular || !(clip.x0 < clip.x1 && clip.y0 < clip.y1)) return;
    ViewStyle const& style = *request.style;
    // Any other canvas gives null here; batches then do nothing, and the viewport box and fold
    // icons are left out.
    px_canvas* const target = dynamic_cast<px_canvas*>(request.canvas);
    text_draw_context dc{*request.canvas, target ? target->render_context() : nullptr, clip, style, style.globals,
                         metrics(), request.flags, SelectionRegion(0, 0), {}};
    SchemeGlobals const& g = style.globals;
    SelectionSet const selection(request.selection);

    // 2. The text of the blocks the clip meets.
    dc.visible = storage.layout_blocks_range(index, clip.y0, clip.y1);

    // 3. What only a focused view shows.
    bool const one_caret = selection.size() == 1 && selection[0].empty();
    if (dc.focused()) {
        if (one_caret && (style.indent_guides & (IndentGuideFlags::draw_active | IndentGuideFlags::draw_enclosing))) {
            int64_t const line_start = storage.text_point(storage.row_of(selection[0].b), 0, true);
            int64_t const limit = std::min(storage.size(), line_start + guide_scan_limit);
            int64_t stop = line_start;
            // Passes newlines as well as blanks, so on an empty line the scan goes on to the next
            // line with text and the caret gets that line's guides.
            for (; stop < limit; ++stop) {
                char32_t const c = storage.char_at(stop);
                if (c != U'\t' && c != U'\n' && c != U' ') break;
            }
            // The end is exclusive, hence the + 1: the block holding the first non-blank character
            // has to be part of the walk.
            layout_state const stack = guide_stack_walk(line_start, stop + 1);
            dc.stack_count = std::max<int16_t>(stack.indent_level, 0);
            std::copy(std::begin(stack.level_histogram), std::end(stack.level_histogram), dc.stack_ids);
        }
        SelectionRegion const brackets = request.bracket_region;
        // A negative end means there is no bracket pair to show.
        if (brackets.a >= 0 && brackets.b >= 0) {
            int64_t const p = brackets.a;
            int64_t const q = brackets.b;
            // The value must miss all four comparisons below; -1 wouldn't do, since q - 1 is -1
            // when q is 0.
            int64_t const caret = one_caret ? selection[0].b : -2;
            // For a pair from 10 to 20 the caret is at a bracket on either side of each one: 10,
            // 11, 19 or 20. The style changes with this, but the highlighted text is 10 to 11 and
            // 19 to 20 in both cases, never what lies between.
            bool const at_bracket = caret == q || caret == p || caret == p + 1 || caret == q - 1;
            Style const* bracket_style = at_bracket ? &g.brackets : &g.bracket_contents;
            dc.highlights.push_back({bracket_style, SelectionSet(SelectionRegion(p, p + 1))});
            dc.highlights.back().regions.add(SelectionRegion(q - 1, q));
        }
        for (SelectionRegion const& tag : request.tag_name_regions) {
            // The first negative entry ends the list; entries after it aren't read.
            if (tag.a < 0) break;
            dc.highlights.push_back({&g.tags, SelectionSet(tag)});
        }
    }

    // 4. The walk of the visible rows.
    Style misspelling(g.misspelling);
    misspelling.decoration = g.misspelling;
    misspelling.underline = underline_squiggly;
    draw_sink sink(dc.metrics, clip, const_cast<Styler*>(request.styler), style.draw_debug, misspelling, dc.scaled());
    storage.walk_layout(index, clip.y0, clip.y1, &sink);
    // A reference to the sink's own list: both splits replace its contents, so each later pass
    // sees the pieces with their changed styles and flags.
    std::vector<drawn_run>& runs = sink.runs;

    // 5. Highlights that recolour.
    for (highlight_entry const& h : dc.highlights)
        if (has_colour(h.style->foreground)) split_runs(&runs, h.regions, [&](drawn_run& r) { r.style = h.style; });

    // 6. Token backgrounds, and their continuations across wraps.
    {
        // Runs recoloured by a highlight carry its style by now, so the highlight's background is
        // painted here as well.
        batch b(dc.context, batch::rects);
        for (drawn_run const& run : runs) {
            if (!has_colour(run.style->background)) continue;
            UnicodeFont& font = *font_for(fonts, *run.style);
            fill_box(dc, part_x0(run, font), run.y - dc.metrics.padding_top, part_x1(run, font), run.is_line_break(),
                     run.style->background);
        }
        for (auto const& [s, rects] : sink.continuations)
            for (rect const& r : rects) dc.canvas.fill_rect(r, s->background);
    }

    // 7. Fold placeholder backgrounds.
    for (fold_placeholder const& p : sink.placeholders)
        if (has_colour(p.background))
            dc.canvas.fill_rect({p.x, p.y, p.x + p.width, p.y + dc.metrics.row_height}, p.background);

    // 8. The line highlight.
    if (!highlighted.empty()) {
        color const colour = dc.focused() ? g.line_highlight : g.line_highlight_blend;
        for (line_entry const& line : visible_lines(clip)) {
            // Lines are matched by the text position they start at, not by row, so each entry has
            // to name the start of a laid-out line.
            bool const listed = std::any_of(highlighted.begin(), highlighted.end(),
                                            [&](gutter_line const& l) { return l.first == line.start; });
            if (listed) dc.canvas.fill_rect({0, line.top, clip.x1 - clip.x0 + 1, line.bottom}, colour);
        }
    }

    // 9. The minimap's viewport box.
    if (request.viewport.opacity != 0 && dc.context) draw_viewport_box(dc, request.viewport);

    // 10. Style underlines.
    {
        batch b(dc.context, batch::lines);
        for (drawn_run const& run : runs) {
            if (run.style->underline == underline_none || run.is_line_break()) continue;
            UnicodeFont& font = *font_for(fonts, *run.style);
            draw_underline(dc, part_x0(run, font), part_x1(run, font), run.y, run.style->decoration,
                           run.style->underline);
        }
    }

    // 11. Rulers.
    double const ruler_bottom = std::floor(request.viewport_height + content_extents(style).y);
    // Rulers reach a viewport's height past the content, so they still fill the view when it is
    // scrolled beyond the last line.
    for (Ruler const& ruler : style.rulers) {
        double const x = std::floor(ruler.x);
        switch (ruler.style) {
        case RulerStyle::dotted: dc.canvas.draw_stippled_line(g.rulers, x, 0, x, ruler_bottom, 1, 1, ruler.width); break;
        case RulerStyle::stippled: dc.canvas.draw_stippled_line(g.rulers, x, 0, x, ruler_bottom, 3, 2, ruler.width); break;
        case RulerStyle::solid: dc.canvas.draw_line(g.rulers, x, 0, x, ruler_bottom, ruler.width); break;
        }
    }

    // 12. Region entries, one after the other.
    for (region_draw_item const& item : request.items) {
        if (!item.regions || !item.style) continue;
        if (item.fill || item.outline) {
            // An item without a visible fill colour of its own takes its style's background.
            color const fill = has_colour(item.fill_color) ? color::from_rgba32(item.fill_color) : item.style->background;
            draw_region_shape(dc, storage, index, *item.regions, fill, item.fill, item.outline,
                                             item.outline_color);
        }
        if (item.underline != underline_none && !dc.scaled()) {
            batch b(dc.context, batch::lines);
            underline_regions(dc, storage, index, *item.regions, color::from_rgba32(item.outline_color),
                              item.underline);
        }
    }

    // 13. Block carets.
    draw_block_carets(dc, request.block_carets);

    // 14. Indent guides.
    {
        // Guides come after the region fills, which would otherwise cover them, and before the
        // selection and the text.
        batch b(dc.context, batch::lines);
        draw_guides(dc, sink.guides.segments);
    }

    // 15. The selection.
    Style const* selection_style;
    uint32_t border;
    // The find flag wins whether or not the view has focus.
    if (request.flags & token_draw_flags::find_matches_selection) {
        selection_style = &g.find_highlight;
        border = g.find_highlight.foreground.to_rgba32();
    } else if (dc.focused()) {
        selection_style = &g.selection;
        border = g.selection_border.to_rgba32();
    } else {
        selection_style = &g.inactive_selection;
        border = g.inactive_selection_border.to_rgba32();
    }
    draw_region_shape(dc, storage, index, selection, selection_style->background, true, true, border);

    // 16. Selected text.
    split_runs(&runs, selection, [](drawn_run& r) { r.flags |= drawn_run_flags::selected; });

    // 17. Text.
    draw_text(dc, fonts, runs);

    // 18. Empty-region markers.
    for (region_draw_item const& item : request.items)
        if (item.draw_empty && item.regions) draw_empty_markers(dc, *this, storage, item);

    // 19. Fold icons.
    if (!dc.scaled()) draw_fold_icons(dc, sink.placeholders);

    // 20. Highlights that only underline.
    {
        // Highlights with a foreground were merged into the runs and underlined with them; only
        // those without one remain, and their lines go on top of the finished text.
        batch b(dc.context, batch::lines);
        for (highlight_entry const& h : dc.highlights)
            if (!has_colour(h.style->foreground) && h.style->underline != underline_none)
                underline_regions(dc, storage, index, h.regions, h.style->decoration, h.style->underline);
    }
}
