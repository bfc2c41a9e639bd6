/*
 * Each movement computes a new selection from the current one, mostly by moving the b end of each
 * region, and then shows and installs it. The public functions that change the selection first
 * clamp it to the text. A region's xpos carries the horizontal position that vertical moves aim
 * for, with -1 for none. Horizontal moves clear it, while moves by lines and to the ends of a
 * visual row store it for the next vertical move.
 */
#include "tandril/text/view/caret_movement.h"

#include <algorithm>
#include <limits>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/character_stepping.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/line_step.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

// Bracket searches look this far either way.
constexpr int64_t bracket_search_limit = 1073741824;

// The xpos "eol" leaves, so that vertical moves stay at line ends.
constexpr double line_end_xpos = std::numeric_limits<double>::max();

// Callers pass false for `horizontal` when the positions they stored in `moved` must survive.
void finish(TextBufferView& view, SelectionSet const& moved, bool horizontal) {
    show_selection(view, moved, show_animated);
    view.edit_selection() = moved;
    if (horizontal) clear_horizontal_positions(view);
}

// Extending keeps the anchor a and moves only b; otherwise both ends land on the caret.
SelectionRegion moved_caret(SelectionRegion r, int64_t caret, bool extend, double xpos = -1) {
    return extend ? SelectionRegion(r.a, caret, xpos) : SelectionRegion(caret, caret, xpos);
}

// Moves every caret to where `target` sends it.
template <class Target>
void move_carets(TextBufferView& view, bool extend, bool horizontal, Target target) {
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) moved.add(moved_caret(r, target(r.b), extend));
    finish(view, moved, horizontal);
}

int64_t end_in_direction(SelectionRegion r, bool forward) { return forward ? r.end() : r.begin(); }

double layout_x(TextBufferView const& view, int64_t point) { return view.text_to_layout(point).x; }

SelectionSet lines_moved(TextBufferView const& view, bool forward, bool extend, bool limit) {
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) {
        int64_t start = r.b;
        // A remembered position wins over the caret's own, so a caret that passes through a short
        // line returns to its old column on a longer one.
        double x = r.xpos == -1 ? layout_x(view, r.b) : r.xpos;
        // A region that is not being extended is left from its edge in the direction of travel,
        // and its remembered position is dropped for that edge's own.
        if (!extend && !r.empty()) {
            start = end_in_direction(r, forward);
            x = layout_x(view, start);
        }
        int64_t const caret = line_step(view, start, forward ? 1 : -1, extend || limit, x);
        moved.add(moved_caret(r, caret, extend, x));
    }
    return moved;
}

}  // namespace

void move_by_characters(TextBufferView& view, bool forward, bool extend) {
    keep_selection_in_text(view);
    if (view.selection().empty()) return;
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) {
        int64_t caret = end_in_direction(r, forward);
        // A region that is not being extended only collapses: 5 to 9 gives 9 forward and 5
        // backward, with no step beyond.
        if (extend || r.empty()) caret = forward ? step_forward(view, r.b) : step_backward(view, r.b);
        moved.add(moved_caret(r, caret, extend));
    }
    finish(view, moved, true);
}

bool can_move_by_characters(TextBufferView const& view, bool forward) {
    int64_t const stop = forward ? view.buffer->size() : 0;
    auto const& regions = view.selection().regions();
    // A non-empty region counts even at the end of the text, since a move can still collapse it.
    return std::any_of(regions.begin(), regions.end(),
                       [stop](SelectionRegion const& r) { return !r.empty() || r.b != stop; });
}

void move_by_classes(TextBufferView& view, bool forward, bool extend, uint32_t mask) {
    keep_selection_in_text(view);
    move_carets(view, extend, true,
                [&](int64_t caret) { return find_class(view, caret, forward, mask); });
}

void move_by_classes_with(TextBufferView& view, bool forward, bool extend, uint32_t mask,
                          std::u32string_view separators, std::u32string_view sub_separators) {
    keep_selection_in_text(view);
    move_carets(view, extend, true, [&](int64_t caret) {
        return find_class(view, caret, forward, mask, separators, sub_separators);
    });
}

void move_by_line_boundaries(TextBufferView& view, bool forward, bool extend) {
    keep_selection_in_text(view);
    int64_t const size = view.buffer->size();
    move_carets(view, extend, true, [&](int64_t caret) {
        if (forward) {
            int64_t const end = line_end(view, caret);
            // A caret already at a line end goes on to the next one: in "ab\ncd" a caret at 2
            // moves to 5. At the end of the text the minimum keeps it in place.
            return end != caret ? end : line_end(view, std::min(caret + 1, size));
        }
        int64_t const begin = line_begin(view, caret);
        return begin != caret || caret == 0 ? begin : line_begin(view, caret - 1);
    });
}

bool move_by_lines(TextBufferView& view, bool forward, bool extend, bool limit) {
    keep_selection_in_text(view);
    SelectionSet const moved = lines_moved(view, forward, extend, limit);
    // Compared before `finish`, which overwrites the old selection.
    bool const changed = moved != view.selection();
    finish(view, moved, false);
    return changed;
}

// A dry run of `move_by_lines` through the same helper; it does not clamp the selection first.
bool lines_move_changes(TextBufferView const& view, bool forward, bool extend, bool limit) {
    return lines_moved(view, forward, extend, limit) != view.selection();
}

void move_by_whole_lines(TextBufferView& view, bool forward) {
    keep_selection_in_text(view);
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) {
        // A region ending at a line start leaves that line out.
        int64_t const last = !r.empty() && is_line_begin(view, r.end()) ? r.end() - 1 : r.end();
        int64_t const first_begin = line_begin(view, r.begin());
        int64_t const last_end = full_line_end(view, last);
        // The region is turned so that b, the end that moves, lies in the direction of travel.
        SelectionRegion const whole = forward ? SelectionRegion(first_begin, last_end)
                                              : SelectionRegion(last_end, first_begin);
        // The first call only widens the region to whole lines, and a repeated call adds one more.
        // In "ab\ncd\n" a caret at 1 moved forward gives 0 to 3, then 0 to 6.
        if (r.a != whole.a || r.b != whole.b)
            moved.add(whole);
        else if (forward)
            moved.add(SelectionRegion(r.a, full_line_end(view, r.b)));
        else
            moved.add(SelectionRegion(r.a, line_begin(view, std::max<int64_t>(r.b - 1, 0))));
    }
    finish(view, moved, false);
}

void add_line_carets(TextBufferView& view, bool forward) {
    keep_selection_in_text(view);
    // The existing regions stay, and each contributes one more caret above or below it.
    SelectionSet added = view.selection();
    for (SelectionRegion const& r : view.selection()) {
        int64_t start = r.b;
        double x = r.xpos == -1 ? layout_x(view, r.b) : r.xpos;
        if (!r.empty()) {
            start = end_in_direction(r, forward);
            x = layout_x(view, start);
        }
        int64_t const caret = line_step(view, start, forward ? 1 : -1, false, x);
        added.add(SelectionRegion(caret, caret, x));
    }
    view.edit_selection() = added;
    // The lines below index the set, so an empty one must stop here.
    if (added.empty()) return;
    show_point(view, forward ? added[added.size() - 1].b : added[0].b, show_animated);
}

void move_to_line_begin(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) {
        int64_t const caret = r.b;
        // This is the start of the visual row, which on a wrapped line can lie after the start of
        // the line.
        int64_t target = view.layout_to_text({0, view.text_to_layout(caret).y});
        int64_t const begin = line_begin(view, caret);
        // On the first row, or when already at a row start, the target switches between the first
        // non-blank character and the line start. For a line at 100 indented by four, a caret at
        // 106 goes to 104, then 100, then 104 again.
        if (target == begin || caret == target) {
            std::u32string const line = view.buffer->substr(SelectionRegion(begin, line_end(view, caret)));
            int64_t const blank = leading_white_space(line.data(), line.data() + line.size()) - line.data();
            target = caret == begin + blank ? begin : begin + blank;
        }
        moved.add(moved_caret(r, target, extend, layout_x(view, target)));
    }
    finish(view, moved, false);
}

void move_to_line_end(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    SelectionSet moved;
    for (SelectionRegion const& r : view.selection()) {
        int64_t const caret = r.b;
        // A caret left at a wrap by an earlier "eol" belongs to the row it ends,
        // which its xpos tells apart from the row it also starts.
        int64_t target = view.layout_to_text({line_end_xpos, layout_near(view, caret, r.xpos).y});
        // At the end of a wrapped row, a second call goes on to the end of the whole line.
        if (target == caret) target = line_end(view, caret);
        moved.add(moved_caret(r, target, extend, line_end_xpos));
    }
    finish(view, moved, false);
}

// Works on the line in the buffer and ignores wrapping, unlike `move_to_line_begin`.
void move_to_hard_line_begin(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    move_carets(view, extend, true, [&](int64_t caret) { return line_begin(view, caret); });
}

void move_to_hard_line_end(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    move_carets(view, extend, true, [&](int64_t caret) { return line_end(view, caret); });
}

void move_to_text_begin(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    move_carets(view, extend, true, [](int64_t) { return int64_t{0}; });
}

void move_to_text_end(TextBufferView& view, bool extend) {
    keep_selection_in_text(view);
    int64_t const size = view.buffer->size();
    move_carets(view, extend, true, [size](int64_t) { return size; });
}

void move_to_bracket(TextBufferView& view, bool extend, bool force_outer) {
    keep_selection_in_text(view);
    uint32_t const mask = view.buffer->bracket_mask();
    move_carets(view, extend, true, [&](int64_t d) {
        SelectionRegion const pair = view.buffer->find_enclosing_brackets(d, mask, bracket_search_limit);
        // Without an enclosing pair the caret stays where it is.
        if (pair.empty()) return d;
        int64_t const open = pair.begin(), end = pair.end();
        if (d == open) return end;
        if (d == end) return open;
        // For a pair from 10 to 20, a caret at 19 goes to 11, or to 10 with `force_outer`; one at
        // 15 goes to 19, or to 20. In an empty pair the two inner positions are the same, so that
        // case falls through to the last line, where `force_outer` still moves the caret past the
        // closing bracket.
        if (d == end - 1 && d != open + 1) return force_outer ? open : open + 1;
        return force_outer ? end : end - 1;
    });
}
