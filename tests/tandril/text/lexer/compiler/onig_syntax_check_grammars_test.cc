// Every distinct regex a load checks, of the fetched grammars and of the
// shipped syntaxes: the load's check never vouches for one that Oniguruma
// refuses. The fetched grammars are skipped when their folder is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>

#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/onig_syntax_check.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

namespace {

using namespace installed_grammars;

// The distinct regexes of every context of the syntax, each built first:
// a load builds only the contexts lexing enters.
void add_regexes(CompiledSyntax const& syntax, std::set<std::string>* regexes) {
    for (auto const& context : syntax.contexts) {
        build_compiled_context(context.get());
        for (regex_list_entry const& entry : context->regexes.deferred_list) regexes->insert(entry.text);
    }
}

// Checks each regex against the library; prints what the own engine
// refuses and how much of it the check vouched for.
void check_regexes(std::string const& name, std::set<std::string> const& regexes) {
    ASSERT_FALSE(regexes.empty()) << name;
    size_t own_refused = 0, vouched = 0;
    for (std::string const& text : regexes) {
        bool const checked = onig_certainly_compiles(substring(text));
        EXPECT_TRUE(!checked || compile_onig_regex(substring(text), 0).ok())
            << name << ": vouched for a regex the library refuses: " << text;
        RegexCompileCache cache;
        if (parse_regex(substring(text), REGEX_REFUSE_ATOMIC, -1, cache).root) continue;
        ++own_refused;
        vouched += checked;
    }
    std::cout << name << ": " << regexes.size() << " regexes, " << own_refused << " the own engine refuses, "
              << vouched << " of them vouched for\n";
}

TEST(onig_syntax_check_grammars, never_vouches_for_a_fetched_grammars_regex_the_library_refuses) {
    if (!fs::exists(grammar_dir() / "LICENSE"))
        GTEST_SKIP() << "no " << grammar_dir() << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    for (auto const& entry : fs::directory_iterator(grammar_dir())) {
        if (entry.path().extension() != ".tmLanguage") continue;
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(entry.path().stem());
        CompiledSyntax syntax(path);
        ASSERT_EQ(build(files, path, &syntax), "") << path;
        std::set<std::string> regexes;
        add_regexes(syntax, &regexes);
        check_regexes(path, regexes);
    }
}

TEST(onig_syntax_check_grammars, never_vouches_for_a_shipped_syntaxs_regex_the_library_refuses) {
    init_core();
    register_plist_keys();
    fs::path const packages = fs::path(test_support::source_dir()) / "packages";
    compiler_test::compile_files files;
    std::vector<std::string> paths;
    std::regex const plist_scope("<key>scopeName</key>\\s*<string>([^<]*)</string>");
    std::regex const yaml_scope("(^|\\n)scope: *([^\\n]*)");
    for (auto const& entry : fs::recursive_directory_iterator(packages)) {
        std::string const extension = entry.path().extension();
        if (extension != ".tmLanguage" && extension != ".corvane-syntax") continue;
        std::string const path = "Packages/" + fs::relative(entry.path(), packages).string();
        std::string const text = file_text(entry.path());
        files.loader.files[path].bytes = text;
        std::smatch scope;
        if (std::regex_search(text, scope, plist_scope)) files.scopes.insert({scope[1].str(), path});
        else if (std::regex_search(text, scope, yaml_scope)) files.scopes.insert({scope[2].str(), path});
        paths.push_back(path);
    }
    ASSERT_FALSE(paths.empty());
    std::set<std::string> regexes;
    for (std::string const& path : paths) {
        CompiledSyntax syntax(path);
        ASSERT_EQ(build(files, path, &syntax), "") << path;
        add_regexes(syntax, &regexes);
    }
    check_regexes("shipped syntaxes", regexes);
}

}  // namespace
