// TextMate grammars as users install them (the set that
// tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder, normalised for the converter): each builds, and lexes real
// Debian sources as the reference tokenizer does (vscode-textmate over
// vscode-oniguruma, installed by the same script). A line that differs only
// because this lexer reads \A as the line start is told by running the
// reference with every anchor allowed. A line that differs only because the
// rewrite of begin/while rules into begin/end rules changes what the
// reference makes of them (its end matching empty where its begin just did
// ends the reference's line in the rule's scope) is told by running the
// reference on the grammar as written. The tests skip when the folder is
// not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

namespace {

using namespace installed_grammars;

// The editor loads syntaxes with its task pool running, and so do these
// tests: a load checks its regexes beside building its scopes.
class task_pool_environment : public testing::Environment {
public:
    void SetUp() override {
        if (!global_task_pool()) {
            ASSERT_TRUE(init_task_pool());
        }
    }
};
testing::Environment* const pool_ready = testing::AddGlobalTestEnvironment(new task_pool_environment);

TEST(installed_grammars, every_grammar_of_the_set_builds) {
    if (!fs::exists(grammar_dir() / "LICENSE"))
        GTEST_SKIP() << "no " << grammar_dir() << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    int built = 0;
    for (auto const& entry : fs::directory_iterator(grammar_dir())) {
        if (entry.path().extension() != ".tmLanguage") continue;
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(entry.path().stem());
        CompiledSyntax syntax(path);
        EXPECT_EQ(build(files, path, &syntax), "") << entry.path().filename();
        ++built;
    }
    EXPECT_GT(built, 0);
}

TEST(installed_grammars, a_regex_no_engine_takes_fails_the_syntax_with_its_text) {
    init_core();
    register_plist_keys();
    compiler_test::compile_files files;
    std::string const path = "Packages/G/g.tmLanguage";
    files.loader.files[path].bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>name</key><string>G</string><key>scopeName</key><string>source.g</string>"
        "<key>patterns</key><array><dict><key>match</key><string>a</string></dict>"
        "<dict><key>match</key><string>(?&lt;!(a)+)c</string></dict></array></dict></plist>\n";
    CompiledSyntax syntax(path);
    EXPECT_EQ(build(files, path, &syntax), "Error in regex: invalid pattern in look-behind in regex (?<!(a)+)c");
}

// Regexes neither engine takes in several rules, checked all at once: the
// one reported is the first the load meets, in the main rule's order before
// the repository's.
TEST(installed_grammars, the_first_refused_regex_of_the_load_is_the_one_reported) {
    init_core();
    register_plist_keys();
    auto rule = [](std::string const& regex) {
        return "<dict><key>match</key><string>" + regex + "</string></dict>";
    };
    compiler_test::compile_files files;
    std::string const path = "Packages/G/g.tmLanguage";
    std::string repository;
    for (int i = 0; i < 40; ++i)
        repository += "<key>r" + std::to_string(i) + "</key>" + rule("(?&lt;!(r" + std::to_string(i) + ")+)x");
    std::string main;
    for (int i = 0; i < 40; ++i) main += rule("m" + std::to_string(i) + "(?&gt;y)");
    files.loader.files[path].bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>name</key><string>G</string><key>scopeName</key><string>source.g</string>"
        "<key>patterns</key><array>" + main + rule("(?&lt;!(b)+)c") + rule("(?&lt;!(a)+)c") +
        "</array><key>repository</key><dict>" + repository + "</dict></dict></plist>\n";
    CompiledSyntax syntax(path);
    EXPECT_EQ(build(files, path, &syntax), "Error in regex: invalid pattern in look-behind in regex (?<!(b)+)c");
}

// "count:scopes" runs joined by tabs, as the reference prints a line.
std::string runs_text(std::vector<LexedToken> const& tokens, size_t first, size_t characters) {
    std::vector<std::pair<size_t, std::string>> runs;
    size_t written = 0;
    for (size_t i = first; i < tokens.size() && written < characters; ++i) {
        size_t const count = std::min(tokens[i].characters.length(), characters - written);
        written += count;
        std::string scope = tokens[i].scope ? tokens[i].scope->text().str() : std::string();
        while (!scope.empty() && scope.back() == ' ') scope.pop_back();
        if (!runs.empty() && runs.back().second == scope) runs.back().first += count;
        else if (count) runs.emplace_back(count, scope);
    }
    std::string out;
    for (auto const& [count, scope] : runs) out += (out.empty() ? "" : "\t") + std::to_string(count) + ":" + scope;
    return out;
}

std::vector<std::string> split_lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The scopes of each character of a runs line.
std::vector<std::string> per_character(std::string const& runs) {
    std::vector<std::string> out;
    std::istringstream in(runs);
    for (std::string run; std::getline(in, run, '\t');) {
        size_t const colon = run.find(':');
        out.insert(out.end(), std::stoul(run.substr(0, colon)), run.substr(colon + 1));
    }
    return out;
}

// The scopes one side has and the other lacks at the first character where
// they differ: "+ours -theirs".
std::string difference_class(std::string const& ours, std::string const& theirs) {
    std::vector<std::string> const a = per_character(ours), b = per_character(theirs);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() || i == b.size()) return "line lengths";
    auto scopes = [](std::string const& path) {
        std::vector<std::string> out;
        std::istringstream in(path);
        for (std::string s; in >> s;) out.push_back(s);
        return out;
    };
    std::vector<std::string> const x = scopes(a[i]), y = scopes(b[i]);
    std::string out;
    for (std::string const& s : x)
        if (std::find(y.begin(), y.end(), s) == y.end()) out += " +" + s;
    for (std::string const& s : y)
        if (std::find(x.begin(), x.end(), s) == x.end()) out += " -" + s;
    return out.empty() ? "scope order" : out.substr(1);
}

TEST(installed_grammars, samples_lex_as_the_reference_tokenizer_does) {
    fs::path const npm = grammar_dir() / "npm";
    if (!fs::exists(npm / "node_modules" / "vscode-textmate"))
        GTEST_SKIP() << "no reference in " << npm << " (tests/tandril/text/lexer/textmate_grammars/fetch installs it)";
    if (!test_support::have_program("node")) GTEST_SKIP() << "no node";
    init_core();
    register_plist_keys();
    fs::path const script = fs::path(test_support::source_dir()) / "tests/tandril/text/lexer/textmate_grammars/reference_tokens.js";
    write_made_samples();
    for (sample_set const& set : sample_sets) {
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(set.language);
        CompiledSyntax syntax(path);
        ASSERT_EQ(build(files, path, &syntax), "") << set.language;
        long total = 0, same = 0, anchored = 0, as_written = 0;
        double slowest_ms = 0;
        std::string slowest_line;
        // Per difference class: its lines and the first of them.
        std::map<std::string, std::pair<long, std::string>> classes;
        for (fs::path const& sample : installed_samples(set)) {
            std::vector<std::string> reference[3];
            char const* const modes[] = {"plain", "anchored", "written"};
            for (int m = 0; m < 3; ++m) {
                test_support::command_output out = test_support::run_command(
                    {"node", script, npm, grammar_dir(), set.scope, sample, modes[m]});
                ASSERT_EQ(out.exit_status, 0) << set.language << " " << sample;
                reference[m] = split_lines(out.out);
            }
            std::vector<std::string> const lines = split_lines(file_text(sample));
            ASSERT_EQ(lines.size(), reference[0].size()) << sample;
            lexer_scratch scratch;
            BranchState branches;
            std::vector<LexedToken> tokens;
            lexer_context context = syntax.main_context;
            int64_t position = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                std::u32string const line = convert_utf8_to_utf32(lines[i] + "\n");
                tokens.clear();
                auto const started = std::chrono::steady_clock::now();
                context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, position,
                                   &branches, nullptr);
                double const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                if (ms > slowest_ms) {
                    slowest_ms = ms;
                    slowest_line = sample.filename().string() + ":" + std::to_string(i + 1);
                }
                position += static_cast<int64_t>(line.size());
                std::string const ours = runs_text(tokens, 0, line.size() - 1);
                ++total;
                if (ours == reference[0][i]) ++same;
                else if (ours == reference[1][i]) ++anchored;
                else if (ours == reference[2][i]) ++as_written;
                else {
                    auto& [count, first] = classes[difference_class(ours, reference[0][i])];
                    if (count++ == 0) first = sample.filename().string() + ":" + std::to_string(i + 1);
                }
            }
        }
        if (total == 0) {
            std::printf("%s: no sample installed\n", set.language);
            continue;
        }
        double const agreeing =
            100.0 * static_cast<double>(same + anchored + as_written) / static_cast<double>(total);
        std::printf("%s: %ld lines, %ld identical, %ld by the anchor rule, %ld as the grammar is written (%.2f%%); "
                    "slowest line %.2f ms (%s)\n",
                    set.language, total, same, anchored, as_written, agreeing, slowest_ms, slowest_line.c_str());
        std::vector<std::pair<long, std::string>> ranked;
        for (auto const& [name, seen] : classes) ranked.emplace_back(seen.first, name + " (first " + seen.second + ")");
        std::sort(ranked.rbegin(), ranked.rend());
        // The commonest classes, each cut to a readable length.
        for (size_t i = 0; i < ranked.size() && i < 8; ++i)
            std::printf("  %ld lines: %s\n", ranked[i].first,
                        ranked[i].second.size() > 200 ? (ranked[i].second.substr(0, 150) + " ..." +
                                                          ranked[i].second.substr(ranked[i].second.rfind(" (first"))).c_str()
                                                       : ranked[i].second.c_str());
        if (ranked.size() > 8) std::printf("  and %zu classes more\n", ranked.size() - 8);
        EXPECT_GE(agreeing, 98.0) << set.language;
    }
}

}  // namespace
