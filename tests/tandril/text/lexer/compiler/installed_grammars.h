#pragma once
// The TextMate grammars that tests/tandril/text/lexer/textmate_grammars/fetch
// puts into the build folder (normalised for the converter, with the
// reference tokenizer beside them), built as the loader builds them, and the
// real sources of each language that the test and the benchmark lex.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace installed_grammars {

namespace fs = std::filesystem;

// The folder the fetch script fills, beside tests/ and bench/.
inline fs::path build_dir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
inline fs::path grammar_dir() { return build_dir() / "textmate-grammars"; }

inline std::string file_text(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string grammar_path(std::string const& language) { return "Packages/TM/" + language + ".tmLanguage"; }

// A grammar of the folder: its loader path, bytes and scope name (empty
// when its rules name none).
struct installed_grammar {
    std::string path;
    std::string bytes;
    std::string scope;
};

// The folder's grammars, read once: the reference reads its files before it
// times a load, so a cold pass here starts from the bytes too.
inline std::vector<installed_grammar> const& installed_grammar_files() {
    static std::vector<installed_grammar> const grammars = [] {
        std::vector<installed_grammar> out;
        for (auto const& entry : fs::directory_iterator(grammar_dir())) {
            if (entry.path().extension() != ".tmLanguage") continue;
            installed_grammar grammar{grammar_path(entry.path().stem()), file_text(entry.path()), ""};
            std::string const json = file_text(fs::path(entry.path()).replace_extension(".json"));
            size_t const key = json.find("\"scopeName\": \"");
            if (key != std::string::npos) {
                size_t const start = key + 14;
                grammar.scope = json.substr(start, json.find('"', start) - start);
            }
            out.push_back(std::move(grammar));
        }
        return out;
    }();
    return grammars;
}

// Every grammar of the folder in the loader, found by its scope name too.
inline void add_grammars(compiler_test::compile_files& files) {
    for (installed_grammar const& grammar : installed_grammar_files()) {
        files.loader.files[grammar.path].bytes = grammar.bytes;
        if (!grammar.scope.empty()) files.scopes.insert({grammar.scope, grammar.path});
    }
}

// Builds the grammar at `path` into `syntax`; the failure, empty when it built.
inline std::string build(compiler_test::compile_files& files, std::string const& path, CompiledSyntax* syntax) {
    auto resolved = files.compile(path);
    if (!resolved.ok()) return "compile: " + resolved.error().message;
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(&resolved.value(), files.table, &arena, path);
    if (!linked.ok()) return "link: " + linked.error().message;
    auto built = compile_syntax_patterns(syntax, &linked.value(), &arena, path, files.table.string16(resolved.value().scope).str());
    return built.ok() ? std::string() : built.error().message;
}

// Real sources of each language from Debian packages (scripts/bench-packages
// lists them); the diffs and one style sheet are made here.
struct sample_set {
    char const* language;
    char const* scope;
    std::vector<char const*> files;
};

inline std::vector<sample_set> const sample_sets = {
    {"ruby", "source.ruby", {"/usr/lib/ruby/3.1.0/optparse.rb", "/usr/lib/ruby/3.1.0/set.rb", "/usr/lib/ruby/3.1.0/tempfile.rb"}},
    {"perl", "source.perl", {"/usr/share/perl/5.36/Getopt/Long.pm", "/usr/share/perl/5.36/File/Temp.pm"}},
    {"shellscript", "source.shell", {"/usr/lib/git-core/git-sh-setup", "/usr/lib/git-core/git-mergetool--lib"}},
    {"make", "source.makefile", {"/usr/lib/python3.11/config-3.11-x86_64-linux-gnu/Makefile"}},
    {"css", "source.css", {"root.css", "/usr/share/gitweb/static/gitweb.css", "/usr/share/doc/python3/_static/basic.css"}},
    {"lua", "source.lua", {"/usr/share/lua/5.1/pl/List.lua", "/usr/share/lua/5.1/pl/stringx.lua", "/usr/share/lua/5.1/pl/utils.lua"}},
    {"go", "source.go", {"/usr/share/go-1.19/src/net/http/server.go", "/usr/share/go-1.19/src/fmt/print.go"}},
    {"rust", "source.rust", {"/usr/share/cargo/registry/regex-syntax-0.6.27/src/ast/parse.rs", "/usr/share/cargo/registry/regex-syntax-0.6.27/src/hir/mod.rs"}},
    {"markdown", "text.html.markdown", {"/usr/share/doc/zstd/TESTING.md", "/usr/share/doc/zstd/CODE_OF_CONDUCT.md", "/usr/share/doc/procps/bugs.md"}},
    {"php", "source.php", {"/usr/share/php/Parsedown/Parsedown.php"}},
    {"latex", "text.tex.latex", {"/usr/share/texmf/tex/latex/preview/preview.sty"}},
    {"diff", "source.diff", {"history.diff"}},
};

// The samples made here, once: the diff from this repository's history, and
// a style sheet whose first rule opens at the "{" of ":root {".
inline void write_made_samples() {
    fs::path const root = grammar_dir() / "root.css";
    if (!fs::exists(root))
        std::ofstream(root, std::ios::binary) << ":root {\n  --accent: #0af;\n}\n\na[href^=\"http\"] { color: var(--accent); }\n";
    fs::path const history = grammar_dir() / "history.diff";
    if (fs::exists(history)) return;
    test_support::command_output log = test_support::run_command(
        {"git", "-C", test_support::source_dir(), "log", "-p", "-n", "60", "--format=", "--", "tandril/text/lexer"});
    if (log.exit_status == 0) std::ofstream(history, std::ios::binary) << log.out;
}

// The set's samples that are there.
inline std::vector<fs::path> installed_samples(sample_set const& set) {
    std::vector<fs::path> out;
    for (char const* name : set.files) {
        fs::path const sample = fs::path(name).is_absolute() ? fs::path(name) : grammar_dir() / name;
        if (fs::exists(sample)) out.push_back(sample);
    }
    return out;
}

}  // namespace installed_grammars
