// The shipped syntaxes as the editor meets them:
//   scan/none, scan/cold, scan/warm: what a start does with the packages'
//     syntaxes (the preferences store and the catalogue read them), with no
//     packages, with the shipped ones and no caches, and with the caches a
//     first start wrote;
//   load_all/cold, load_all/warm: the same, then every syntax compiled, or
//     read back from the cache a first start wrote;
//   shipped_syntax/<language>: lexing real sources of the language, in lines
//     per second: one pass over its samples per iteration, from the start
//     state, the compiled syntax kept. The samples are files of Debian
//     packages (scripts/bench-packages), the shared JSON test data and this
//     repository's history as a diff; a language without any of them
//     installed is left out with that reason.
// Each reports the median and the 90th percentile of its passes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/tandril/text/syntax/shipped_packages_in_memory.h"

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
    {"typescript", "Packages/JavaScript/TypeScript.tmLanguage", {"/usr/share/nodejs/@types/color-convert/route.d.ts"}},
    {"html", "Packages/HTML/HTML (Basic).tmLanguage", {"/usr/share/doc/zlib1g-dev/examples/zlib_how.html"}},
    {"rust", "Packages/Rust/Rust.tmLanguage",
     {"/usr/share/cargo/registry/regex-syntax-0.6.27/src/hir/interval.rs",
      "/usr/share/cargo/registry/regex-syntax-0.6.27/src/hir/literal/mod.rs"}},
    {"php", "Packages/PHP/PHP.tmLanguage", {"/usr/share/php/Parsedown/Parsedown.php"}},
    {"cmake", "Packages/CMake/CMake.corvane-syntax",
     {"/usr/share/cmake-3.25/Modules/FindProtobuf.cmake", "/usr/share/cmake-3.25/Modules/FindCUDAToolkit.cmake"}},
    {"toml", "Packages/TOML/TOML.corvane-syntax", {"/usr/share/cargo/registry/regex-syntax-0.6.27/Cargo.toml"}},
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

void lex_language(benchmark::State& state, language_samples const& language) {
    std::vector<std::vector<std::u32string>> const files = sample_lines(language);
    if (files.empty()) return state.SkipWithError("no sample installed (make bench installs them)");
    SP<SyntaxHandle> handle = catalogue_test::shipped().syntaxes->get_syntax(language.syntax);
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

// One start over the files: the stores and the catalogue, and with
// `load_all` every syntax compiled (or read back from its cache).
void start_over(catalogue_test::loader& files, bool load_all) {
    MetaInfoStore store(&files);
    SyntaxCatalogue catalogue(&files, nullptr, nullptr);
    if (!load_all) return;
    SyntaxLoader syntaxes(&files, &catalogue);
    for (SyntaxCatalogue::syntax_listing const& listed : catalogue.list_syntaxes()) {
        SP<SyntaxHandle> handle = syntaxes.get_syntax(listed.path);
        lock_guard hold(&handle->lock);
        handle->load();
    }
}

enum class start_kind { none, cold, warm };

void start(benchmark::State& state, start_kind kind, bool load_all) {
    std::map<std::string, test_support::memory_resource_loader::file> first;
    if (kind != start_kind::none) first = catalogue_test::shipped().resources.files;
    if (kind == start_kind::warm) {
        catalogue_test::loader once;
        once.files = first;
        start_over(once, true);
        first = once.files;
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        catalogue_test::loader files;
        files.files = first;
        auto const began = std::chrono::steady_clock::now();
        start_over(files, load_all);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - began;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    report_median_and_tail(state, std::move(seconds));
}

}  // namespace

int main(int argc, char** argv) {
    struct start_case {
        char const* name;
        start_kind kind;
        bool load_all;
    };
    for (start_case const& c : {start_case{"scan/none", start_kind::none, false},
                                start_case{"scan/cold", start_kind::cold, false},
                                start_case{"scan/warm", start_kind::warm, false},
                                start_case{"load_all/cold", start_kind::cold, true},
                                start_case{"load_all/warm", start_kind::warm, true}})
        benchmark::RegisterBenchmark(c.name, start, c.kind, c.load_all)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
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
