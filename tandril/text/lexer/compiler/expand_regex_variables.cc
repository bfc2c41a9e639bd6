#include "tandril/text/lexer/compiler/expand_regex_variables.h"

#include <cstdlib>
#include <vector>

#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"

namespace {

// Uses met in a text nested deeper than this fail; the text around them
// is still expanded. So a regex using a chain of ten variables expands.
constexpr int max_depth = 9;

RegexProgram const& reference_pattern() {
    static RegexProgram const* const program = [] {
        static RegexProgram compiled;
        static char const pattern[] = "\\{\\{([A-Za-z_][A-Za-z_0-9]*)\\}\\}";
        if (!compile_regex(compiled, nullptr, pattern, pattern + sizeof pattern - 1)) std::abort();
        return &compiled;
    }();
    return *program;
}

struct expansion {
    variable_map const& variables;
    string_table const& table;
    std::string* out;
    substring* missing_name;
    RegexMatchState state;
    std::vector<regex_span<char>> captures;
    // Bytes appended and uses met, together bounded: uses that fail deep
    // down append nothing but still take time.
    unsigned long work = 0;
    bool overflowed = false;

    bool spend(unsigned long units) {
        work += units;
        if (work > max_expanded_regex_bytes) overflowed = true;
        return !overflowed;
    }

    bool append(substring piece) {
        if (!spend(piece.length())) return false;
        out->append(piece.begin, piece.length());
        return true;
    }

    bool expand(substring text, int depth) {
        bool ok = true;
        char const* at = text.begin;
        regex_span<char> bounds;
        while (regex_search(reference_pattern(), at, text.end, &bounds, &captures, state)) {
            if (!append(substring(at, bounds.start)) || !spend(1)) return false;
            char const* const after = bounds.end;
            substring const name(captures[0].start, captures[0].end);
            uint16_t const name_id = table.find16(name);
            unsigned const found = name_id == string_table::no_id16 ? variables.end().position()
                                                                     : variables.find(name_id);
            if (depth > max_depth) {
                ok = false;
            } else if (found == variables.end().position()) {
                if (missing_name) *missing_name = name;
                if (!append(substring(bounds.start, after))) return false;
                ok = false;
            } else {
                if (!expand(table.string16(variables.at(found).second), depth + 1)) ok = false;
                if (overflowed) return false;
            }
            at = after;
        }
        return append(substring(at, text.end)) && ok;
    }
};

}  // namespace

bool expand_regex_variables(variable_map const& variables, substring text, std::string* out,
                            string_table const& table, substring* missing_name) {
    substring const missing_before = missing_name ? *missing_name : substring();
    expansion run{variables, table, out, missing_name, {}, {}};
    if (run.expand(text, 0)) return true;
    // Too long an expansion fails like a cycle, whatever was missing on the way.
    if (run.overflowed && missing_name) *missing_name = missing_before;
    return false;
}
