// TextMate grammars as users install them (the set that
// tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder, normalised for the converter): each builds, and lexes real
// Debian sources as the reference tokenizer does (vscode-textmate over
// vscode-oniguruma, installed by the same script). A line that differs only
// because this lexer reads \A as the line start and \G as the search start
// is told by running the reference with every anchor allowed. The tests
// skip when the folder is not there.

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

#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path build_dir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
fs::path grammar_dir() { return build_dir() / "textmate-grammars"; }

std::string file_text(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string grammar_path(std::string const& language) { return "Packages/TM/" + language + ".tmLanguage"; }

// Every grammar of the folder in the loader, found by its scope name too.
void add_grammars(compiler_test::compile_files& files) {
    for (auto const& entry : fs::directory_iterator(grammar_dir())) {
        if (entry.path().extension() != ".tmLanguage") continue;
        std::string const language = entry.path().stem();
        files.loader.files[grammar_path(language)].bytes = file_text(entry.path());
        std::string const json = file_text(fs::path(entry.path()).replace_extension(".json"));
        size_t const key = json.find("\"scopeName\": \"");
        if (key == std::string::npos) continue;
        size_t const start = key + 14;
        files.scopes.insert({json.substr(start, json.find('"', start) - start), grammar_path(language)});
    }
}

// Builds the grammar at `path` into `syntax`; the failure, empty when it built.
std::string build(compiler_test::compile_files& files, std::string const& path, CompiledSyntax* syntax) {
    auto resolved = files.compile(path);
    if (!resolved.ok()) return "compile: " + resolved.error().message;
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(resolved.value(), files.table, &arena, path);
    if (!linked.ok()) return "link: " + linked.error().message;
    auto built = compile_syntax_patterns(syntax, linked.value(), path, files.table.string16(resolved.value().scope).str());
    free_linked_contexts(linked.value(), arena);
    return built.ok() ? std::string() : built.error().message;
}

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

// Real sources of each language from Debian packages (scripts/bench-packages
// lists them); the diffs come from this repository's history.
struct sample_set {
    char const* language;
    char const* scope;
    std::vector<char const*> files;
};

std::vector<sample_set> const sample_sets = {
    {"ruby", "source.ruby", {"/usr/lib/ruby/3.1.0/optparse.rb", "/usr/lib/ruby/3.1.0/set.rb", "/usr/lib/ruby/3.1.0/tempfile.rb"}},
    {"perl", "source.perl", {"/usr/share/perl/5.36/Getopt/Long.pm", "/usr/share/perl/5.36/File/Temp.pm"}},
    {"shellscript", "source.shell", {"/usr/lib/git-core/git-sh-setup", "/usr/lib/git-core/git-mergetool--lib"}},
    {"make", "source.makefile", {"/usr/lib/python3.11/config-3.11-x86_64-linux-gnu/Makefile"}},
    {"css", "source.css", {"/usr/share/gitweb/static/gitweb.css", "/usr/share/doc/python3/_static/basic.css"}},
    {"lua", "source.lua", {"/usr/share/lua/5.1/pl/List.lua", "/usr/share/lua/5.1/pl/stringx.lua", "/usr/share/lua/5.1/pl/utils.lua"}},
    {"go", "source.go", {"/usr/share/go-1.19/src/net/http/server.go", "/usr/share/go-1.19/src/fmt/print.go"}},
    {"rust", "source.rust", {"/usr/share/cargo/registry/regex-syntax-0.6.27/src/ast/parse.rs", "/usr/share/cargo/registry/regex-syntax-0.6.27/src/hir/mod.rs"}},
    {"markdown", "text.html.markdown", {"/usr/share/doc/zstd/TESTING.md", "/usr/share/doc/zstd/CODE_OF_CONDUCT.md", "/usr/share/doc/procps/bugs.md"}},
    {"php", "source.php", {"/usr/share/php/Parsedown/Parsedown.php"}},
    {"latex", "text.tex.latex", {"/usr/share/texmf/tex/latex/preview/preview.sty"}},
    {"diff", "source.diff", {"history.diff"}},
};

// Grammars that still agree on fewer lines than the rest, and what their
// differences look like; each must stay below the mark until mended.
struct known_shortfall {
    char const* language;
    char const* reason;
};
known_shortfall const known_shortfalls[] = {
    {"shellscript", "after a command's name the name context stays open where the reference enters its arguments"},
    {"ruby", "block and method parameters lose variable.parameter.function.ruby"},
};

char const* shortfall_reason(std::string const& language) {
    for (known_shortfall const& k : known_shortfalls)
        if (language == k.language) return k.reason;
    return nullptr;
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
    fs::path const history = grammar_dir() / "history.diff";
    if (!fs::exists(history)) {
        test_support::command_output log = test_support::run_command(
            {"git", "-C", test_support::source_dir(), "log", "-p", "-n", "60", "--format=", "--", "tandril/text/lexer"});
        if (log.exit_status == 0) std::ofstream(history, std::ios::binary) << log.out;
    }
    for (sample_set const& set : sample_sets) {
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(set.language);
        CompiledSyntax syntax(path);
        ASSERT_EQ(build(files, path, &syntax), "") << set.language;
        long total = 0, same = 0, anchored = 0;
        double slowest_ms = 0;
        std::string slowest_line;
        // Per difference class: its lines and the first of them.
        std::map<std::string, std::pair<long, std::string>> classes;
        for (char const* name : set.files) {
            fs::path const sample = fs::path(name).is_absolute() ? fs::path(name) : grammar_dir() / name;
            if (!fs::exists(sample)) continue;
            std::vector<std::string> reference[2];
            char const* const modes[] = {"plain", "anchored"};
            for (int m = 0; m < 2; ++m) {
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
        double const agreeing = 100.0 * static_cast<double>(same + anchored) / static_cast<double>(total);
        std::printf("%s: %ld lines, %ld identical, %ld by the anchor rule (%.2f%%); slowest line %.2f ms (%s)\n",
                    set.language, total, same, anchored, agreeing, slowest_ms, slowest_line.c_str());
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
        if (char const* reason = shortfall_reason(set.language))
            EXPECT_LT(agreeing, 98.0) << set.language << " no longer falls short (" << reason << "): drop it from the list";
        else
            EXPECT_GE(agreeing, 98.0) << set.language;
    }
}

}  // namespace
