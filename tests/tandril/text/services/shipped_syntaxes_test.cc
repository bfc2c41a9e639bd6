// The syntaxes of the shipped packages: each is catalogued, compiled and
// cached without a message, passes the syntax tests beside it, whose comment
// marker its preferences define, owns the extensions it lists, and lexes the
// shared samples of its language without an "invalid" scope; each vendored
// grammar has its licence and upstream in its folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

namespace fs = std::filesystem;
using syntax_test_testing::packages;

// The tests that compile or lex mount the packages folder in memory, so the caches the loader
// writes land in that file map and not in the source tree. `load` compiles a syntax through a
// loader, and `invalid_lines` runs the result over a sample, carrying the lexer's state from line
// to line. The licence tests work on real folders instead. Helpers that gather problems return
// lists, which are joined and compared with an empty string so that a failure prints every entry.
fs::path shipped_root() { return fs::path(test_support::source_dir()) / "packages"; }

// This lies outside the source tree and may be absent, in which case the test that reads it is
// skipped.
fs::path samples_root() {
    return fs::path(test_support::source_dir()) / "../shared/testdata/vscode-textmate/test-cases/themes/tests";
}

// Main-thread work posted by the loads (their messages) runs before the
// log is read.
void drain() {
    bool ran = false;
    // Posted after the waiting messages, so that once it has run they have run too.
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    // A fatal failure here leaves `drain` only; the test that called it goes on.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
}

std::vector<std::string> syntax_paths(packages& shipped) {
    std::vector<std::string> out;
    // Both conditions are needed: a file with a syntax's name outside `Packages/` is not a shipped
    // one.
    for (auto const& [path, entry] : shipped.resources.files)
        if (path.starts_with("Packages/") && SyntaxLoader::is_syntax_file(path)) out.push_back(path);
    return out;
}

// The log less the stores' notes that they read summaries.
std::vector<std::string> messages(test_support::log_lines& log) {
    std::vector<std::string> out;
    // Only these two exact lines are dropped; a line that merely contains one of them is kept and
    // fails the test that reads the log.
    for (std::string const& line : log.lines)
        if (line != "generating syntax summary" && line != "generating meta info summary") out.push_back(line);
    return out;
}

// Every line ends in a newline and an empty list gives an empty string, so comparing with `""`
// asks for no lines and shows all of them when there are some.
std::string joined(std::vector<std::string> const& lines) {
    std::string out;
    for (std::string const& line : lines) out += line + "\n";
    return out;
}

// Compiles the handle's syntax, which the loader keeps; null when it fell
// back to plain text.
CompiledSyntax* load(SyntaxLoader& loader, std::string const& path) {
    // Declared before the lock guard and so destroyed after it: the handle's lock is released
    // while the handle is still held.
    SP<SyntaxHandle> handle = loader.get_syntax(path);
    lock_guard hold(&handle->lock);
    handle->load();
    // Read while the lock is held. The handle is let go on return, so the pointer relies on the
    // loader keeping the syntax and must not be used once that loader is gone.
    return handle->is_fallback() ? nullptr : handle->compiled();
}

TEST(shipped_syntaxes, each_loads_compiles_and_caches_without_a_message) {
    // What earlier tests left to say is said before the log starts.
    drain();
    test_support::log_lines log;
    // Made after the log starts, so that messages from mounting the packages and building the
    // stores count as well.
    packages shipped(shipped_root());
    std::vector<std::string> const paths = syntax_paths(shipped);
    ASSERT_FALSE(paths.empty());
    for (std::string const& path : paths) {
        CompiledSyntax const* compiled = load(*shipped.syntaxes, path);
        // The reasons for a failed load may still be waiting on the main queue; running it puts
        // them in the log that the next line prints.
        if (!compiled) drain();
        ASSERT_NE(compiled, nullptr) << path << "\n" << joined(messages(log));
        // Zero shows that the syntax was compiled from its source, without which the cache check
        // below would prove little.
        EXPECT_EQ(compiled->from_cache, 0) << path;
        EXPECT_TRUE(shipped.resources.files.count(compiled_cache_path(path))) << path << " wrote no cache";
    }
    // A new loader reads each from its cache.
    SyntaxLoader again(&shipped.resources, shipped.catalogue.get());
    // `again` shares the resources and the catalogue with the first loader but none of its loaded
    // syntaxes, so it has to go to the files written above.
    for (std::string const& path : paths) {
        CompiledSyntax const* cached = load(again, path);
        ASSERT_NE(cached, nullptr) << path;
        EXPECT_EQ(cached->from_cache, 1) << path;
    }
    // The messages are posted to the main queue, so reading the log without this could miss the
    // latest ones.
    drain();
    EXPECT_EQ(joined(messages(log)), "");
}

// The path a syntax test names on its first line.
std::string tested_syntax(std::string const& bytes) {
    size_t const mark = bytes.find("SYNTAX TEST");
    // The marker has to be on the first line. When the file has no newline `find` gives `npos`,
    // the largest value, so a file of one line passes this check.
    if (mark == std::string::npos || bytes.find('\n') < mark) return {};
    size_t const open = bytes.find('"', mark);
    size_t const close = bytes.find('"', open + 1);
    // For `// SYNTAX TEST "P/A"` the quotes are at 15 and 19, and 19 - 15 - 1 = 3 characters are
    // taken. With no quote after the marker `open` is `npos`, the search for `close` wraps round
    // to the start, and `open < close` is false whatever it finds, so the result is empty.
    return open < close && close != std::string::npos ? bytes.substr(open + 1, close - open - 1) : std::string();
}

TEST(shipped_syntaxes, syntax_tests_pass_and_every_visible_syntax_has_one) {
    packages shipped(shipped_root());
    std::set<std::string> tested;
    for (auto const& [path, entry] : shipped.resources.files) {
        if (!fs::path(path).filename().string().starts_with("syntax_test_")) continue;
        syntax_test_result const result = shipped.run(path, entry.bytes);
        // A run that checked nothing would also have no messages, so the count has to be looked at
        // too.
        EXPECT_GT(result.assertion_count, 0) << path;
        EXPECT_EQ(joined(result.messages), "") << path;
        // Added whether or not the run passed, so a failing test is not reported a second time as
        // a missing one.
        tested.insert(tested_syntax(entry.bytes));
    }
    for (SyntaxCatalogue::syntax_listing const& listed : shipped.catalogue->list_syntaxes())
        if (!listed.hidden) {
            // Hidden syntaxes are exempt from needing a test of their own.
            EXPECT_TRUE(tested.count(listed.path)) << listed.path << " has no syntax test";
        }
}

// Syntaxes of texts that have no comments: their tests mark assertions with
// a character the text does not give a meaning.
char const* const without_comments[] = {
    "Packages/Diff/Diff.tmLanguage",
    "Packages/Default/Binary.corvane-syntax",
    "Packages/Default/Find Results.hidden-tmLanguage",
    "Packages/Default/Plain Text with Links.corvane-syntax",
};

// Works on its own copy. Spaces go from both ends and newlines from the back only; tabs stay, and
// text made of spaces alone becomes empty.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

TEST(shipped_syntaxes, each_syntax_tests_comment_marker_is_a_comment_of_its_syntax) {
    packages shipped(shipped_root());
    for (auto const& [path, entry] : shipped.resources.files) {
        if (!fs::path(path).filename().string().starts_with("syntax_test_")) continue;
        std::string const syntax = tested_syntax(entry.bytes);
        // The exceptions are matched by the path the test names, not by the test file's own name.
        if (std::find(std::begin(without_comments), std::end(without_comments), syntax) != std::end(without_comments))
            continue;
        std::string const first = entry.bytes.substr(0, entry.bytes.find('\n'));
        std::string const start = trimmed(first.substr(0, first.find("SYNTAX TEST")));
        std::string const end = trimmed(first.substr(first.rfind('"') + 1));
        auto const listed = shipped.catalogue->describe_syntax(substring(syntax));
        // Fatal, because `listed->scope` is read next. A test whose first line names no syntax
        // also ends up here, with an empty path.
        ASSERT_TRUE(listed) << syntax;
        // The variables are looked up for the syntax's own scope, so another language's comment
        // markers do not count unless the preferences give them to this scope too.
        std::map<std::string, std::string> const variables =
            shipped.store->shell_variables("shellVariables", substring(listed->scope));
        bool found = false;
        // A language can define several comment forms, and the test may use whichever it likes
        // among the plain, `_2` and `_3` pairs.
        for (char const* suffix : {"", "_2", "_3"}) {
            auto const opening = variables.find(std::string("TM_COMMENT_START") + suffix);
            auto const closing = variables.find(std::string("TM_COMMENT_END") + suffix);
            // Start and end must match within the same pair. A pair without an end variable counts
            // as having an empty end, so a line comment matches only a header with nothing after
            // the quoted path.
            found |= opening != variables.end() && trimmed(opening->second) == start &&
                     (closing == variables.end() ? "" : trimmed(closing->second)) == end;
        }
        EXPECT_TRUE(found) << syntax << " has no comment " << start << " " << end;
    }
}

TEST(shipped_syntaxes, the_catalogue_gives_each_syntax_the_extensions_it_lists) {
    packages shipped(shipped_root());
    for (std::string const& path : syntax_paths(shipped)) {
        SyntaxCompileContext context(&shipped.resources, nullptr);
        // A fresh table for each syntax: the extension ids in the compiled header are looked up in
        // the table that was handed to the compiler.
        string_table table;
        make_compile_string_table(&table);
        // Compiling the header alone is enough here, as the extension list is read from it.
        auto header = compile_syntax(&context, &table, path, compile_header_only);
        ASSERT_TRUE(header.ok()) << path << ": " << to_string(header.error());
        for (uint16_t id : header.value().file_extensions) {
            std::string const extension = table.string16(id).str();
            // If two shipped syntaxes listed the same extension, the catalogue could answer with
            // only one of them and this would fail for the other.
            EXPECT_EQ(shipped.catalogue->lookup_extension(extension).str(), path) << extension;
            EXPECT_EQ(shipped.catalogue->syntax_for_file("/tmp/file." + extension).str(), path) << extension;
        }
    }
    // The lookups are followed by the catalogue's own check, whose answer must be an empty string.
    EXPECT_EQ(check_syntax_catalogue(*shipped.catalogue), "");
}

// Whether a scope of the path is an error's ("invalid.illegal..."); a name
// that only mentions the word, as "punctuation.definition.invalid", is not.
bool has_invalid_scope(std::string const& path) {
    // The path is a list of scopes parted by white space, each tested by itself: `source.c
    // invalid.illegal.x` counts, while `source.c invalidated.x` does not, since the word must
    // stand alone or be followed by a dot.
    std::istringstream in(path);
    for (std::string scope; in >> scope;)
        if (scope == "invalid" || scope.starts_with("invalid.")) return true;
    return false;
}

// The lines of `bytes` whose tokens carry an "invalid" scope, as
// "line: text".
std::vector<std::string> invalid_lines(CompiledSyntax& syntax, std::string const& bytes) {
    std::vector<std::string> out;
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    // Lexing starts in the main context; after that, each line begins in the context the line
    // before it returned. Starting every line afresh would lose constructs that span lines, such
    // as block comments.
    lexer_context context = syntax.main_context;
    int64_t position = 0;
    std::istringstream in(bytes);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // `getline` removes the newline, so it is put back before lexing; a last line without one
        // gets one too. A carriage return before the newline stays in the text.
        std::u32string const text = convert_utf8_to_utf32(line + "\n");
        // The vector is reused, and a token left from the line before must not be counted against
        // this one.
        tokens.clear();
        context = lex_line(&scratch, context, text.data(), text.data() + text.size(), &tokens, position, &branches,
                           nullptr);
        // Counted in UTF-32 characters with the newline included: after the line `ab` the next one
        // starts at 3, even if its letters take more bytes in UTF-8.
        position += static_cast<int64_t>(text.size());
        for (LexedToken const& token : tokens) {
            // A token may have no scope, so the pointer is tested before its text is read.
            if (token.scope && has_invalid_scope(token.scope->text().str())) {
                out.push_back(std::to_string(number) + ": " + line + " (" + token.scope->text().str() + ")");
                // One entry per line is enough, and it shows the first offending scope.
                break;
            }
        }
    }
    return out;
}

TEST(shipped_syntaxes, shared_samples_of_the_shipped_languages_lex_without_invalid_scopes) {
    if (!fs::exists(samples_root())) GTEST_SKIP() << "no " << samples_root();
    packages shipped(shipped_root());
    std::set<std::string> languages;
    for (auto const& entry : fs::directory_iterator(samples_root())) {
        std::string const name = entry.path().filename().string();
        // Files ending in `.result` lie beside the samples and are not lexed.
        if (entry.path().extension() == ".result") continue;
        std::string const path = shipped.catalogue->syntax_for_file(substring(entry.path().string())).str();
        // A sample the catalogue gives no syntax, or only plain text, is passed over without a
        // failure; the list at the end catches a language that loses its samples this way.
        if (path.empty() || path == SyntaxCatalogue::plain_text_path) continue;
        CompiledSyntax* syntax = load(*shipped.syntaxes, path);
        ASSERT_NE(syntax, nullptr) << path;
        EXPECT_EQ(joined(invalid_lines(*syntax, tern_test::read_file(entry.path()))), "") << name << " as " << path;
        // Records that at least one sample was lexed with this syntax, which the list below relies
        // on.
        languages.insert(path);
    }
    // The samples reach the languages every programmer meets.
    for (char const* path : {"Packages/C++/C.tmLanguage",
                             "Packages/C++/C++.tmLanguage",
                             "Packages/Python/Python.tmLanguage",
                             "Packages/JSON/JSON.corvane-syntax",
                             "Packages/Markdown/Markdown.tmLanguage",
                             "Packages/ShellScript/Shell-Unix-Bash.tmLanguage",
                             "Packages/Java/Java.tmLanguage",
                             "Packages/Go/Go.tmLanguage",
                             "Packages/JavaScript/JavaScript.tmLanguage",
                             "Packages/JavaScript/TypeScript.tmLanguage",
                             "Packages/JavaScript/TypeScriptReact.tmLanguage",
                             "Packages/CSS/CSS.tmLanguage",
                             "Packages/XML/XML.tmLanguage",
                             "Packages/YAML/YAML.tmLanguage",
                             "Packages/Makefile/Makefile.tmLanguage",
                             "Packages/Diff/Diff.tmLanguage",
                             "Packages/Git Formats/Git Commit.tmLanguage",
                             "Packages/Git Formats/Git Rebase.tmLanguage",
                             "Packages/Lua/Lua.tmLanguage",
                             "Packages/Ruby/Ruby.tmLanguage",
                             "Packages/Perl/Perl.tmLanguage",
                             "Packages/SQL/SQL.tmLanguage",
                             "Packages/Dockerfile/Dockerfile.tmLanguage",
                             "Packages/HTML/HTML (Basic).tmLanguage",
                             "Packages/INI/INI.tmLanguage",
                             "Packages/R/R.tmLanguage",
                             "Packages/PowerShell/PowerShell.tmLanguage",
                             "Packages/Batch File/Batch File.tmLanguage",
                             "Packages/CoffeeScript/CoffeeScript.tmLanguage",
                             "Packages/CSS/Less.tmLanguage",
                             "Packages/CSS/SCSS.corvane-syntax",
                             "Packages/Rust/Rust.tmLanguage",
                             "Packages/PHP/PHP.tmLanguage",
                             "Packages/Swift/Swift.tmLanguage"})
        EXPECT_TRUE(languages.count(path)) << path;
}

// What a vendored grammar (every .tmLanguage: the team writes
// .corvane-syntax) lacks in its folder: a licence text, and an UPSTREAM line
// that names the file and where it came from.
std::vector<std::string> provenance_problems(fs::path const& root) {
    std::vector<std::string> out;
    for (auto const& entry : fs::recursive_directory_iterator(root)) {
        // Files with other extensions are passed over, so a folder without a `.tmLanguage` needs
        // neither a licence nor an `UPSTREAM` file.
        if (entry.path().extension() != ".tmLanguage") continue;
        fs::path const folder = entry.path().parent_path();
        std::string const name = entry.path().filename().string();
        bool licensed = false;
        // Only the grammar's own folder is searched, not its parents, and an empty file does not
        // count. One licence serves all the grammars beside it.
        for (auto const& beside : fs::directory_iterator(folder))
            licensed |= beside.path().filename().string().starts_with("LICENSE") && fs::file_size(beside.path()) > 0;
        if (!licensed) out.push_back(name + ": no licence");
        // A missing `UPSTREAM` is read as empty text, so the grammar is reported below like one
        // whose line is absent.
        std::istringstream upstream(fs::exists(folder / "UPSTREAM") ? tern_test::read_file(folder / "UPSTREAM") : "");
        // The line must start with the full file name, a colon and a space, and go on after that:
        // for `C.tmLanguage`, 12 characters long, a line of 14 says nothing about the origin and
        // is refused.
        bool named = false;
        for (std::string line; std::getline(upstream, line);)
            named |= line.starts_with(name + ": ") && line.size() > name.size() + 2;
        if (!named) out.push_back(name + ": no upstream");
    }
    // Folders are walked in no fixed order, so the list is sorted to give the same text on every
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(shipped_syntaxes, every_vendored_grammar_has_its_licence_and_upstream) {
    EXPECT_EQ(joined(provenance_problems(shipped_root())), "");
}

TEST(shipped_syntaxes, a_grammar_without_licence_or_upstream_is_reported) {
    test_support::temporary_folder made;
    // With an empty path the copies and removals below would act on the current folder.
    ASSERT_FALSE(made.path().empty());
    fs::path const root = made.path();
    // Copied without the recursive option, so only the files directly in the folder come along.
    // The shipped packages themselves are not touched.
    fs::copy(shipped_root() / "Python", root / "Python");
    fs::copy(shipped_root() / "Markdown", root / "Markdown");
    fs::remove(root / "Python" / "LICENSE");
    fs::remove(root / "Markdown" / "UPSTREAM");
    // Removing one `LICENSE` gives two entries, because two grammars share the Python folder. Each
    // folder keeps its other file, so no grammar is reported for both.
    EXPECT_EQ(joined(provenance_problems(root)),
              "Markdown.tmLanguage: no upstream\n"
              "Python.tmLanguage: no licence\n"
              "Regular Expressions (Python).tmLanguage: no licence\n");
}

}  // namespace
