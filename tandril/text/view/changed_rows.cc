#include "tandril/text/view/changed_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/view/bracket_highlight.h"
#include "tandril/text/view/diff_marker_lines.h"
#include "tandril/text/view/shows_mini_diff.h"
#include "tandril/text/view/tag_highlight.h"
#include "ui/control/control.h"

namespace {

// Reading more region ends than this on every key costs more than a paint.
constexpr size_t most_region_ends = 2000;
// How far past the shown part of a line its runs are compared.
constexpr int64_t most_line_reach = 4096;

changed_rows::mark mark_of(TextBuffer const& buffer, int64_t position) {
    return position < 0 ? changed_rows::mark{-1, -1} : buffer.row_col(position);
}

// The UTF-8 bytes that start a character, counted without widening a large
// paste.
size_t characters_in(std::string const& utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

size_t indentation(std::u32string const& line) {
    size_t n = 0;
    while (n < line.size() && (line[n] == U' ' || line[n] == U'\t')) ++n;
    return n;
}

// Indentation guides, fold buttons and the blank lines around read a line's
// indentation and whether it is blank: both must be as before the change.
bool indentation_kept(TextBuffer const& buffer, changed_rows::edit const& change) {
    int64_t const start = buffer.text_point(change.a_row, 0, true);
    std::u32string line = buffer.substr(SelectionRegion(start, buffer.line_end(start)));
    while (!line.empty() && (line.back() == U'\n' || line.back() == U'\r')) line.pop_back();
    auto const column = static_cast<size_t>(change.a_col);
    size_t const indent = indentation(line);
    // The unchanged text before the edit holds a character that is no white
    // space, so before and after the line starts alike.
    if (column > indent) return true;
    // What an insertion leaves is the line without the inserted text.
    if (!change.insertion) return false;
    size_t const inserted = change.inserted_characters;
    if (column + inserted > line.size()) return false;
    std::u32string before = line;
    before.erase(column, inserted);
    size_t const before_indent = indentation(before);
    return before_indent == indent && (before_indent == before.size()) == (indent == line.size());
}

// The runs' scopes and lengths inside [from, to), lexed that far first.
std::vector<intptr_t> runs_between(TokenStorage& storage, int64_t from, int64_t to) {
    std::vector<intptr_t> runs;
    if (from >= to) return runs;
    storage_token_walk walk(storage, to);
    for (walk.seek(from); walk.valid() && walk.run().start < to; walk.next()) {
        walked_run const& run = walk.run();
        runs.push_back(reinterpret_cast<intptr_t>(run.scope));
        runs.push_back(static_cast<intptr_t>(std::min(run.end(), to) - std::max(run.start, from)));
    }
    return runs;
}

void include(int64_t row, int64_t* low, int64_t* high) {
    if (row < 0) return;
    *low = std::min(*low, row);
    *high = std::max(*high, row);
}

template <size_t n>
void include_span(std::array<changed_rows::mark, n> const& a, std::array<changed_rows::mark, n> const& b,
                  int64_t* low, int64_t* high) {
    if (a == b) return;
    // Everything between the marks: the contents between brackets may be
    // underlined too.
    for (auto const* marks : {&a, &b}) {
        for (changed_rows::mark const& m : *marks) include(m.row, low, high);
    }
}

}  // namespace

void changed_rows::add_changes(std::vector<text_change> const& changes) {
    for (text_change const& change : changes) {
        edit e;
        e.a_row = change.a_row;
        e.a_col = change.a_col;
        e.b_row = change.b_row;
        e.insertion = change.b == change.a;
        e.inserts_line_break = change.text.find('\n') != std::string::npos;
        if (e.insertion) e.inserted_characters = characters_in(change.text);
        pending.push_back(e);
    }
}

changed_rows::state changed_rows::read(TextBufferView& view) const {
    TextBuffer const& buffer = *view.buffer;
    state now;
    now.change_count = buffer.change_count();
    now.layout_width = view.layout_width;
    now.layout_height = view.layout_extents().y;
    now.viewport_y = view.viewport_displayed.y;
    now.overwrite = view.overwrite;
    now.find_highlights_current = view.find_highlights_current;
    SelectionSet const& selection = view.selection();
    now.single_caret = selection.size() == 1 && selection[0].empty();
    bool const reads_markers = diff_markers && shows_mini_diff(view);
    // Two hit tests: taken once for the caret's rows and the markers.
    SelectionRegion const visible =
        now.single_caret || reads_markers ? view.visible_region() : SelectionRegion(0, 0);
    if (now.single_caret) {
        int64_t const caret = selection[0].b;
        now.caret = mark_of(buffer, caret);
        // The shown rows' whole lines, so that a sideways scroll alone keeps
        // them; past a limit only the shown part of a very long line.
        int64_t const first = std::max(buffer.line_start(visible.begin()), visible.begin() - most_line_reach);
        int64_t const last = std::min(buffer.full_line_end(visible.end()), visible.end() + most_line_reach);
        int64_t const start = buffer.line_start(caret);
        int64_t const after = buffer.full_line_end(caret);
        TokenStorage& storage = view.buffer->storage();
        now.runs_above = runs_between(storage, first, std::min(start, last));
        now.runs_below = runs_between(storage, std::max(after, first), last);
    }
    SelectionRegion const brackets = bracket_highlight(view);
    now.brackets = {mark_of(buffer, brackets.a), mark_of(buffer, brackets.b)};
    std::array<SelectionRegion, 2> const tags = tag_highlight(view);
    now.tags = {mark_of(buffer, tags[0].a), mark_of(buffer, tags[0].b), mark_of(buffer, tags[1].a),
                mark_of(buffer, tags[1].b)};
    size_t ends = 0;
    for (auto const& [key, entry] : view.regions()) {
        if (entry.scope_id == no_region_text && entry.icon_id == no_region_text) continue;
        ends += 2 * entry.regions.size();
        if (ends > most_region_ends) {
            now.too_many_regions = true;
            now.regions.clear();
            break;
        }
        now.regions.insert(now.regions.end(), {key, entry.scope_id, entry.icon_id, entry.flags,
                                               reinterpret_cast<intptr_t>(entry.annotations.get())});
        for (size_t i = 0; i < entry.regions.size(); ++i) {
            for (int64_t end : {entry.regions[i].a, entry.regions[i].b}) {
                mark const m = mark_of(buffer, end);
                now.regions.insert(now.regions.end(), {m.row, m.column});
            }
        }
    }
    if (reads_markers) {
        diff_marker_lines const lines = mark_visible_diff_lines(view, visible);
        now.first_marker_row = lines.first_row;
        // Row and marker, in pairs.
        for (size_t i = 0; i < lines.markers.size() && i < lines.rows.size(); ++i) {
            now.markers.push_back(static_cast<uint32_t>(lines.rows[i]));
            now.markers.push_back(lines.markers[i]);
        }
    }
    return now;
}

std::optional<layout_band> changed_rows::compare(TextBufferView& view, state const& before,
                                                 state const& after) const {
    if (after.change_count - before.change_count != pending.size() || pending.size() > 1) return std::nullopt;
    if (after.layout_width != before.layout_width || after.layout_height != before.layout_height ||
        after.viewport_y != before.viewport_y || after.overwrite != before.overwrite ||
        after.find_highlights_current != before.find_highlights_current ||
        after.too_many_regions || after.regions != before.regions)
        return std::nullopt;
    // One caret that kept its row: the active indentation guide and the
    // highlighted line stay where they were.
    if (!before.single_caret || !after.single_caret || before.caret.row != after.caret.row) return std::nullopt;
    TextBuffer& buffer = *view.buffer;
    int64_t low = after.caret.row, high = after.caret.row;
    if (!pending.empty()) {
        edit const& change = pending.front();
        if (change.a_row != change.b_row || change.inserts_line_break) return std::nullopt;
        if (change.a_row != after.caret.row || !indentation_kept(buffer, change)) return std::nullopt;
    }
    // Lexing on from the edit (or back, from a branch point) recoloured
    // other rows.
    if (before.runs_above != after.runs_above || before.runs_below != after.runs_below) return std::nullopt;
    include_span(before.brackets, after.brackets, &low, &high);
    include_span(before.tags, after.tags, &low, &high);
    if (before.markers != after.markers) {
        if (before.markers.size() != after.markers.size() || before.first_marker_row != after.first_marker_row)
            return std::nullopt;
        for (size_t i = 0; i < after.markers.size(); i += 2) {
            if (before.markers[i] == after.markers[i] && before.markers[i + 1] == after.markers[i + 1]) continue;
            include(static_cast<int64_t>(before.markers[i]), &low, &high);
            include(static_cast<int64_t>(after.markers[i]), &low, &high);
        }
    }
    // A row more on each side: marks drawn between two rows (a deleted
    // line's marker) and carets that reach past their row.
    int64_t const last_row = buffer.row_col(buffer.size()).row;
    layout_band band;
    band.y0 = view.text_to_layout(buffer.text_point(std::max<int64_t>(low - 1, 0), 0, true)).y;
    band.y1 = high + 2 <= last_row ? view.text_to_layout(buffer.text_point(high + 2, 0, true)).y
                                   : std::numeric_limits<double>::infinity();
    return band;
}

std::optional<layout_band> changed_rows::band_to_redraw(TextBufferView& view) {
    // Nothing laid the text out yet (a load just put it in): reading the state
    // would lay it out now, for a width the view may be about to leave. The
    // whole view is redrawn, and the state is read next time.
    if (view.buffer->storage().layout_count() == 0) {
        last.reset();
        pending.clear();
        return std::nullopt;
    }
    state now = read(view);
    std::optional<layout_band> band = last ? compare(view, *last, now) : std::nullopt;
    last = std::move(now);
    pending.clear();
    return band;
}

void redraw_band(control& shown, std::optional<layout_band> const& band, double scale, double offset) {
    if (!band) {
        shown.invalidate();
        return;
    }
    rect const f = shown.bounds();
    // A pixel more each way for what rounding leaves.
    double const y0 = std::max(std::floor(band->y0 / scale + offset) - 1, f.y0);
    double const y1 = std::min(std::ceil(band->y1 / scale + offset) + 1, f.y1);
    if (y0 < y1) shown.invalidate_rect({f.x0, y0, f.x1, y1});
}
