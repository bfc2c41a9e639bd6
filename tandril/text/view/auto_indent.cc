#include "tandril/text/view/auto_indent.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/bracket_search.h"
#include "tandril/text/view/line_helpers.h"

namespace {

// How far the search for an opening bracket reaches back from a line that
// closes more than it opens, and from the line above it.
constexpr int64_t reference_search_limit = 4000;
constexpr int64_t outer_search_limit = 1000;

std::u32string text_of(TextBufferView const& view, int64_t a, int64_t b) { return view.buffer->substr({a, b}); }

std::u32string leading_white_space_of(std::u32string const& line) {
    return std::u32string(line.data(), leading_white_space(line.data(), line.data() + line.size()));
}

bool is_blank(std::u32string const& line) {
    return leading_white_space(line.data(), line.data() + line.size()) == line.data() + line.size();
}

// The previous counting line as [start, end), both 0 when there is none.
SelectionRegion counting_line_above(TextBufferView& view, int64_t s, std::u32string* out) {
    IndentationRules& rules = view.buffer->indentation_rules();
    // Past the first line looked at, each line ends just before the start of
    // the one below it.
    int64_t e = line_end(view, s - 1);
    for (bool first = true; s > 0; first = false) {
        if (!first)
            e = s - 1;
        s = line_begin(view, e);
        std::u32string line = text_of(view, s, e);
        if (is_blank(line) || rules.is_unindented_line(line, view.buffer->scope_name_at(e)))
            continue;
        if (out)
            *out = std::move(line);
        return {s, e};
    }
    if (out)
        out->clear();
    return {0, 0};
}

// The end of the line holding the opening bracket that matches the closing
// one at `closing`.
int64_t opening_line_end(TextBufferView& view, int64_t closing, uint32_t mode, int64_t limit) {
    SelectionRegion const pair = view.buffer->find_enclosing_brackets(closing + 1, mode, limit);
    return line_end(view, pair.begin());
}

// Whether the reference line (ending at `reference_end`) keeps its own
// indentation as the base, though the brackets on it balance or close: not
// when the only reason for its indentation was a one-line indent by the
// counting line above it.
bool keeps_level_after_balance(TextBufferView& view, int64_t reference_end, uint32_t mode, bool primary_only) {
    int64_t const b = line_begin(view, reference_end);
    SelectionRegion const counting = counting_line_above(view, b, nullptr);
    int64_t const c = counting.b;
    if (c == b)
        return true;
    int64_t i = c;
    int64_t low = 0;
    if (view.buffer->bracket_balance({counting.a, c}, mode, &low) < 0)
        i = opening_line_end(view, low, mode, outer_search_limit);
    int64_t const j = line_begin(view, i);
    std::u32string const above = text_of(view, j, i);
    IndentationRules& rules = view.buffer->indentation_rules();
    ScopeName const* scope = view.buffer->scope_name_at(i);
    if (!rules.bracket_indents_next_line(above, scope) || rules.increases_indent(above, scope, primary_only))
        return true;
    int64_t ignored = 0;
    return view.buffer->bracket_balance({j, c}, mode, &ignored) > 0;
}

}  // namespace

int64_t previous_indent_line(TextBufferView& view, int64_t s, bool, std::u32string* out) {
    return counting_line_above(view, s, out).b;
}

std::u32string remove_indent_level(std::u32string indentation, int64_t tab_size) {
    if (!indentation.empty() && indentation.back() == '\t') {
        indentation.pop_back();
        return indentation;
    }
    int64_t const most = tab_size < 2 ? 1 : tab_size;
    for (int64_t removed = 0; removed < most && !indentation.empty() && indentation.back() == ' '; ++removed)
        indentation.pop_back();
    return indentation;
}

std::u32string line_indentation_text(TextBufferView const& view, int64_t point) {
    return leading_white_space_of(text_of(view, line_begin(view, point), line_end(view, point)));
}

std::u32string auto_indent_for(TextBufferView& view, int64_t a, bool primary_only) {
    int64_t const c = line_begin(view, a);
    int64_t const d = line_end(view, a);
    return auto_indent_for_line(view, c, d, text_of(view, c, d), primary_only);
}

std::u32string auto_indent_for_line(TextBufferView& view, int64_t c, int64_t d, std::u32string const& current,
                                    bool primary_only) {
    TextBuffer& buffer = *view.buffer;
    IndentationRules& rules = buffer.indentation_rules();
    std::u32string const own = leading_white_space_of(current);

    std::u32string prev;
    SelectionRegion const counting = counting_line_above(view, c, &prev);
    int64_t const e = counting.b;
    ScopeName const* current_scope = buffer.scope_name_at(d);
    if (e == c || rules.preserves_indent(current_scope))
        return own;

    uint32_t const mode = (rules.indents_parens(current_scope) ? bracket_parentheses : 0u) |
                          (rules.indents_square_brackets(current_scope) ? bracket_square : 0u);
    std::u32string ref = prev;
    int64_t reference_end = e;
    int64_t pos = 0;
    int32_t const v = buffer.bracket_balance({counting.a, e}, mode, &pos);
    if (v < 0) {
        reference_end = opening_line_end(view, pos, mode, reference_search_limit);
        ref = text_of(view, line_begin(view, reference_end), reference_end);
    }

    if (!is_blank(current) && rules.is_unindented_line(current, buffer.scope_name_at(c)))
        return own;

    std::u32string result = leading_white_space_of(ref);
    bool const inc = rules.increases_indent(prev, buffer.scope_name_at(e), primary_only);
    bool const dec = rules.decreases_indent(current, current_scope, primary_only);
    bool const brk = rules.bracket_indents_next_line(ref, buffer.scope_name_at(reference_end));
    int64_t const tab_size = buffer.tab_size();
    // The level test walks further up the text, so it runs only when nothing
    // else already decides the level.
    if (!inc && v <= 0 && !brk && !keeps_level_after_balance(view, reference_end, mode, primary_only))
        result = remove_indent_level(std::move(result), tab_size);
    if (inc && !dec) {
        result += U'\t';
    } else if (dec && !inc) {
        result = remove_indent_level(std::move(result), tab_size);
    } else if (!dec && (v > 0 || brk) && !rules.disables_indent_next_line(current, current_scope) &&
               buffer.smart_indent()) {
        if (v > 0 && buffer.indent_to_bracket()) {
            int64_t const column = pos - line_begin(view, reference_end) + 1;
            while (static_cast<int64_t>(result.size()) < column)
                result += U' ';
        } else {
            result += U'\t';
        }
    }
    return result;
}
