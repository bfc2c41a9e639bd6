// Lexing real sources of each language with the shipped syntax for it, as
// the editor loads it from the packages, in lines per second: one pass over
// the language's samples per iteration, from the start state, the compiled
// syntax kept. Each reports the median and the 90th percentile of its
// passes. The samples are files of Debian packages (scripts/bench-packages),
// the shared JSON test data and this repository's history as a diff; a
// language without any of them installed is left out with that reason.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace {

namespace fs = std::filesystem;

struct language_samples {
    char const* name;
    char const* syntax;
    std::vector<std::string> files;  // relative: below the source folder
};

std::vector<language_samples> const languages = {
    {"c", "Packages/C++/C.tmLanguage", {"/usr/include/stdio.h", "/usr/include/string.h", "/usr/include/stdlib.h"}},
    {"c++", "Packages/C++/C++.tmLanguage", {"/usr/include/c++/12/bits/stl_vector.h", "/usr/include/c++/12/bits/stl_algo.h"}},
    {"python", "Packages/Python/Python.tmLanguage", {"/usr/lib/python3.11/argparse.py", "/usr/lib/python3.11/json/decoder.py"}},
    {"shell", "Packages/ShellScript/Shell-Unix-Bash.tmLanguage", {"/usr/lib/git-core/git-sh-setup", "/usr/lib/git-core/git-mergetool--lib"}},
    {"markdown", "Packages/Markdown/Markdown.tmLanguage", {"/usr/share/doc/zstd/TESTING.md", "/usr/share/doc/zstd/CODE_OF_CONDUCT.md"}},
    {"json", "Packages/JSON/JSON.corvane-syntax", {"../shared/testdata/json/nativejson/citm_catalog.json"}},
    {"go", "Packages/Go/Go.tmLanguage", {"/usr/share/go-1.19/src/fmt/print.go", "/usr/share/go-1.19/src/net/http/server.go"}},
    {"ruby", "Packages/Ruby/Ruby.tmLanguage", {"/usr/lib/ruby/3.1.0/optparse.rb", "/usr/lib/ruby/3.1.0/set.rb"}},
    {"perl", "Packages/Perl/Perl.tmLanguage", {"/usr/share/perl/5.36/Getopt/Long.pm", "/usr/share/perl/5.36/File/Temp.pm"}},
    {"lua", "Packages/Lua/Lua.tmLanguage", {"/usr/share/lua/5.1/pl/List.lua", "/usr/share/lua/5.1/pl/utils.lua"}},
    {"css", "Packages/CSS/CSS.tmLanguage", {"/usr/share/gitweb/static/gitweb.css", "/usr/share/doc/python3/_static/basic.css"}},
    {"makefile", "Packages/Makefile/Makefile.tmLanguage", {"/usr/lib/python3.11/config-3.11-x86_64-linux-gnu/Makefile"}},
    {"xml", "Packages/XML/XML.tmLanguage", {"/usr/share/mime/packages/freedesktop.org.xml"}},
    {"javascript", "Packages/JavaScript/JavaScript.tmLanguage", {"/usr/share/nodejs/color-convert/conversions.js"}},
    {"diff", "Packages/Diff/Diff.tmLanguage", {}},
};

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::u32string> lines_of(std::string const& text) {
    std::vector<std::u32string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(convert_utf8_to_utf32(line + "\n"));
    return lines;
}

// The samples' lines, file by file; the diff is this repository's history.
std::vector<std::vector<std::u32string>> sample_lines(language_samples const& language) {
    std::vector<std::vector<std::u32string>> out;
    for (std::string const& name : language.files) {
        fs::path const path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(test_support::source_dir()) / name;
        if (fs::exists(path)) out.push_back(lines_of(read_file(path)));
    }
    if (language.files.empty()) {
        test_support::command_output log = test_support::run_command(
            {"git", "-C", test_support::source_dir(), "log", "-p", "-n", "60", "--format=", "--", "tandril/text/lexer"});
        if (log.exit_status == 0 && !log.out.empty()) out.push_back(lines_of(log.out));
    }
    return out;
}

// Every file of the shipped packages in memory, as the program mounts them,
// with the catalogue and the loader over them.
struct shipped_packages {
    shipped_packages() {
        fs::path const root = fs::path(test_support::source_dir()) / "packages";
        for (auto const& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                resources.files["Packages/" + fs::relative(entry.path(), root).generic_string()] = {
                    read_file(entry.path()), 1};
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }
    // The loader goes first and so last: the others unregister from it.
    catalogue_test::loader resources;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
};

shipped_packages& shipped() {
    static shipped_packages loaded;
    return loaded;
}

void lex_language(benchmark::State& state, language_samples const& language) {
    std::vector<std::vector<std::u32string>> const files = sample_lines(language);
    if (files.empty()) return state.SkipWithError("no sample installed (make bench installs them)");
    SP<SyntaxHandle> handle = shipped().syntaxes->get_syntax(language.syntax);
    lock_guard hold(&handle->lock);
    handle->load();
    if (handle->is_fallback()) return state.SkipWithError("the syntax does not load");
    CompiledSyntax& syntax = *handle->compiled();
    size_t line_count = 0;
    for (auto const& file : files) line_count += file.size();
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    time_each_iteration(state, [&] {
        for (auto const& file : files) {
            lexer_context context = syntax.main_context;
            int64_t position = 0;
            for (std::u32string const& line : file) {
                tokens.clear();
                context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, position,
                                   &branches, nullptr);
                position += static_cast<int64_t>(line.size());
            }
        }
        benchmark::DoNotOptimize(tokens.data());
    });
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(line_count), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv) {
    for (language_samples const& language : languages)
        benchmark::RegisterBenchmark(("shipped_syntax/" + std::string(language.name)).c_str(), lex_language, language)
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
