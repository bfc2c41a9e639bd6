/*
 * Turns the layout's stream of blocks, pieces and units into lists a painter can use: styled runs,
 * fold placeholders, indent guides, line rows, region shapes and inline boxes. Nothing is drawn
 * here. The sinks carry state from one call to the next, so events must arrive in layout order,
 * and line_rows_sink needs finish after the last one. The region sinks share the cutting in
 * region_cut_sink and differ in what their part method keeps.
 */
#include "tandril/text/renderer/layout_sinks.h"

#include <cmath>

#include "render/unicode_font.h"
#include "tandril/text/syntax/find_spell_words.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/storage/token_run.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

bool has_colour(color const& c) { return c.a > 0; }

bool is_line_break(u32substring text) { return text.length() == 1 && *text.begin == U'\n'; }

}  // namespace

// Touching the clip's edge counts as meeting it. A line break is tested by height alone, so a row
// scrolled out sideways still hands on its newline.
bool piece_meets(rect const& clip, sink_metrics const& m, double x0, double top, double x1, bool line_break) {
    if (top > clip.y1 || top + m.row_height < clip.y0) return false;
    return line_break || (x1 >= clip.x0 && x0 <= clip.x1);
}

// Guides below the previous row's level are stretched down to this row, and deeper ones start new
// segments. Levels 1, 3, 2 open one segment, then two more, then extend the first two; a later
// level 3 opens a fresh third. The open list holds indices, since segments may move as it grows.
void guide_segment_builder::row(int16_t level, int16_t const* counters, double top, double height) {
    double const glyph_top = top + metrics.padding_top;
    // Guides right of max_x are dropped: with max_x 100 and tabs 40 wide at most three remain, at
    // 0, 40 and 80.
    int const shown = static_cast<int>(std::min<double>(level, std::floor(max_x / metrics.tab_width) + 1));
    if (open.size() < static_cast<size_t>(std::max(shown, 0))) open.resize(shown);
    for (int i = 0; i < shown; ++i) {
        if (i < previous_level) {
            segments[open[i]].y1 = glyph_top + height;
            continue;
        }
        int16_t const id = i < 32 ? counters[i] : -1;
        segments.push_back({pending ? pending_y : glyph_top, glyph_top + height, static_cast<int16_t>(i), id});
        open[i] = segments.size() - 1;
    }
    previous_level = shown;
    pending = false;
}

// Only the first of several blank rows sets pending_y. Guides that the next filled row opens start
// there, so they run through the blank rows above it.
void guide_segment_builder::blank_row(double top) {
    if (pending) return;
    pending = true;
    pending_y = top + metrics.padding_top;
}

Style const& debug_style(int block, int run) {
    static Style const styles[4] = {Style(color::from_rgba32(0xffed9564)), Style(color::from_rgba32(0xffffbf00)),
                                    Style(color::from_rgba32(0xff1e69d2)), Style(color::from_rgba32(0xff507fff))};
    return styles[(block % 2) * 2 + run % 2];
}

draw_sink::draw_sink(sink_metrics const& m, rect const& clip, Styler* styler, bool debug, Style const& misspelling,
                     bool scaled)
    : guides(m, clip.x1),
      metrics(m),
      clip(clip),
      styler(styler),
      debug(debug),
      misspelling(misspelling),
      scaled(scaled) {}

// Keeps one marked copy for each base style. The runs hold pointers to these copies, so
// misspelled_styles must not move its elements when it grows.
Style const* draw_sink::misspelled(Style const* style) {
    if (scaled) return &misspelling;
    Style const*& found = misspelled_of[style];
    if (!found) {
        Style marked = *style;
        marked.underline = underline_squiggly;
        marked.decoration = misspelling.decoration;
        found = &misspelled_styles.emplace_back(marked);
    }
    return found;
}

// Expects the run just pushed for this piece, and replaces it with alternating plain and marked
// parts. Each part keeps the whole piece's text and x range; start and end alone tell the slices
// apart.
void draw_sink::mark_misspellings(layout_piece const& p) {
    TokenRun const* const source = p.run->source;
    if (!source || !source->misspellings) return;
    spell_word_positions const words = find_spell_words(p.run->text, source->misspellings);
    drawn_run const whole = runs.back();
    runs.pop_back();
    // Words are searched in the whole run, as a wrap may split one. A piece at position 105 that
    // starts 5 characters into its run gives 100, so a word at 3 to 9 covers 103 to 109 and is
    // marked here from 105.
    int64_t const run_start = p.position - (p.text.begin - p.run->text.begin);
    int64_t at = whole.position;
    int64_t const end = whole.position + whole.end;
    auto add = [&](int64_t from, int64_t to, Style const* style) {
        if (from >= to) return;
        drawn_run part = whole;
        part.start = static_cast<uint8_t>(from - whole.position);
        part.end = static_cast<uint8_t>(to - whole.position);
        part.style = style;
        runs.push_back(part);
    };
    for (uint32_t i = 0; i < words.count; ++i) {
        int64_t const w0 = std::max(at, run_start + words.start(i));
        int64_t const w1 = std::min(end, run_start + words.end(i));
        if (w0 >= w1) continue;
        add(at, w0, whole.style);
        add(w0, w1, misspelled(whole.style));
        at = w1;
    }
    add(at, end, whole.style);
}

void draw_sink::block(int64_t, double) {
    ++block_count;
    run_in_block = 0;
    have_last = false;
}

Style const* draw_sink::style_of(layout_run const* run) {
    if (debug) return &debug_style(block_count, run_in_block);
    static Style const plain;
    Style const* style = styler ? styler->style_for_scope(run->scope) : nullptr;
    return style ? style : &plain;
}

void draw_sink::piece(layout_piece const& p) {
    Style const* const style = style_of(p.run);
    // Set before the clip test, so a fold marker takes its background from the piece before it
    // even when that piece is out of view.
    in_force = style;
    bool const line_break = is_line_break(p.text);
    if (piece_meets(clip, metrics, p.x0, p.top, p.x1, line_break)) {
        // A change of top without a newline is a soft wrap. The background then fills the rest of
        // the old row up to the clip's edge, and the new row's indent from 0 to the piece.
        if (has_colour(style->background) && have_last && last_top != p.top) {
            double const h = metrics.row_height;
            std::vector<rect>& list = continuations[style];
            list.push_back({last_x1, last_top, clip.x1, last_top + h});
            list.push_back({0, p.top, p.x0, p.top + h});
        }
        uint8_t flags = 0;
        if (p.leading_blank) flags |= drawn_run_flags::leading_blank;
        if (p.run->flags & run_trailing_blank) flags |= drawn_run_flags::trailing_blank;
        runs.push_back({style, p.x0, p.top + metrics.padding_top, p.x1, p.position, p.text, p.run->text, 0,
                        static_cast<uint8_t>(p.text.length()), flags});
        if (!debug) mark_misspellings(p);
        have_last = true;
        last_top = p.top;
        last_x1 = p.x1;
    }
    if (line_break) have_last = false;
    // Counts a run at its last piece, so a wrapped run keeps one debug colour across its rows.
    if (debug && p.text.end == p.run->text.end) ++run_in_block;
}

void draw_sink::unit(layout_unit const& u) {
    if (u.kind != layout_unit::fold_marker) return;
    if (!piece_meets(clip, metrics, u.left_x, u.left_top, u.right_x, false)) return;
    color const background = in_force ? in_force->background : color();
    placeholders.push_back({u.left_x, u.left_top + metrics.padding_top, u.right_x - u.left_x, background});
}

// Only the first block opens a line, moved back to its row's start if the block begins further in.
// Later lines are opened by the line breaks in unit.
void line_rows_sink::block(int64_t position, double block_top) {
    if (started) return;
    started = true;
    start = storage.text_point(storage.row_of(position), 0, true);
    top = block_top;
    last_row_top = block_top;
}

void line_rows_sink::piece(layout_piece const& p) { last_row_top = std::max(last_row_top, p.top); }

void line_rows_sink::unit(layout_unit const& u) {
    if (u.kind == layout_unit::fold_marker) {
        folded = true;
        last_row_top = std::max(last_row_top, u.left_top);
        return;
    }
    if (u.kind != layout_unit::line_break) return;
    // The break ends one line and opens the next: with a newline at 12 the line ends at 12 and the
    // next starts at 13, and right_top serves as bottom and new top.
    lines.push_back({storage.row_of(start), start, u.begin, top + metrics.padding_top, top, u.right_top, folded});
    start = u.begin + 1;
    top = u.right_top;
    last_row_top = top;
    folded = false;
}

void line_rows_sink::finish() {
    // An empty text still shows its one line.
    if (!started && storage.size() == 0) block(0, 0);
    if (!started) return;
    int64_t const row = storage.row_of(start);
    int64_t const end = storage.text_point(row, INT64_MAX / 4, true);
    // No break gives the last line's bottom, so it comes from its lowest row: wrapped rows at 100
    // and 120, each 20 high, end at 140.
    lines.push_back({row, start, end, top + metrics.padding_top, top, last_row_top + metrics.row_height, folded});
    started = false;
}

// Cuts a piece by the regions it overlaps: a piece from 10 to 20 with regions 5 to 12 and 15 to 30
// gives parts 10 to 12 and 15 to 20. Only cuts inside the piece are measured with the font; its
// own ends reuse the layout's x. Empty regions give no part.
void region_cut_sink::piece(layout_piece const& p) {
    int64_t const begin = p.position;
    int64_t const end = begin + static_cast<int64_t>(p.text.length());
    bool const line_break = is_line_break(p.text);
    for (auto r = regions.upper_bound(begin); r != regions.end() && r->begin() < end; ++r) {
        int64_t const c0 = std::max(begin, r->begin());
        int64_t const c1 = std::min(end, r->end());
        if (c0 >= c1) continue;
        double const x0 = c0 == begin ? p.x0 : p.x0 + metrics.font->width(p.text.begin, p.text.begin + (c0 - begin), 0, 0);
        double const x1 = c1 == end ? p.x1 : p.x0 + metrics.font->width(p.text.begin, p.text.begin + (c1 - begin), 0, 0);
        if (!piece_meets(clip, metrics, x0, p.top, x1, line_break)) continue;
        part(static_cast<size_t>(r - regions.begin()), x0, p.top, x1, line_break);
    }
}

// A fold marker is taken whole or not at all, by whether a region covers its first position.
void region_cut_sink::unit(layout_unit const& u) {
    if (u.kind != layout_unit::fold_marker) return;
    auto const r = regions.upper_bound(u.begin);
    if (r == regions.end() || r->begin() > u.begin) return;
    if (!piece_meets(clip, metrics, u.left_x, u.left_top, u.right_x, false)) return;
    part(static_cast<size_t>(r - regions.begin()), u.left_x, u.left_top, u.right_x, false);
}

region_shape_sink::region_shape_sink(sink_metrics const& m, rect const& clip, SelectionSet const& regions)
    : region_cut_sink(m, clip, regions), spans(regions.size()) {}

// Parts on the same row merge into one span, which relies on their coming left to right, as only
// the right edge is updated. Parts 0 to 12.3 and 12.3 to 20.1 become -1 to 21.
void region_shape_sink::part(size_t region, double x0, double top, double x1, bool) {
    std::vector<row_span>& list = spans[region];
    float const left = static_cast<float>(std::floor(x0));
    float const right = static_cast<float>(std::ceil(x1));
    if (!list.empty() && std::fabs(list.back().y - top) < 0.001) {
        list.back().x1 = right;
        return;
    }
    list.push_back({top, left == 0 ? -1.0f : left, right});
}

void region_box_sink::part(size_t, double x0, double top, double x1, bool line_break) {
    boxes.push_back({x0, top, x1, line_break});
}

void inline_box_sink::unit(layout_unit const& u) {
    if (u.kind != layout_unit::phantom) return;
    // Only the height is tested, so a phantom beyond the clip's sides is still listed.
    if (u.band_top > clip.y1 || u.band_top + u.band_height < clip.y0) return;
    boxes.push_back(u);
}
