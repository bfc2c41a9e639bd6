// Symbol assertions: a symbol of the named kind must start under the first
// at sign with the expected name and the marked text; afterwards every
// symbol no assertion found is reported.

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "tandril/text/services/syntax_test_checks.h"
#include "tandril/text/services/syntax_test_layout.h"

namespace {

// Pairs one of the caller's symbol maps with the specifier that names it in messages.
struct symbol_check {
    syntax_test_symbol_map* map;
    char const* word;
};

// Quotes and escapes a name, giving it the form that an assertion's expected string has.
std::string json_string(std::string const& text) {
    string_buffer out;
    write_json_string(substring(text), &out);
    return out.str();
}

// The expected name from the quoted string after the specifier, when there
// is one; false, with the message, when it does not parse.
bool read_symbol_string(syntax_test_run& run, syntax_test_assertion const& assertion, std::size_t offset,
                        std::string* name, bool* given) {
    std::string const& text = assertion.text;
    substring const rest(text.data() + offset, text.data() + text.size());
    scanner s(rest, "//", "/*", "*/");
    s.advance();
    // Nothing follows the specifier; `given` stays false and the caller expects the marked text as
    // the name.
    if (s.at_end()) return true;
    bool parsed = *s.cur == '"' && parse_string(s, name);
    if (parsed) {
        // Nothing else may follow the closing quote, so `"a" b` is refused.
        s.advance();
        parsed = s.at_end();
    }
    if (parsed) {
        *given = true;
        return true;
    }
    // A byte offset into the assertion text, taken from the scanner's error or else from where it
    // stopped. For `reference x` it is 10, and with the text at column 10 the caret goes to column
    // 20.
    std::size_t const problem = offset + (s.error ? s.error_column : s.cur - rest.begin);
    int32_t const width = digit_count(assertion.assertion_line);
    int32_t const column = assertion.text_column + character_count(std::string_view(text).substr(0, problem));
    std::string out = test_location(run.path, assertion.assertion_line, column);
    out += "\nerror: failed to parse symbol string\n";
    append_source_line(out, width, assertion.assertion_line, run.file.lines[assertion.assertion_line - 1]);
    append_marker_line(out, width, column, 1, '^');
    out += s.error ? s.error : "expected a string starting and ending with \"";
    out += '\n';
    run.outcome.messages.push_back(std::move(out));
    return false;
}

void report_unknown_specifier(syntax_test_run& run, syntax_test_assertion const& assertion, std::string const& word) {
    int32_t const width = digit_count(assertion.assertion_line);
    std::string out = test_location(run.path, assertion.assertion_line, assertion.after_run_column);
    out += "\nerror: unknown symbol specifier `";
    out += word;
    out += "`\n";
    append_source_line(out, width, assertion.assertion_line, run.file.lines[assertion.assertion_line - 1]);
    // Underlines the specifier alone, not a string after it.
    append_marker_line(out, width, assertion.text_column, character_count(word), '^');
    out += "expected one of `none`, `local-definition`, `global-definition`, `definition` or `reference`\n";
    run.outcome.messages.push_back(std::move(out));
}

// Holds what the checks of one assertion share: the tested position, the expected name and the
// marked text. It keeps references to the run and the assertion, so it must not outlive them.
// Symbols are looked up by the exact begin of their region; one that starts earlier and merely
// covers the position is not found.
class symbol_assertion {
public:
    symbol_assertion(syntax_test_run& run, syntax_test_assertion const& assertion, std::string expected,
                     std::string marked)
        : run(run), assertion(assertion), expected(std::move(expected)), marked(std::move(marked)),
          width(digit_count(assertion.assertion_line)) {
        position = run.buffer.text_point(assertion.tested_line - 1, assertion.column - 1, false);
    }

    void must_not_exist(std::vector<symbol_check> const& checks) {
        // One message is enough even when several maps have a symbol here. The loop still goes on,
        // so that each of them is marked and report_unexpected_symbols does not report it again.
        bool reported = false;
        for (symbol_check const& check : checks) {
            auto found = check.map->find(position);
            if (found == check.map->end()) continue;
            found->second.matched = true;
            if (reported) continue;
            reported = true;
            fail_here(" should not exist here\n", check.word);
        }
    }

    void must_exist(symbol_check const& check) {
        auto found = check.map->find(position);
        if (found == check.map->end()) return fail_here(" does not exist here\n", check.word);
        syntax_test_symbol& symbol = found->second;
        // Set before the comparison: a symbol with the wrong name or text gives its own message
        // and must not be reported a second time as unexpected.
        symbol.matched = true;
        if (symbol.name == expected && symbol.text == marked) return;
        // The name is compared first, and the text is reported just when the names agree, so one
        // check gives at most one message.
        if (symbol.name != expected)
            report_difference("\nerror: symbol ", symbol.name, expected, symbol, check.word);
        else
            report_difference("\nerror: symbol before transformation ", symbol.text, marked, symbol, check.word);
    }

private:
    void fail_here(char const* what, char const* word) {
        std::string out = test_location(run.path, assertion.tested_line, assertion.column);
        out += "\nerror: symbol " + symbol_description(expected, word) + what;
        append_lines(out);
        run.outcome.messages.push_back(std::move(out));
    }

    void report_difference(char const* opening, std::string const& found, std::string const& wanted,
                           syntax_test_symbol const& symbol, char const* word) {
        std::string out = test_location(run.path, assertion.tested_line, assertion.column);
        out += opening + symbol_description(found, word) + " does not match expected " +
               symbol_description(wanted, word) + "\n";
        append_lines(out);
        out += "\nactual:\n";
        // The at signs cover the found symbol's own text, whose length may differ from the run in
        // the assertion.
        append_marker_line(out, width, assertion.column, character_count(symbol.text), '@');
        out += word;
        // The name is left out when it equals the marked text, as an assertion may leave it out
        // too.
        if (symbol.name != marked) out += " " + json_string(symbol.name);
        out += '\n';
        if (symbol.name != symbol.text)
            out += "note: the symbol `" + symbol.text + "` was transformed into `" + symbol.name + "`.\n";
        run.outcome.messages.push_back(std::move(out));
    }

    void append_lines(std::string& out) const {
        append_source_line(out, width, assertion.tested_line, run.file.lines[assertion.tested_line - 1]);
        append_source_line(out, width, assertion.assertion_line, run.file.lines[assertion.assertion_line - 1]);
    }

    syntax_test_run& run;
    syntax_test_assertion const& assertion;
    std::string const expected;
    std::string const marked;
    int32_t const width;
    int64_t position = 0;
};

}  // namespace

void check_symbol_assertion(syntax_test_run& run, syntax_test_assertion const& assertion,
                            syntax_test_symbols& symbols) {
    std::string const& text = assertion.text;
    // `definition "foo"` splits into the word `definition` and a string read from offset 11.
    // Without a space the whole text is the word.
    std::size_t const space = text.find(' ');
    std::string const word = text.substr(0, space);
    std::string name;
    bool given = false;
    // A failed parse has already added its message. The return leaves the symbols at this place
    // unmarked.
    if (space != std::string::npos && !read_symbol_string(run, assertion, space + 1, &name, &given)) return;

    symbol_check const list{&symbols.symbol_list, "local-definition"};
    symbol_check const definitions{&symbols.definitions, "global-definition"};
    symbol_check const references{&symbols.references, "reference"};
    std::vector<symbol_check> checks;
    bool const none = word == "none";
    // `definition` adds two checks and both must hold: the symbol has to be in the symbol list and
    // in the global definitions, and each failing check gives its own message.
    if (word == "local-definition" || word == "definition") checks.push_back(list);
    if (word == "global-definition" || word == "definition") checks.push_back(definitions);
    if (word == "reference") checks.push_back(references);
    // `none` adds no check either, so it is told apart from an unknown word. An assertion with no
    // text ends up here with an empty word.
    if (!none && checks.empty()) return report_unknown_specifier(run, assertion, word);

    TextBuffer& buffer = run.buffer;
    int64_t const first = buffer.text_point(assertion.tested_line - 1, assertion.column - 1, false);
    SelectionRegion const marked_region(first, std::min<int64_t>(first + assertion.length, buffer.size()));
    std::string marked = convert_utf32_to_utf8(u32substring(buffer.substr(marked_region)));
    // `given` is separate from the name, so an explicit `""` expects an empty name instead of
    // falling back to the marked text. This copy must be made before `marked` is moved below.
    std::string expected = given ? name : marked;
    symbol_assertion check(run, assertion, std::move(expected), std::move(marked));
    if (none) return check.must_not_exist({list, definitions, references});
    for (symbol_check const& each : checks) check.must_exist(each);
}

// Must run after the symbol assertions, which set `matched`. It does not look at the file's
// partial_symbols, so whether to call it is the caller's decision.
void report_unexpected_symbols(syntax_test_run& run, syntax_test_symbols const& symbols) {
    struct unexpected {
        int64_t begin;
        int order;
        // Points into the caller's maps, which do not change while this runs.
        syntax_test_symbol const* symbol;
        char const* word;
    };
    std::vector<unexpected> found;
    auto gather = [&](syntax_test_symbol_map const& map, int order, char const* word) {
        for (auto const& [begin, symbol] : map)
            if (!symbol.matched) found.push_back({begin, order, &symbol, word});
    };
    gather(symbols.symbol_list, 0, "local-definition");
    gather(symbols.references, 1, "reference");
    gather(symbols.definitions, 2, "global-definition");
    // Merges the three maps into the order of the text. At the same position `order` decides: a
    // symbol at 40 in both the symbol list and the definitions is reported first as
    // local-definition, then as global-definition.
    std::sort(found.begin(), found.end(), [](unexpected const& x, unexpected const& y) {
        return std::tie(x.begin, x.order) < std::tie(y.begin, y.order);
    });
    for (unexpected const& each : found) {
        // Each symbol left over counts as one more assertion, matching its one message.
        ++run.outcome.assertion_count;
        row_column const at = run.buffer.row_col(each.begin);
        // Rows and columns become 1-based here, for the location and for indexing the file's
        // lines.
        int32_t const line = static_cast<int32_t>(at.row + 1);
        int32_t const column = static_cast<int32_t>(at.column + 1);
        int32_t const width = digit_count(line);
        std::string out = test_location(run.path, line, column);
        out += "\nerror: unexpected symbol " + symbol_description(each.symbol->name, each.word) + " found\n";
        out += "note: all symbols must be matched unless `partial-symbols` is specified\n";
        append_source_line(out, width, line, run.file.lines[line - 1]);
        append_marker_line(out, width, column, character_count(each.symbol->text), '@');
        out += "this `";
        out += each.word;
        out += "` is not tested for\n";
        run.outcome.messages.push_back(std::move(out));
    }
}
