// Lookups from positions to runs, rows, columns and code units. Each descends
// the block tree by one of the counts; the locate cursor answers nearby
// lookups without a descent.

#include <algorithm>
#include <cstdlib>

#include "tandril/text/token/encoding/code_units.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// How far from the cursor's run a lookup may be and still start there.
constexpr int64_t cursor_window = 125951;
// Blocks this small are always scanned from their first run.
constexpr uint32_t short_block_runs = 7;

// Each metric reads one of the counts, and names its column in the count
// index.
template <count_column Column>
struct metric {
    static constexpr count_column column = Column;
    int64_t operator()(text_counts const& c) const {
        if constexpr (Column == column_characters)
            return c.characters;
        else if constexpr (Column == column_utf8)
            return c.utf8;
        else if constexpr (Column == column_utf16)
            return c.utf16;
        else {
            static_assert(Column == column_line_breaks);
            return c.line_breaks;
        }
    }
};
constexpr metric<column_characters> metric_characters;
constexpr metric<column_line_breaks> metric_line_breaks;
constexpr metric<column_utf8> metric_utf8;
constexpr metric<column_utf16> metric_utf16;

text_counts counts_of_character(char32_t c) {
    text_counts counts;
    counts.characters = 1;
    counts.utf8 = utf8_units(c);
    counts.utf16 = utf16_units(c);
    return counts;
}

// The run index and start offset of the first run whose end lies after
// `offset`, scanning forward from run `index` starting at `start`.
uint32_t scan_forward(TokenBlock const* block, uint32_t index, int64_t* start, int64_t offset) {
    while (*start + block->runs[index]->length <= offset) *start += block->runs[index++]->length;
    return index;
}

// The run index and start offset of the last run whose start is at or
// before `offset`, scanning back from run `index` starting at `start`.
uint32_t scan_back_from(TokenBlock const* block, uint32_t index, int64_t* start, int64_t offset) {
    while (*start > offset) *start -= block->runs[--index]->length;
    return index;
}

// The last run whose start is at or before `offset`, scanning back from the
// block's last run.
uint32_t scan_backward(TokenBlock const* block, int64_t* start, int64_t offset) {
    uint32_t const index = block->run_count - 1;
    *start = block->own.characters - block->runs[index]->length;
    return scan_back_from(block, index, start, offset);
}

}  // namespace

// Descends to the block holding unit `target` of a metric (0 <= target <
// the metric's total).
template <class Metric>
TokenStorage::block_place TokenStorage::descend(int64_t target, Metric) const {
    return tree.index.find_block(target, Metric::column);
}

RunPosition TokenStorage::scan_block(TokenBlock* block, int64_t offset, int64_t* run_in_block) const {
    uint32_t index;
    if (offset < block->own.characters / 2 || block->run_count <= short_block_runs) {
        *run_in_block = 0;
        index = scan_forward(block, 0, run_in_block, offset);
    } else {
        index = scan_backward(block, run_in_block, offset);
    }
    return {block, index, static_cast<int32_t>(offset - *run_in_block)};
}

void TokenStorage::set_cursor(RunPosition found, int64_t position, int64_t run_in_block) const {
    cursor.block = found.block;
    cursor.run = found.run;
    cursor.run_start = position - found.offset;
    cursor.run_in_block = run_in_block;
    cursor.valid = true;
}

// A lookup from the cursor's run, or a position without a block when the
// target lies beyond the cursor's block and its neighbours.
RunPosition TokenStorage::locate_near_cursor(int64_t position) const {
    TokenBlock* block = cursor.block;
    TokenRun const* run = block->runs[cursor.run];
    int64_t d = position - cursor.run_start;
    if (d >= 0 && d < run->length) return {block, cursor.run, static_cast<int32_t>(d)};

    int64_t t = d + cursor.run_in_block;
    int64_t own = block->own.characters;
    int64_t run_in_block;
    RunPosition found;
    if (t < 0) {
        TokenBlock* previous = block->previous;
        if (!previous || previous->own.characters < -t) return {};
        found = scan_block(previous, previous->own.characters + t, &run_in_block);
    } else if (t < own) {
        // From the cursor's run when that is nearer than the block's ends.
        if (d > 0 && d < (own - t) / 2) {
            run_in_block = cursor.run_in_block;
            uint32_t index = scan_forward(block, cursor.run, &run_in_block, t);
            found = {block, index, static_cast<int32_t>(t - run_in_block)};
        } else if (d < 0 && -d < t) {
            run_in_block = cursor.run_in_block;
            uint32_t index = scan_back_from(block, cursor.run, &run_in_block, t);
            found = {block, index, static_cast<int32_t>(t - run_in_block)};
        } else {
            found = scan_block(block, t, &run_in_block);
        }
    } else {
        TokenBlock* next = block->next;
        if (!next || t - own >= next->own.characters) return {};
        found = scan_block(next, t - own, &run_in_block);
    }
    set_cursor(found, position, run_in_block);
    return found;
}

RunPosition TokenStorage::locate(int64_t position) const {
    if (position >= size()) return end_position();
    if (position < 1) {
        for (TokenBlock* b = tree.first; b; b = b->next)
            for (uint32_t i = 0; i < b->run_count; ++i)
                if (!b->runs[i]->is_phantom()) return {b, i, 0};
        return end_position();
    }
    if (cursor.valid && std::abs(position - cursor.run_start) <= cursor_window) {
        RunPosition found = locate_near_cursor(position);
        if (found.block) return found;
    }
    block_place place = descend(position, metric_characters);
    int64_t run_in_block;
    RunPosition found = scan_block(place.block, position - place.characters_before, &run_in_block);
    set_cursor(found, position, run_in_block);
    return found;
}

char32_t TokenStorage::char_at(int64_t position) const {
    if (position < 0 || position >= size()) return 0;
    RunPosition p = locate(position);
    return p.block->runs[p.run]->characters()[p.offset];
}

// Counts of the text before a position in [0, size]. Inside the block the
// runs are counted from the nearer end.
text_counts TokenStorage::counts_before(int64_t position) const {
    text_counts total = tree.totals();
    if (position >= total.characters) return total;
    if (position <= 0) return {};
    block_count_index::place place = tree.index.descend(position, column_characters);
    TokenBlock const* block = place.block;
    int64_t offset = position - place.before.characters;
    text_counts counts = place.before;
    if (offset < block->own.characters / 2) {
        for (uint32_t i = 0;; ++i) {
            TokenRun const* run = block->runs[i];
            if (offset < run->length) return counts + counts_of_prefix(run, static_cast<unsigned>(offset));
            offset -= run->length;
            counts += counts_of(run);
        }
    }
    counts += block->own;
    int64_t end = block->own.characters;
    for (uint32_t i = block->run_count;;) {
        TokenRun const* run = block->runs[--i];
        counts -= counts_of(run);
        end -= run->length;
        if (end <= offset) return counts + counts_of_prefix(run, static_cast<unsigned>(offset - end));
    }
}

// The position after line break number `row` (counted from 1); 0 for row 0
// and -1 when the text has fewer line breaks. Inside the block the breaks
// are counted from the nearer end.
int64_t TokenStorage::row_start(int64_t row) const {
    if (row <= 0) return 0;
    if (row > tree.totals().line_breaks) return -1;
    block_place place = descend(row - 1, metric_line_breaks);
    TokenBlock const* block = place.block;
    int64_t const wanted = row - place.units_before;  // in 1 .. own line breaks
    if (wanted <= block->own.line_breaks / 2) {
        int64_t position = place.characters_before;
        int64_t breaks = 0;
        for (uint32_t i = 0;; ++i) {
            TokenRun const* run = block->runs[i];
            position += run->length;
            if (run->is_line_break() && ++breaks == wanted) return position;
        }
    }
    // Counting back, the wanted break is the one after which the block holds
    // own - wanted more.
    int64_t position = place.characters_before + block->own.characters;
    int64_t after = block->own.line_breaks - wanted;
    for (uint32_t i = block->run_count;;) {
        TokenRun const* run = block->runs[--i];
        if (run->is_line_break() && after-- == 0) return position;
        position -= run->length;
    }
}

// The position of the line break that ends a row, or the size for the last.
int64_t TokenStorage::line_end_from(int64_t row) const {
    int64_t next = row_start(row + 1);
    return next < 0 ? size() : next - 1;
}

int64_t TokenStorage::row_of(int64_t position) const { return counts_before(position).line_breaks; }

row_column TokenStorage::row_col(int64_t position) const {
    position = std::clamp<int64_t>(position, 0, size());
    int64_t row = row_of(position);
    return {row, position - row_start(row)};
}

row_column_units TokenStorage::row_col_units(int64_t position) const {
    position = std::clamp<int64_t>(position, 0, size());
    text_counts at = counts_before(position);
    int64_t start = row_start(at.line_breaks);
    text_counts line = counts_before(start);
    return {at.line_breaks, position - start, at.utf16 - line.utf16, at.utf8 - line.utf8};
}

int64_t TokenStorage::count_line_breaks(int64_t a, int64_t b) const {
    return row_of(std::max(a, b)) - row_of(std::min(a, b));
}

code_unit_offsets TokenStorage::code_units_at(int64_t position) const {
    text_counts c = counts_before(position);
    return {c.utf8, c.utf16};
}

code_unit_offsets TokenStorage::total_code_units() const {
    text_counts c = tree.totals();
    return {c.utf8, c.utf16};
}

int64_t TokenStorage::text_point(int64_t row, int64_t column, bool clamp) const {
    row = std::max<int64_t>(row, 0);
    column = std::max<int64_t>(column, 0);
    int64_t start = row_start(row);
    int64_t total = size();
    if (start < 0) return total;
    int64_t result = column > total - start ? total : start + column;
    if (clamp) result = std::min(result, line_end_from(row));
    return result;
}

// The row's start plus a column of code units: a column that ends inside a
// character gives that character's position. Finds the last position whose
// offset in units is at or before the target, by descending the tree.
template <class Units>
int64_t TokenStorage::text_point_units(int64_t row, int64_t column, bool clamp, Units units) const {
    row = std::max<int64_t>(row, 0);
    column = std::max<int64_t>(column, 0);
    int64_t start = row_start(row);
    text_counts total = tree.totals();
    if (start < 0) return total.characters;
    int64_t base = units(counts_before(start));
    int64_t result;
    if (column >= units(total) - base) {
        result = total.characters;
    } else {
        int64_t target = base + column;
        block_place place = descend(target, units);
        int64_t done = place.units_before;
        result = place.characters_before;
        TokenBlock const* block = place.block;
        for (uint32_t i = 0;; ++i) {
            TokenRun const* run = block->runs[i];
            int64_t run_units = units(counts_of(run));
            if (done + run_units <= target) {
                done += run_units;
                result += run->length;
                continue;
            }
            char32_t const* c = run->characters();
            for (;; ++c, ++result) {
                int64_t w = units(counts_of_character(*c));
                if (done + w > target) break;
                done += w;
            }
            break;
        }
    }
    if (clamp) result = std::min(result, line_end_from(row));
    return result;
}

int64_t TokenStorage::text_point_utf8(int64_t row, int64_t column, bool clamp) const {
    return text_point_units(row, column, clamp, metric_utf8);
}

int64_t TokenStorage::text_point_utf16(int64_t row, int64_t column, bool clamp) const {
    return text_point_units(row, column, clamp, metric_utf16);
}

u32substring TokenStorage::token_text_before(int64_t position) const {
    RunPosition p = locate(position);
    if (p.run == p.block->run_count) return {};
    char32_t const* begin = p.block->runs[p.run]->characters();
    return u32substring(begin, begin + p.offset);
}
