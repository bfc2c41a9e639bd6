/*
 * Lays out a document's render tree as a flat list of boxes and lines of runs. layout_block
 * recurses through the block contexts and hands each inline context to an inline_layout_state,
 * which places pieces from left to right and wraps at the last recorded break. Vertical positions
 * are settled when a line is finished and its baseline is known; until then runs and the boxes of
 * inline blocks carry offsets. An inline block is first laid out into a result of its own, then
 * merged into the line. Relative offsets travel as dx and dy, apart from the flow positions.
 */
#include "html/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "html/document.h"
#include "html/dom_node.h"
#include "html/engine_interfaces.h"
#include "html/render_tree.h"

namespace minihtml {

namespace {

// Marks an edge of an open inline box that is not known. Infinity compares equal to itself, which
// NaN would not, so plain == and != tests work.
constexpr double unset = std::numeric_limits<double>::infinity();

// The widths of the inline boxes' edges an item opens (left) or closes
// (right).
struct edges {
    double left_border = 0, left_padding = 0, right_padding = 0, right_border = 0;
    double left() const { return left_border + left_padding; }
    double right() const { return right_padding + right_border; }
};

// An inline box not yet written to the result. Unset x0 and y0 mean that it began on an earlier
// line, an unset x1 that it has not ended; finish_line picks the edges to draw from these states.
// Entries are found again by the address in `item`, so the item lists must stay in place during
// layout.
struct open_inline_box {
    inline_item const* item;
    double x0, y0, x1, y1;
    computed_style const* style;
};

// A box of an inline block, held back until finish_line knows the baseline it hangs from.
struct pending_box {
    layout_box box;
    double offset;  // of its top from the line's baseline
};

char const single_space[] = " ";

// A style without a face measures nothing.
double ascent_of(computed_style const& s) { return s.face ? s.face->ascent() : 0; }
double descent_of(computed_style const& s) { return s.face ? s.face->descent() : 0; }
double width_of(computed_style const& s, substring text) {
    return s.face ? s.face->text_width(text.begin, text.end) : 0;
}
// Negative when the line height is below the font's own height: line height 10 with ascent 11 and
// descent 3 gives -2, which pulls an inline box's edges inwards.
double half_leading(computed_style const& s) { return (s.line_height - (ascent_of(s) + descent_of(s))) / 2; }

void move_rect(rect* r, double dx, double dy) {
    r->x0 += dx;
    r->x1 += dx;
    r->y0 += dy;
    r->y1 += dy;
}

// `first` keeps the rect's initial value out of the union.
void unite(rect* into, rect const& r, bool first) {
    if (first) {
        *into = r;
        return;
    }
    into->x0 = std::min(into->x0, r.x0);
    into->y0 = std::min(into->y0, r.y0);
    into->x1 = std::max(into->x1, r.x1);
    into->y1 = std::max(into->y1, r.y1);
}

// Width and height include the block's margins. The bottom margin is given again on its own so
// that the next sibling can collapse its top margin against it.
struct block_extent {
    double width = 0, height = 0, bottom_margin = 0;
};

block_extent layout_block(render_node const* node, uint32_t white_space, uint32_t text_align, html_layout* result,
                          double x, double y, double dx, double dy, double available, double previous_margin,
                          bool inline_block);

// Places the items of one inline context. Call place_items, then finish_last_line, and only then
// read used_width and height_so_far: the last line has no height or output before that.
class inline_layout_state {
public:
    // The marker indent moves the start of the first line only. With x 40 and an indent of 20 the
    // first run starts at 20, while later lines start at 40 and used_width counts from 40.
    inline_layout_state(html_layout* result, double x, double y, double available, uint32_t white_space,
                        uint32_t text_align, double marker_indent)
        : result(result), left_x(x), top_y(y), available(available), current_x(x - marker_indent),
          line_end_x(x - marker_indent), line_y(y), white_space(white_space), text_align(text_align) {}

    void place_items(std::vector<inline_item> const& items, double dx, double dy, edges const& received);
    void finish_last_line() {
        if (!line.runs.empty()) finish_line();
    }

    double used_width = 0;
    double height_so_far = 0;

private:
    // Wrapping and collapsing are separate: pre-wrap wraps but keeps its blanks, nowrap collapses
    // them but does not wrap.
    bool wraps() const { return white_space == white_space_normal || white_space == white_space_pre_wrap; }
    bool collapses() const { return white_space == white_space_normal || white_space == white_space_nowrap; }
    double right_limit() const { return left_x + available; }
    void note_used() { used_width = std::max(used_width, current_x - left_x); }

    void add_text(inline_item const& item, double dx, double dy, edges const& e);
    void add_piece(substring piece, inline_item const& item, double dx, double dy, edges const& e);
    void place_run(layout_run run, edges const& e, double dx, double dy);
    void add_image(inline_item const& item, double dx, double dy, edges const& e);
    void add_inline_block(inline_item const& item);
    void line_break(computed_style const& style);
    void break_opportunity();
    void wrap_line();
    void finish_line();
    double measure_line();
    void start_line();
    void append_run(layout_run run, double offset) {
        line.runs.push_back(run);
        offsets.push_back(offset);
    }

    html_layout* result;
    layout_line line;
    std::vector<double> offsets;  // of each run from the baseline; see add_inline_block
    std::vector<pending_box> pending;
    std::vector<open_inline_box> open;
    double left_x, top_y, available;
    double current_x, line_end_x, line_y;
    // The last place where the line may break. Runs from break_index on belong to the next line,
    // the finished line ends at break_x, and what follows the break began at x_after_break. The
    // two differ by the width of the blank between them. Index 0 means that there is no usable
    // break.
    size_t break_index = 0;
    double break_x = 0, x_after_break = 0;
    bool blank_run_at_break = false;
    // Starts out true so that a collapsible blank at the start of a line is dropped like a
    // repeated one.
    bool after_blank = true;
    bool has_content = false;
    uint32_t white_space, text_align;
};

// Runs are built with padded rects as offsets (-L, -padding top, R,
// padding bottom) from their rects; measure_line makes them absolute.
layout_run make_run(double x0, double width, double height, inline_item const& item, substring text,
                    edges const& e) {
    layout_run run;
    run.r = {x0, 0, x0 + width, height};
    run.padded = {-e.left(), -double(item.style->padding_top), e.right(), double(item.style->padding_bottom)};
    run.style = item.style;
    run.text = text;
    run.element = item.element;
    return run;
}

// Horizontal edges of nested boxes add up on the outermost items: the first item gets the left
// edges and the last the right ones. With an outer padding of 4 around an inner one of 2, the
// first text inside both starts 6 further right.
void inline_layout_state::place_items(std::vector<inline_item> const& items, double dx, double dy,
                                      edges const& received) {
    for (size_t i = 0; i < items.size(); ++i) {
        inline_item const& item = items[i];
        bool const first = i == 0, last = i + 1 == items.size();
        edges e;
        if (first) {
            e.left_border = received.left_border;
            e.left_padding = received.left_padding;
        }
        if (last) {
            e.right_padding = received.right_padding;
            e.right_border = received.right_border;
        }
        switch (item.kind) {
            case item_text: add_text(item, dx, dy, e); break;
            case item_line_break: line_break(*item.style); break;
            case item_break_opportunity: break_opportunity(); break;
            case item_image: add_image(item, dx, dy, e); break;
            case item_inline_block: add_inline_block(item); break;
            case item_inline_box: {
                computed_style const& s = *item.style;
                uint32_t const saved_white_space = white_space;
                white_space = s.white_space;
                bool const boxed = s.needs_box();
                // The box starts inside the left edges of the boxes around it but outside its own,
                // which `inner` adds for its children.
                if (boxed) open.push_back({&item, current_x + e.left(), top_y + height_so_far, unset, unset, &s});
                auto const offset = s.relative_offset();
                edges inner;
                inner.left_border = s.border_description().widths[3] + e.left_border;
                inner.left_padding = s.padding_left + e.left_padding;
                inner.right_padding = s.padding_right + e.right_padding;
                inner.right_border = s.border_description().widths[1] + e.right_border;
                place_items(item.children, dx + offset.dx, dy + offset.dy, inner);
                if (boxed) {
                    // A wrap in between may have carried it over to a new list.
                    for (size_t b = open.size(); b-- > 0;) {
                        if (open[b].item != &item) continue;
                        // current_x already includes the right edges of the enclosing boxes if
                        // this item is their last, so they are taken off again.
                        open[b].x1 = current_x - e.right();
                        open[b].y1 = top_y + height_so_far;
                        break;
                    }
                }
                white_space = saved_white_space;
                break;
            }
        }
    }
}

// Cuts the text into words, blank runs and, where blanks are kept, single line feeds. Collapsing
// turns `a`, two spaces, `b` into three pieces with one space in the middle. The item's left edges
// go to the first piece and its right edges to the last.
void inline_layout_state::add_text(inline_item const& item, double dx, double dy, edges const& e) {
    std::vector<substring> pieces;
    char const* p = item.text.begin;
    char const* const end = item.text.end;
    bool const collapse = collapses();
    while (p != end) {
        char const* start = p;
        if (is_blank_byte(*p)) {
            if (!collapse && *p == '\n') {
                pieces.push_back(substring(p, p + 1));
                ++p;
                continue;
            }
            while (p != end && is_blank_byte(*p) && (collapse || *p != '\n')) ++p;
            // The run's text views this static array, so it stays valid after the local list of
            // pieces is gone.
            pieces.push_back(collapse ? substring(single_space) : substring(start, p));
        } else {
            while (p != end && !is_blank_byte(*p)) ++p;
            pieces.push_back(substring(start, p));
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        edges piece_edges;
        if (i == 0) {
            piece_edges.left_border = e.left_border;
            piece_edges.left_padding = e.left_padding;
        }
        if (i + 1 == pieces.size()) {
            piece_edges.right_padding = e.right_padding;
            piece_edges.right_border = e.right_border;
        }
        substring const piece = pieces[i];
        if (!collapse && *piece.begin == '\n') {
            // A line feed before anything was placed is dropped.
            if (has_content) line_break(*item.style);
        } else {
            add_piece(piece, item, dx, dy, piece_edges);
        }
    }
}

void inline_layout_state::add_piece(substring piece, inline_item const& item, double dx, double dy,
                                    edges const& e) {
    computed_style const& s = *item.style;
    double const L = e.left(), R = e.right();
    if (is_blank_byte(*piece.begin)) {
        // A blank that opens a box with a left edge is kept, as the edge needs something to stand
        // on.
        if (after_blank && L == 0 && collapses()) return;
        blank_run_at_break = false;
        // The break lies before the blank, so a line broken here ends without the blank's width.
        break_x = current_x;
        break_index = line.runs.size();
        double const b = width_of(s, piece);
        // A blank with nothing to show just advances current_x. One with a decoration, a
        // background or edges needs a run of its own, but gets it only while it ends short of the
        // right limit; a blank does not start a new line.
        bool const visible = s.text_decoration == 1 || (s.background_color >> 24) != 0 || L > 0 || R > 0;
        if (visible) {
            if (right_limit() > current_x + L + b + R) {
                layout_run run = make_run(current_x + L, b, 0, item, piece, e);
                move_rect(&run.r, dx, dy);
                run.dy = dy;
                append_run(run, 0);
                blank_run_at_break = true;
                line_end_x = current_x + L + b + R;
            }
            current_x += L + b + R;
        } else {
            current_x += b;
        }
        x_after_break = current_x;
        after_blank = R == 0;
    } else {
        double const u = width_of(s, piece);
        place_run(make_run(current_x + L, u, 0, item, piece, e), e, dx, dy);
        after_blank = false;
    }
    has_content = true;
}

// Appends the run first and wraps afterwards if it went past the limit. With left_x 0 and a limit
// of 100, a word from 0 to 60, a blank to 65 and a word to 110 break at index 1: the line ends at
// 60, and the second word moves left by 65 to span 0 to 45. Without a break the run simply
// overflows.
void inline_layout_state::place_run(layout_run run, edges const& e, double dx, double dy) {
    append_run(run, 0);
    current_x += (run.r.x1 - run.r.x0) + e.left() + e.right();
    line_end_x = current_x;
    if (wraps() && current_x > right_limit() && break_index != 0) {
        // The visible blank at the break is in neither line: the resize below cuts it off and the
        // carried runs start after it.
        size_t const carried_from = break_index + (blank_run_at_break ? 1 : 0);
        std::vector<layout_run> carried(line.runs.begin() + std::min(carried_from, line.runs.size()),
                                        line.runs.end());
        line.runs.resize(break_index);
        offsets.resize(break_index);
        line_end_x = break_x;
        used_width = std::max(used_width, break_x - left_x);
        finish_line();
        start_line();
        double const shift = x_after_break - left_x;
        for (layout_run& c : carried) {
            c.r.x0 -= shift;
            c.r.x1 -= shift;
            // Images and inline blocks set the break behind themselves, so carried runs are text
            // standing on the baseline, with offset 0.
            append_run(c, 0);
        }
        break_index = 0;
        current_x = line.runs.empty() ? left_x : line.runs.back().r.x1 + e.right();
        line_end_x = current_x;
    }
    note_used();
    if (line.runs.empty()) return;
    layout_run& placed = line.runs.back();
    // The relative offset is applied last, because current_x is taken from the run's flow position
    // above. dy is stored as well, since measure_line overwrites the vertical position.
    move_rect(&placed.r, dx, dy);
    placed.dy = dy;
}

void inline_layout_state::add_image(inline_item const& item, double dx, double dy, edges const& e) {
    double const total = e.left() + item.image_width + e.right();
    // An image may move to a new line without a blank before it. On an empty line it stays,
    // however wide it is, since another line would give it no more room.
    if (wraps() && current_x + total > right_limit() && !line.runs.empty()) wrap_line();
    layout_run run = make_run(current_x + e.left(), item.image_width, item.image_height, item, {}, e);
    move_rect(&run.r, dx, dy);
    run.dy = dy;
    append_run(run, 0);
    current_x += total;
    line_end_x = current_x;
    note_used();
    break_index = line.runs.size();
    break_x = x_after_break = current_x;
    blank_run_at_break = false;
    after_blank = false;
    has_content = true;
}

// Lays the block out at the origin with the full available width, wraps if the result does not fit
// in the rest of the line, and then merges its runs and boxes. The last nested baseline `e` is
// what comes to lie on this line's baseline.
void inline_layout_state::add_inline_block(inline_item const& item) {
    html_layout nested;
    block_extent const extent =
        layout_block(item.block.get(), white_space, text_align, &nested, 0, 0, 0, 0, available, 0, true);
    if (wraps() && current_x + extent.width > right_limit() && !line.runs.empty()) wrap_line();
    double e = 0;
    if (!nested.lines.empty()) {
        e = nested.lines.back().baseline;
    } else {
        for (layout_box const& box : nested.boxes) e = std::max(e, box.r.y1);
    }
    double const x = current_x, y = top_y + height_so_far;
    for (size_t l = 0; l < nested.lines.size(); ++l) {
        bool const last = l + 1 == nested.lines.size();
        for (layout_run run : nested.lines[l].runs) {
            // The nested measure_line made the padded rect absolute. It is turned back into
            // distances from the run's rect, because this line's measure_line adds the rect again.
            run.padded = {run.padded.x0 - run.r.x0, run.padded.y0 - run.r.y0, run.padded.x1 - run.r.x1,
                          run.padded.y1 - run.r.y1};
            // The sign tells measure_line which case it has. With the last nested baseline at 41,
            // a run of an earlier line with its top at 10 gets -31 and is placed from the
            // baseline. A run of the last line keeps its top, say 30, as the height needed above
            // its own ascent.
            double const offset = run.r.y0 - (last ? 0 : e);
            move_rect(&run.r, x, y);
            append_run(run, offset);
        }
    }
    if (nested.lines.empty() && extent.height > 0) {
        // Without lines the block still needs its place on the line: an
        // empty run as tall as the block, standing on the baseline.
        layout_run run;
        run.r = {x, 0, x + extent.width, extent.height};
        run.style = item.style;
        run.element = item.element;
        append_run(run, 0);
        e = extent.height;
    }
    for (layout_box box : nested.boxes) {
        // Boxes hang from the baseline by their top edge; their real vertical position is set in
        // finish_line.
        double const offset = box.r.y0 - e;
        move_rect(&box.r, x, y);
        pending.push_back({box, offset});
    }
    current_x += extent.width;
    line_end_x = break_x = x_after_break = current_x;
    note_used();
    break_index = line.runs.size();
    blank_run_at_break = false;
    after_blank = false;
    has_content = true;
}

// A line without runs leaves no entry in the result, just the style's line height. Setting
// has_content makes the next kept line feed count.
void inline_layout_state::line_break(computed_style const& style) {
    if (line.runs.empty()) {
        height_so_far += style.line_height;
    } else {
        finish_line();
    }
    start_line();
    current_x = line_end_x = left_x;
    break_index = 0;
    after_blank = true;
    has_content = true;
}

void inline_layout_state::break_opportunity() {
    // The blank has already recorded a break, and at the start of a line there is nothing to break
    // off.
    if (after_blank) return;
    break_index = line.runs.size();
    break_x = x_after_break = current_x;
    blank_run_at_break = false;
}

// Ends the line before an image or inline block that does not fit. after_blank is left to the
// callers, which clear it once the item is placed.
void inline_layout_state::wrap_line() {
    // A visible blank that would end the finished line is dropped.
    if (blank_run_at_break && break_index + 1 == line.runs.size()) {
        line.runs.pop_back();
        offsets.pop_back();
        current_x = break_x;
    }
    line_end_x = current_x;
    used_width = std::max(used_width, current_x - left_x);
    if (!line.runs.empty()) finish_line();
    start_line();
    current_x = break_x = x_after_break = line_end_x = left_x;
    break_index = 0;
    blank_run_at_break = false;
}

// Must come after finish_line has added the old line's height, as line_y is read from that sum.
void inline_layout_state::start_line() {
    line = layout_line();
    offsets.clear();
    line_y = top_y + height_so_far;
}

// Finds the baseline from the tallest ascent and the largest half leading, then makes all vertical
// positions absolute. For one run with line height 20, ascent 11 and descent 3 the half leading is
// 3, so the baseline lies 14 below line_y. A negative half leading counts as 0 here.
double inline_layout_state::measure_line() {
    struct metrics {
        double a, d, h;
    };
    std::vector<metrics> m(line.runs.size());
    double A = 0, Hm = 0;
    for (size_t i = 0; i < line.runs.size(); ++i) {
        layout_run const& run = line.runs[i];
        metrics& k = m[i];
        k.a = ascent_of(*run.style);
        k.d = descent_of(*run.style);
        k.h = std::max(0.0, (run.style->line_height - (k.a + k.d)) / 2);
        // A run without text, such as an image or a block without lines, stands on the baseline
        // with its whole height as ascent.
        if (run.text.begin == run.text.end) {
            k.a = run.r.y1 - run.r.y0;
            k.d = 0;
        }
        if (offsets[i] >= 0) {
            A = std::max(A, offsets[i] + k.a);
            Hm = std::max(Hm, k.h);
        }
    }
    // An inline block's border box stands on the baseline with all of its
    // height, insets included, as a browser's line box holds it.
    for (pending_box const& p : pending) A = std::max(A, -p.offset);
    line.baseline = line_y + Hm + A;
    double lowest = 0, highest = 0;
    for (size_t i = 0; i < line.runs.size(); ++i) {
        layout_run& run = line.runs[i];
        metrics const& k = m[i];
        // A negative offset places the run directly from the baseline, with no use of its ascent
        // or dy.
        double const y0 = offsets[i] < 0 ? line.baseline + offsets[i] : line.baseline - k.a + run.dy;
        run.r.y0 = y0;
        run.r.y1 = y0 + k.h + k.a + k.d;
        run.padded = {run.r.x0 + run.padded.x0, run.r.y0 + run.padded.y0, run.r.x1 + run.padded.x1,
                      run.r.y1 + run.padded.y1};
        unite(&line.r, run.r, i == 0);
        unite(&line.padded, run.padded, i == 0);
        // Relative offsets move the run, never the lines after it.
        double const flow_y0 = offsets[i] < 0 ? y0 : y0 - run.dy;
        double const flow_y1 = flow_y0 + k.h + k.a + k.d;
        if (i == 0 || flow_y1 > lowest) lowest = flow_y1;
        if (i == 0 || flow_y0 < highest) highest = flow_y0;
    }
    for (pending_box const& p : pending) {
        highest = std::min(highest, line.baseline + p.offset);
        lowest = std::max(lowest, line.baseline + p.offset + (p.box.r.y1 - p.box.r.y0));
    }
    return lowest - highest;
}

// Closes the line: measures it, aligns it, writes out the inline boxes and held-back boxes that
// touch it, and stores it. measure_line has to run first, since the steps after it need the
// baseline and the padded width.
void inline_layout_state::finish_line() {
    height_so_far += measure_line();
    double const padded_width = line.padded.x1 - line.padded.x0;
    double shift = 0;
    if (text_align == text_align_center) {
        shift = (available - padded_width) / 2;
    } else if (text_align == text_align_right) {
        shift = available - padded_width;
    }
    // Centring a padded width of 120 in 200 shifts by 40. A line wider than the space would get a
    // negative shift and stays at the left edge instead.
    if (shift > 0) {
        for (layout_run& run : line.runs) {
            move_rect(&run.r, shift, 0);
            move_rect(&run.padded, shift, 0);
        }
        move_rect(&line.r, shift, 0);
        move_rect(&line.padded, shift, 0);
    } else {
        shift = 0;
    }
    std::vector<open_inline_box> continued;
    for (open_inline_box box : open) {
        bool const closed = box.x1 != unset;
        bool const started = box.x0 != unset || box.y0 != unset;
        // The box was opened at or after the point where the line was cut, so nothing of it shows
        // here; it moves to the next line still counting as newly started.
        if (!closed && started && box.x0 >= line_end_x) {
            box.x0 = left_x;
            continued.push_back(box);
            continue;
        }
        computed_style const& s = *box.style;
        layout_box out;
        out.background = s.background_color;
        std::copy(s.border_radius, s.border_radius + 4, out.radii);
        out.borders = s.border_description();
        out.element = box.item->element;
        double x0 = box.x0, x1 = box.x1;
        // A box that runs over several lines is drawn in parts. A part that continues from above
        // has no left border or left rounding, and one that goes on below has none on the right.
        if (!started) {
            x0 = left_x;
            out.radii[0] = out.radii[3] = 0;
            out.borders.styles[3] = border_none;
            out.borders.widths[3] = 0;
        }
        if (!closed) {
            // An unfinished part reaches to the widest line so far, not to the end of its own
            // line.
            x1 = left_x + used_width;
            out.radii[1] = out.radii[2] = 0;
            out.borders.styles[1] = border_none;
            out.borders.widths[1] = 0;
            continued.push_back({box.item, unset, unset, unset, unset, box.style});
        }
        double const a = ascent_of(s), d = descent_of(s), h = half_leading(s);
        auto const offset = s.relative_offset();
        out.r = {x0 + shift + offset.dx, line.baseline - a - h - s.padding_top - s.border_description().widths[0] + offset.dy,
                 x1 + shift + offset.dx,
                 line.baseline + d + h + s.padding_bottom + s.border_description().widths[2] + offset.dy};
        result->boxes.push_back(out);
    }
    open = std::move(continued);
    for (pending_box& p : pending) {
        // The stored vertical position was provisional. Moving both edges by the same amount keeps
        // the box's height.
        double const move = line.baseline + p.offset - p.box.r.y0;
        p.box.r.y0 += move;
        p.box.r.y1 += move;
        p.box.r.x0 += shift;
        p.box.r.x1 += shift;
        result->boxes.push_back(p.box);
    }
    pending.clear();
    result->lines.push_back(std::move(line));
    line = layout_line();
    offsets.clear();
}

block_extent layout_block(render_node const* node, uint32_t white_space, uint32_t text_align, html_layout* result,
                          double x, double y, double dx, double dy, double available, double previous_margin,
                          bool inline_block) {
    // Any other node is cast to block_context unchecked, so a further kind of render node would
    // need its own case before the cast.
    if (auto const* context = dynamic_cast<inline_context const*>(node)) {
        inline_layout_state state(result, x, y, available, white_space, text_align, context->marker_indent);
        state.place_items(context->items, dx, dy, edges());
        state.finish_last_line();
        return {state.used_width, state.height_so_far, 0};
    }
    auto const* block = static_cast<block_context const*>(node);
    computed_style const& s = *block->style;
    auto const offset = s.relative_offset();
    dx += offset.dx;
    dy += offset.dy;
    // The previous bottom margin is already part of y, so just the excess is added: after a margin
    // of 10, a top margin of 16 adds 6 and one of 8 adds nothing.
    double const t = std::max(double(s.margin_top) - previous_margin, 0.0);
    ::border_style const borders = s.border_description();
    // Children push to the same vector, which may move its storage, so the box is found again by
    // index. Pushing it now keeps it ahead of its children's boxes.
    size_t box_index = result->boxes.size();
    bool const boxed = s.needs_box();
    if (boxed) {
        layout_box box;
        box.r.x0 = dx + x + s.margin_left;
        box.r.y0 = dy + y + t;
        box.background = s.background_color;
        std::copy(s.border_radius, s.border_radius + 4, box.radii);
        box.borders = borders;
        box.element = block->element;
        result->boxes.push_back(box);
    }
    double const left_inset = s.margin_left + borders.widths[3] + s.padding_left;
    double const top_inset = t + borders.widths[0] + s.padding_top;
    // A negative width means none was set, and the block fills what is left: 200 available less
    // margins of 10, borders of 1 and paddings of 5 on both sides leaves 168. Insets larger than
    // the space give 0.
    double w = s.width >= 0 ? s.width
                            : available - (s.margin_left + s.margin_right) - (borders.widths[3] + borders.widths[1]) -
                                  (s.padding_left + s.padding_right);
    w = std::max(w, 0.0);
    double const cx = x + left_inset;
    double cy = y + top_inset;
    double right = cx;
    double m = previous_margin;
    for (auto const& child : block->children) {
        block_extent const c = layout_block(child.get(), s.white_space, s.text_align, result, cx, cy, dx, dy, w, m, false);
        cy += c.height;
        right = std::max(right, cx + c.width);
        // A child of zero height does not separate its neighbours, so the larger margin lives on.
        // The first child starts from the margin above this block.
        m = c.height != 0 ? c.bottom_margin : std::max(m, c.bottom_margin);
    }
    if (s.width >= 0) right = std::max(right, cx + s.width);
    double const h = s.height >= 0 ? s.height : cy - (y + top_inset);
    double const W = left_inset + (right - cx) + s.padding_right + borders.widths[1];
    double const H = top_inset + h + s.padding_bottom + borders.widths[2];
    if (boxed) {
        layout_box& box = result->boxes[box_index];
        // An inline block without a set width shrinks to its content, while other boxes span the
        // full content width.
        double const content = inline_block && s.width < 0 ? right - cx : w;
        box.r.x1 = dx + cx + s.padding_right + borders.widths[1] + content;
        box.r.y1 = dy + y + H;
    }
    return {W + s.margin_right, H + s.margin_bottom, s.margin_bottom};
}

}  // namespace

html_layout layout(document const& doc, double width) {
    html_layout result;
    if (!doc.root) return result;
    // The negated test also catches NaN, which fails every comparison.
    if (!(width >= 0)) width = 0;
    // Keeps the arithmetic finite: infinity would spread into box edges, and infinity minus
    // infinity is NaN.
    if (std::isinf(width)) width = std::numeric_limits<double>::max();
    std::unique_ptr<block_context> root = build_block(doc.root.get(), doc.images);
    block_extent const extent = layout_block(root.get(), root->style->white_space, root->style->text_align, &result, 0,
                                             0, 0, 0, width, 0, false);
    result.width = extent.width;
    result.height = extent.height;
    return result;
}

}  // namespace minihtml
