// Converting each fetched TextMate grammar (the set
// tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder) from its parsed property list into a syntax definition, as a load
// does once the parse was read ahead: the rules read and checked, then made
// into contexts, into a fresh compile string table. Reports the median and
// the 90th percentile; skipped without the fetched folder.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/tandril/text/lexer/per_grammar_benchmarks.h"
#include "bench/tandril/text/lexer/timed_runs.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/read_tmlanguage.h"

namespace {

using namespace installed_grammars;

void convert_grammar(benchmark::State& state, std::string const& language) {
    if (!grammars_fetched(state)) return;
    init_core();
    register_plist_keys();
    std::string const path = grammar_path(language);
    std::string text = file_text(grammar_dir() / (language + ".tmLanguage"));
    parsed_plist parsed;
    init_plist_key_table(&parsed.keys);
    parsed.root = parse_plist_xml(substring(path), text.data(), &parsed.keys);
    // The last pass's definition and table are freed before the clock starts.
    std::optional<parse_result<SyntaxDefinition>> converted;
    std::optional<string_table> names;
    bool accepted = true;
    time_each_iteration(
        state,
        [&] {
            if (converted) accepted = accepted && converted->ok();
            converted.reset();
            names.emplace();
            make_compile_string_table(&*names);
        },
        [&] { converted.emplace(read_tmlanguage(nullptr, &*names, substring(path), &parsed)); });
    if (!accepted || !converted->ok()) state.SkipWithError("a grammar is refused");
}

int const registered = register_per_grammar("tmlanguage_conversion", convert_grammar, 50);

}  // namespace
