// Scope assertions: every token run under the markers must match the
// selector; a run with the same scope as the one before it repeats its
// answer.

#include <algorithm>
#include <vector>

#include "core/string_table.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/services/syntax_test_checks.h"
#include "tandril/text/services/syntax_test_layout.h"

namespace {

std::string_view trimmed_scope(substring scope) {
    std::string_view text(scope.begin, scope.end - scope.begin);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The location points just after the marker run, while the carets underline the selector text
// itself.
void report_faulty_selector(syntax_test_run& run, syntax_test_assertion const& assertion, char const* error) {
    int32_t const width = digit_count(assertion.assertion_line);
    std::string out = test_location(run.path, assertion.assertion_line, assertion.after_run_column);
    out += "\nerror: failed to parse selector\n";
    append_source_line(out, width, assertion.assertion_line, run.file.lines[assertion.assertion_line - 1]);
    append_marker_line(out, width, assertion.text_column, character_count(assertion.text), '^');
    out += error;
    out += '\n';
    run.outcome.messages.push_back(std::move(out));
}

}  // namespace

void check_scope_assertion(syntax_test_run& run, syntax_test_assertion const& assertion) {
    // Declared before the selector compiled with it, so it is destroyed after it.
    string_table atoms;
    char const* error = nullptr;
    CompiledSelector const selector = compile_selector(substring(assertion.text), &atoms, &error);
    if (error) return report_faulty_selector(run, assertion, error);

    TextBuffer& buffer = run.buffer;
    // text_point takes rows and columns from 0, while assertions count from 1.
    int64_t const line_start = buffer.text_point(assertion.tested_line - 1, 0, false);
    int64_t const first = buffer.text_point(assertion.tested_line - 1, assertion.column - 1, false);
    // Just the buffer's end limits the range; a marker run reaching past the tested line goes on
    // into the text after it.
    int64_t const last = std::min<int64_t>(first + assertion.length, buffer.size());
    std::vector<scoped_region> const runs = buffer.extract_tokens_with_scopes(SelectionRegion(first, last));

    // 1-based columns of the tested line.
    auto column = [&](int64_t position) {
        // A token run may begin on an earlier line; its start is then moved to column 1.
        return static_cast<int32_t>(std::max(position, line_start) - line_start + 1);
    };
    // One slot per column up to the last marked one: column 5 with length 3 gives 7 slots, and the
    // tested characters use indexes 4 to 6.
    std::vector<bool> mismatched(assertion.column - 1 + assertion.length, false);
    bool any_mismatch = false;
    bool matched = false;
    ScopeName const* previous = nullptr;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The test for the first run is needed because `previous` starts as null and a run's scope
        // may be null as well; without it the selector would not be asked.
        if (i == 0 || runs[i].scope != previous) matched = selector.match(runs[i].scope);
        previous = runs[i].scope;
        if (matched) continue;
        // Runs can reach beyond the tested range, so just the overlap is marked: a run from 10 to
        // 20 tested from 12 to 15 marks 12, 13 and 14.
        for (int64_t p = std::max(runs[i].region.begin(), first); p < std::min(runs[i].region.end(), last); ++p) {
            mismatched[column(p) - 1] = true;
            any_mismatch = true;
        }
    }
    if (!any_mismatch) return;

    // The assertion line is below the tested line, so its number is at least as wide and both fit
    // the gutter.
    int32_t const width = digit_count(assertion.assertion_line);
    std::string out = test_location(run.path, assertion.tested_line, assertion.column);
    out += "\nerror: scope does not match\n";
    append_source_line(out, width, assertion.tested_line, run.file.lines[assertion.tested_line - 1]);
    append_source_line(out, width, assertion.assertion_line, run.file.lines[assertion.assertion_line - 1]);
    out.append(width, ' ');
    out += " | ";
    std::size_t const marked = std::count(mismatched.begin(), mismatched.end(), true);
    // One past the last mismatch, so no blanks trail the carets. Marks at indexes 2 and 4 of six
    // slots give 5 and print "  ^ ^".
    std::size_t const shown = std::find(mismatched.rbegin(), mismatched.rend(), true).base() - mismatched.begin();
    for (std::size_t i = 0; i < shown; ++i) out += mismatched[i] ? '^' : ' ';
    out += marked == 1 ? " this location did not match\n" : " these locations did not match\n";
    out += "actual:\n";
    // A mismatch comes from a run, so `runs` is not empty here. With runs ending at columns 5 and
    // 9, the padding below is 5 spaces and 1 space.
    int32_t const end_column = column(runs.back().region.end());
    for (scoped_region const& token : runs) {
        int32_t const start = column(token.region.begin());
        int32_t const stop = column(token.region.end());
        // Length 0 gives the gutter and the indent without the space that follows a marker, which
        // the padding supplies instead.
        append_marker_line(out, width, start, 0, '^');
        out.append(stop - start, '^');
        // Padded so that the scopes line up after the last run.
        out.append(end_column - stop + 1, ' ');
        // Interned names end with a space, which the path leaves out.
        if (token.scope) out += trimmed_scope(token.scope->text());
        out += '\n';
    }
    run.outcome.messages.push_back(std::move(out));
}
