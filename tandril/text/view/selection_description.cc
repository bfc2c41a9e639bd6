/*
 * Builds the description from the first case that fits: recorded find matches, a lone caret, a
 * lone non-empty region, and otherwise a count of regions, which also serves an empty selection.
 * Settings are read only for the caret case and can leave it empty. The snippet field is then
 * appended to whatever came out, with a separator only when there is something before it.
 */
#include "tandril/text/view/selection_description.h"

#include <string>

#include "core/settings.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/selection_number.h"

namespace {

// Columns are expanded over at most this many characters before the caret;
// beyond it the character count stands.
constexpr int64_t virtual_column_limit = 16384;
// Sums are offered for a handful of short selections only.
constexpr size_t sum_max_regions = 999;
// An exclusive limit: one region of 128 characters already rules out the sum.
constexpr int64_t sum_max_length = 128;

enum class line_column_form { enabled, compact, disabled };

// A missing setting means enabled. A boolean picks enabled or disabled, and a string other than
// the two tested, or a value of another kind, means disabled.
line_column_form read_line_column_form(settings const& layer) {
    value const* v = layer.get("show_line_column");
    if (!v) return line_column_form::enabled;
    if (v->kind() == vkBOOL) return v->as_bool() ? line_column_form::enabled : line_column_form::disabled;
    if (v->kind() == vkSTRING) {
        if (v->as_string() == "enabled") return line_column_form::enabled;
        if (v->as_string() == "compact") return line_column_form::compact;
    }
    return line_column_form::disabled;
}

// Virtual columns are the default; a setting that is present but not the string "virtual" selects
// plain character counts.
bool counts_virtual_columns(settings const& layer) {
    value const* v = layer.get("selection_description_column_type");
    return !v || (v->kind() == vkSTRING && v->as_string() == "virtual");
}

// Compares ordered ends, so a match selected backwards still equals the one found.
bool same_ends(SelectionRegion const& x, SelectionRegion const& y) {
    return x.begin() == y.begin() && x.end() == y.end();
}

// The position, as in "2 of 5 matches", is given only when the single selected region is one of at
// least two matches; otherwise just the count, "0 matches" included.
std::string find_matches(SelectionSet const& selection, SelectionSet const& found) {
    size_t const n = found.size();
    if (selection.size() == 1 && n >= 2)
        for (size_t i = 0; i < n; ++i)
            if (same_ends(selection[0], found[i]))
                return std::to_string(i + 1) + " of " + std::to_string(n) + " matches";
    if (n == 1) return "1 match";
    return std::to_string(n) + " matches";
}

// column is the number of characters before the caret on its line, so the substring starts at the
// line's beginning. A tab moves to the next multiple of the tab size: with size 4, "ab\tc" counts
// 1, 2, 4, 5.
int64_t virtual_column(TextBuffer const& buffer, int64_t caret, int64_t column) {
    int64_t const tab = buffer.tab_size();
    int64_t result = 0;
    for (char32_t c : buffer.substr({caret - column, caret})) result = c == U'\t' ? (result / tab + 1) * tab : result + 1;
    return result;
}

std::string caret_position(TextBufferView const& view, int64_t caret) {
    settings const& layer = *view.get_settings();
    line_column_form const form = read_line_column_form(layer);
    if (form == line_column_form::disabled) return std::string();
    row_column at = view.buffer->row_col(caret);
    if (counts_virtual_columns(layer) && at.column < virtual_column_limit)
        at.column = virtual_column(*view.buffer, caret, at.column);
    // Rows and columns count from 0 in the buffer and from 1 in the text shown.
    std::string const line = std::to_string(at.row + 1);
    std::string const column = std::to_string(at.column + 1);
    if (form == line_column_form::compact) return line + ", " + column;
    return "Line " + line + ", Column " + column;
}

std::string selected_size(TextBuffer const& buffer, SelectionRegion const& r) {
    std::string result;
    int64_t const breaks = buffer.count_line_breaks(r);
    // One break means two lines, so "ab\ncd" reads "2 lines, 5 characters selected"; without a
    // break the line count is omitted.
    if (breaks > 0) result = std::to_string(breaks + 1) + " lines, ";
    int64_t const n = r.size();
    if (n == 1) return result + "1 character selected";
    return result + std::to_string(n) + " characters selected";
}

// The sum of the regions' numbers when every region holds one.
bool sum_of_numbers(TextBuffer const& buffer, SelectionSet const& selection, double* sum) {
    if (selection.size() < 2 || selection.size() > sum_max_regions) return false;
    double total = 0;
    for (SelectionRegion const& r : selection) {
        if (r.empty() || r.size() >= sum_max_length) return false;
        double number = 0;
        // One region that is not a number ends the attempt, and the caller's sum stays unwritten.
        if (!read_selection_number(buffer.substr_utf8(r), &number)) return false;
        total += number;
    }
    *sum = total;
    return true;
}

std::string regions_count(TextBuffer const& buffer, SelectionSet const& selection) {
    std::string result = std::to_string(selection.size()) + " selection regions";
    double sum = 0;
    if (sum_of_numbers(buffer, selection, &sum)) result += " (sum=" + format_selection_sum(sum) + ")";
    return result;
}

}  // namespace

std::string selection_description(TextBufferView const& view) {
    SelectionSet const& selection = view.selection();
    std::string result;
    auto const& regions = view.view_selection->regions;
    // The presence of the find entry decides, so even an empty set of matches hides the caret
    // position.
    if (auto found = regions.find(region_key_find); found != regions.end())
        result = find_matches(selection, found->second.regions);
    else if (selection.size() == 1 && selection[0].empty())
        result = caret_position(view, selection[0].b);
    else if (selection.size() == 1)
        result = selected_size(*view.buffer, selection[0]);
    else
        result = regions_count(*view.buffer, selection);

    SnippetFields const& fields = view.view_selection->snippet_fields;
    // A lone field is not worth a mention, so the count starts at two.
    if (fields.fields().size() > 1) {
        if (!result.empty()) result += " - ";
        result += "Field " + std::to_string(fields.current() + 1) + " of " + std::to_string(fields.fields().size());
    }
    return result;
}
