// Compiled syntaxes through their ".rcache" files: a syntax read back is the
// syntax that was compiled, field by field and token by token; a body
// merged into another syntax keeps to its own range; a cache that is stale
// in any of the ways a load can tell, or damaged, is never trusted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/init_core.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/compiled_syntax_cache.h"
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/keep_capture_names_only.h"
#include "tests/tandril/text/lexer/compiler/syntax_dump.h"

namespace {

using compiler_test::dump_syntax;
using compiler_test::lexed_tokens;

// Compiles small syntaxes from an in-memory loader and compares each result with one that has been
// through serialized bytes, either a cache entry the loader holds under Cache/ or a stream filled
// by write_compiled_syntax. dump_syntax compares the fields and lexed_tokens the behaviour; where
// a test does both, the dump comes first, because lexing can add contexts to a syntax. The loader
// and scope table belong to this fixture and last across loads, while load() makes a new compile
// context each time, so files and caches carry over and per-load state does not. from_cache on a
// loaded syntax tells which route it took.
struct cache_files {
    cache_files() {
        // The constructor runs once per test, and once per row in the table tests, so both calls
        // are repeated within one process and must tolerate that.
        init_core();
        register_plist_keys();
    }
    // Only the bytes are assigned, so rewriting an existing path leaves its recorded time as it
    // was. The body starts on the file's third line, after the two header lines added here.
    void yaml(std::string const& path, std::string const& body) {
        loader.files[path].bytes = "%YAML 1.2\n---\n" + body;
    }
    // A failed load records a non-fatal failure and gives back null, so callers assert on the
    // pointer before they use it.
    std::unique_ptr<CompiledSyntax> load(std::string const& path, bool use_cache = true) {
        SyntaxCompileContext context(&loader, &scopes);
        context.use_cache = use_cache;
        auto loaded = load_compiled_syntax(&context, substring(path));
        EXPECT_TRUE(loaded.ok()) << path << ": " << (loaded.ok() ? "" : loaded.error().message);
        return loaded.ok() ? std::move(loaded.value()) : nullptr;
    }
    size_t cache_files_written() const {
        size_t count = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; the bool adds 0 or 1 to the count.
        for (auto const& [path, file] : loader.files) count += path.rfind("Cache/", 0) == 0;
        return count;
    }
    // Tests reach into both members between loads to change files, times and scope entries, which
    // is how they make a cache go out of date.
    test_support::memory_resource_loader loader;
    syntax_scope_table scopes;
};

// Binary mode keeps line endings as they are on disk. A file that cannot be opened yields an empty
// string and no error.
std::string file_text(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// These are keys in the in-memory loader, not places on disk. The fixture bodies spell the second
// path out in their include lines, so changing it here means changing it there too.
char const main_path[] = "Packages/M/m.corvane-syntax";
char const other_path[] = "Packages/B/b.corvane-syntax";

// Syntaxes that between them use every field the body holds.
struct fixture {
    // Shown by SCOPED_TRACE when a row fails.
    char const* what;
    // YAML without its two header lines, which yaml() adds.
    char const* body;
    // Input for the lexer; each row's text has at least one newline, which the test that lexes
    // only a first line relies on.
    char const* text;
};

// Later tests pick rows by position: 0 for merging, 2 for damage, 3 wherever an embed by scope
// name is needed. Inserting a row before these would silently change what those tests cover.
fixture const fixtures[] = {
    {"push, pop, set, captures and meta scopes",
     "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '\"'\n      scope: punct.begin\n      push: string\n"
     "    - match: '(\\w+)(\\()'\n      captures:\n        1: entity.name\n        2: punct.paren\n      set: args\n"
     "  string:\n    - meta_scope: string.quoted\n    - meta_content_scope: inside\n    - match: '\\\\.'\n      scope: constant.escape\n"
     "    - match: '\"'\n      pop: true\n  args:\n    - clear_scopes: 1\n    - meta_scope: meta.args\n"
     "    - match: '\\)'\n      set: main\n    - match: ';;;'\n      pop: 3\n",
     "a \"b\\\"c\" f(x) \"y\n\" g(;;;\n"},
    {"branch points and fail",
     "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '(?=\\w)'\n      branch_point: word\n"
     "      branch: [first, second]\n  first:\n    - match: 'ab'\n      scope: first.ab\n    - match: 'x'\n      fail: word\n"
     "    - match: '\\n'\n      pop: true\n  second:\n    - match: '\\w+'\n      scope: second.word\n      pop: true\n",
     "ab\nax\n"},
    {"an embed with an escape, back-references, Oniguruma-only patterns",
     "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '<<(\\w+)'\n      embed: inner\n"
     "      embed_scope: embedded\n      escape: '\\1>>'\n      escape_captures:\n        0: punct.end\n"
     "    - match: '(?<=q)z'\n      scope: look.behind\n    - match: '(''+)'\n      push: quoted\n"
     "  inner:\n    - match: '\\d+'\n      scope: number\n  quoted:\n    - match: '\\1'\n      pop: true\n"
     "    - match: '.'\n      scope: q.char\n",
     "<<end 12 end>> qz '''a''' \n"},
    {"an include of another file and a scope: embed kept by name",
     "name: M\nscope: source.m\ncontexts:\n  main:\n    - include: Packages/B/b.corvane-syntax#words\n"
     "    - match: '\\['\n      embed: scope:source.b\n      escape: '\\]'\n",
     "hello [1 2] world\n"},
};

// The second file can be entered in two ways: at "words" by an include, and at "main" by an embed
// of source.b. The "nested" context puts b.nested on the scope stack, so finding that name in the
// tokens proves that this file's contexts really ran.
char const other_body[] =
    "name: B\nscope: source.b\ncontexts:\n  main:\n    - match: '\\d'\n      scope: b.digit\n    - match: '\\('\n"
    "      push: nested\n  nested:\n    - meta_scope: b.nested\n    - match: '\\)'\n      pop: true\n"
    "  words:\n    - match: '[a-z]+'\n      scope: b.word\n";

// The first load finds no cache, compiles and writes one; the second load of the same unchanged
// files must then read it.
TEST(compiled_syntax_cache, a_syntax_read_back_is_the_one_compiled) {
    for (fixture const& f : fixtures) {
        SCOPED_TRACE(f.what);
        cache_files files;
        files.yaml(main_path, f.body);
        files.yaml(other_path, other_body);
        // Only the last row refers to source.b; for the others the entry is simply unused.
        files.scopes.insert({"source.b", other_path});
        auto compiled = files.load(main_path);
        ASSERT_TRUE(compiled);
        // Without this check, two syntaxes that both came from a cache could be compared and agree
        // on the same mistake.
        EXPECT_EQ(compiled->from_cache, 0);
        auto cached = files.load(main_path);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->from_cache, 1);
        EXPECT_EQ(dump_syntax(*cached), dump_syntax(*compiled));
        // Lexing may load other files into either; it must not tell them apart.
        EXPECT_EQ(lexed_tokens(*cached, f.text), lexed_tokens(*compiled, f.text));
    }
}


// Contexts are built when first entered, some after lexing made scope paths
// of its own: a syntax written then still holds every context whole.
TEST(compiled_syntax_cache, a_syntax_written_after_lexing_holds_every_context) {
    for (fixture const& f : fixtures) {
        SCOPED_TRACE(f.what);
        cache_files files;
        files.yaml(main_path, f.body);
        files.yaml(other_path, other_body);
        files.scopes.insert({"source.b", other_path});
        // Both loads bypass the cache and start out equal. One is then lexed and written, while
        // the other never goes through the writer and so gives an independent expected result.
        auto lexed = files.load(main_path, false);
        auto whole = files.load(main_path, false);
        ASSERT_TRUE(lexed && whole);
        // Takes the first line with its newline: for "ab\nax\n" the newline is at 2, so three
        // characters are kept. Stopping there matters, since contexts first entered on a later
        // line can still be unbuilt when the syntax is written.
        std::string const first_line = std::string(f.text).substr(0, std::string(f.text).find('\n') + 1);
        lexed_tokens(*lexed, first_line);
        binary_output_stream out;
        write_compiled_syntax(out, *lexed);
        CompiledSyntax read(main_path);
        // The input stream is given the output stream's own pointers, so the output must stay
        // alive and unwritten while reading goes on.
        binary_input_stream in(out.begin, out.end);
        // The empty last argument reads the body as a syntax of its own; the merging test passes a
        // path there, which then prefixes the merged names.
        CompiledSyntaxReader reader(&in, &read, "");
        ASSERT_TRUE(read_compiled_syntax(reader));
        // The dump covers contexts that lexing has not entered, so the reference must have all of
        // them built before the two are compared.
        build_all_contexts(*whole);
        EXPECT_EQ(dump_syntax(read), dump_syntax(*whole));
        EXPECT_EQ(lexed_tokens(read, f.text), lexed_tokens(*whole, f.text));
    }
}

// The same round trip as for the small fixtures, on full grammars from the shared test data. A
// machine without that data or without python3 skips the test instead of failing it.
TEST(compiled_syntax_cache, converted_grammars_read_back_as_compiled) {
    std::string const dir = test_support::shared_testdata_dir() + "/textmate";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no " << dir;
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    struct grammar {
        char const* file;
        // The loader path ends in .tmLanguage in each row, even where the file on disk is a
        // .plist.
        char const* path;
        char const* sample;
    } const grammars[] = {
        {"python/Python.tmLanguage", "Packages/Python/Python.tmLanguage",
         "import os\n\nclass A(B):\n    \"\"\"Doc.\"\"\"\n    def f(self, x=1, *a, **k):\n        return f'{x!r:>4}' + r'\\d' # c\n"},
        {"c/C.plist", "Packages/C/C.tmLanguage", "#include <stdio.h>\nint main(void) { return printf(\"%d\\n\", 0x1f); }\n"},
        {"javascript/JavaScript.plist", "Packages/JS/JavaScript.tmLanguage",
         "const re = /a+b/g; function f(x) { return `t${x}`; } // c\n"},
    };
    for (grammar const& g : grammars) {
        SCOPED_TRACE(g.file);
        cache_files files;
        // The grammar is first passed through a Python script, and what the script prints is what
        // gets compiled, not the file as it stands on disk.
        files.loader.files[g.path].bytes =
            test_support::run_python(keep_capture_names_only, file_text(dir + "/" + g.file));
        // The context is made by hand here because load() would record a test failure for a
        // refused grammar, and in this test a refusal only skips the row.
        SyntaxCompileContext context(&files.loader, &files.scopes);
        auto first = load_compiled_syntax(&context, substring(g.path));
        if (!first.ok()) {
            // What the converter refuses is its own tests' concern.
            std::printf("skipped %s: %s\n", g.file, first.error().message.c_str());
            continue;
        }
        std::unique_ptr<CompiledSyntax> compiled = std::move(first.value());
        // This load may use load(): the grammar has compiled once already, so an error now is a
        // real failure.
        auto cached = files.load(g.path);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->from_cache, 1);
        EXPECT_EQ(dump_syntax(*cached), dump_syntax(*compiled));
        EXPECT_EQ(lexed_tokens(*cached, g.sample), lexed_tokens(*compiled, g.sample));
    }
}

// The syntax's own part: what lexing loaded into it stays out of its body.
TEST(compiled_syntax_cache, a_syntax_writes_only_its_own_part) {
    cache_files files;
    files.yaml(main_path,
               "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '\\['\n      embed: scope:source.b\n"
               "      escape: '\\]'\n    - match: '\\{'\n      embed: Packages/C/c.corvane-syntax\n      escape: '\\}'\n");
    files.yaml(other_path, other_body);
    files.yaml("Packages/C/c.corvane-syntax", "name: C\nscope: source.c\ncontexts:\n  main:\n    - match: 'c'\n      scope: c.c\n");
    files.scopes.insert({"source.b", other_path});
    auto fresh = files.load(main_path, false);
    ASSERT_TRUE(fresh);
    // This syntax is never lexed, so its dump and its context count describe the main file alone,
    // before any reference has been resolved.
    std::string const before = dump_syntax(*fresh);
    size_t const own = fresh->contexts.size();

    auto grown = files.load(main_path, false);
    ASSERT_TRUE(grown);
    // Lexing calls this when it meets an embed that is still only a name. An empty result means
    // the reference was loaded and bound; a value is the error. The lambda holds the fixture by
    // reference, which works because the fixture is declared before the syntax and outlives it.
    grown->load_reference = [&](CompiledSyntax& syntax, CompiledPattern& pattern) {
        SyntaxCompileContext context(&files.loader, &files.scopes);
        EXPECT_FALSE(load_syntax_reference(&context, &syntax, &pattern).has_value());
    };
    // "[" enters source.b by scope, "(" pushes its nested context, and "]" escapes back to main;
    // "{" then enters the third file by path, where "c" matches. One line thus loads both kinds of
    // reference.
    std::string const tokens = lexed_tokens(*grown, "[1(2)] {c}\n");
    EXPECT_NE(tokens.find("b.nested"), std::string::npos) << tokens;
    EXPECT_NE(tokens.find("c.c"), std::string::npos) << tokens;
    // Had lexing added nothing, the size check on the syntax read back would pass without proving
    // anything.
    ASSERT_GT(grown->contexts.size(), own);

    binary_output_stream out;
    write_compiled_syntax(out, *grown);
    CompiledSyntax read(main_path);
    binary_input_stream in(out.begin, out.end);
    CompiledSyntaxReader reader(&in, &read, "");
    ASSERT_TRUE(read_compiled_syntax(reader));
    // The expected size is the one from before lexing, not that of the grown syntax that was
    // written.
    EXPECT_EQ(read.contexts.size(), own);
    EXPECT_EQ(dump_syntax(read), before);
}

// Merging one body twice: each copy holds its own range and every target
// stays inside it.
TEST(compiled_syntax_cache, merged_bodies_keep_to_their_ranges) {
    cache_files files;
    // This fixture refers to no other file, so contexts appended to the target can come only from
    // the two merges below.
    files.yaml(main_path, fixtures[0].body);
    files.yaml(other_path, other_body);
    auto target = files.load(main_path, false);
    auto other = files.load(other_path, false);
    ASSERT_TRUE(target && other);
    binary_output_stream out;
    // The body is written once and read twice; each pass opens its own input stream on the same
    // bytes.
    write_compiled_syntax(out, *other);
    size_t const own = target->contexts.size();
    std::vector<std::pair<size_t, size_t>> ranges;
    for (char const* path : {"Packages/X/x.corvane-syntax", "Packages/Y/y.corvane-syntax"}) {
        // Merged contexts are appended, so the size before reading is the index of the first one.
        size_t const first = target->contexts.size();
        binary_input_stream in(out.begin, out.end);
        CompiledSyntaxReader reader(&in, target.get(), path);
        ASSERT_TRUE(read_compiled_syntax(reader));
        ASSERT_TRUE(target->context_index.count(std::string(path) + "__missing_context__"));
        // The placeholder comes last.
        ranges.push_back({first, target->contexts.size() - 1});
    }
    // Nothing but the first copy's placeholder may lie between the two ranges.
    EXPECT_EQ(ranges[0].second + 1, ranges[1].first);
    for (auto [first, end] : ranges) {
        EXPECT_EQ(end - first, other->contexts.size());
        EXPECT_TRUE(target->contexts[first]->has_entry_scope);
        for (size_t i = first; i < end; ++i)
            for (CompiledPattern const& p : target->contexts[i]->patterns)
                for (CompiledContext const* to : p.contexts) {
                    // An index that had not been shifted by the start of its copy would fall below
                    // this range, into the target's own contexts or the earlier copy.
                    EXPECT_GE(static_cast<size_t>(to->index), first);
                    EXPECT_LT(static_cast<size_t>(to->index), end);
                    // The index alone could look right on a context that belongs to some other
                    // syntax, so the pointer itself must be the one the target holds at that
                    // index.
                    EXPECT_EQ(to, target->contexts[static_cast<size_t>(to->index)].get());
                }
    }
    // A newly loaded main syntax is the reference: two merges behind them must leave the target's
    // own contexts as they were.
    EXPECT_EQ(dump_syntax(*target, static_cast<int32_t>(own) - 1), dump_syntax(*files.load(main_path, false)));
}

TEST(compiled_syntax_cache, a_file_loaded_into_a_syntax_is_read_once) {
    cache_files files;
    files.yaml(main_path, fixtures[3].body);
    files.yaml(other_path, other_body);
    files.scopes.insert({"source.b", other_path});
    // Both ways of loading the second file have to recognise that it is already there, so the test
    // runs with the cache and without it.
    for (bool use_cache : {true, false}) {
        SCOPED_TRACE(use_cache);
        auto syntax = files.load(main_path, use_cache);
        ASSERT_TRUE(syntax);
        // The pointer stays good while loading appends contexts, because the syntax holds its
        // contexts through owning pointers and growing that list does not move the context this
        // pattern lives in.
        CompiledPattern* embed = nullptr;
        for (CompiledPattern& p : syntax->contexts[0]->patterns)
            if (p.action == action_embed) embed = &p;
        ASSERT_TRUE(embed);
        size_t counts[2];
        CompiledContext* bound[2];
        for (int i = 0; i < 2; ++i) {
            SyntaxCompileContext context(&files.loader, &files.scopes);
            context.use_cache = use_cache;
            // Dropping the earlier binding makes the second call resolve the name again, as a
            // different pattern with the same reference would.
            embed->contexts.clear();
            EXPECT_FALSE(load_syntax_reference(&context, syntax.get(), embed).has_value());
            counts[i] = syntax->contexts.size();
            ASSERT_EQ(embed->contexts.size(), 1u);
            bound[i] = embed->contexts[0];
            // The second time finds the file in the syntax and reads nothing.
            if (i == 1) {
                EXPECT_LE(context.dependencies.size(), 1u);
            }
        }
        EXPECT_EQ(counts[0], counts[1]);
        EXPECT_EQ(bound[0], bound[1]);
        // A file's contexts are indexed under its path, "#" and their own name. at() throws on an
        // unknown name, which fails the test as well.
        EXPECT_EQ(bound[0]->index, syntax->context_index.at(std::string(other_path) + "#main"));
    }
}

TEST(compiled_syntax_cache, a_failed_reference_binds_the_placeholder) {
    cache_files files;
    files.yaml(main_path, fixtures[3].body);  // source.b is in no scope table
    files.yaml(other_path, other_body);
    // The load succeeds although source.b cannot be found, because the embed is kept as a name and
    // looked up only when lexing enters it.
    auto syntax = files.load(main_path);
    ASSERT_TRUE(syntax);
    std::vector<std::string> errors;
    syntax->load_reference = [&](CompiledSyntax& s, CompiledPattern& pattern) {
        SyntaxCompileContext context(&files.loader, &files.scopes);
        auto failed = load_syntax_reference(&context, &s, &pattern);
        if (failed) errors.push_back(failed->message);
    };
    std::string const tokens = lexed_tokens(*syntax, "hi [1] there\nagain [2]\n");
    // The text enters the embed twice, at "[1]" and at "[2]", yet one error is expected: the first
    // failure binds the placeholder, and the second entry finds the pattern bound and asks for no
    // load.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(syntax->context_index.count("scope:source.b__missing_context__"));
    // Lexing goes on past the embed: the words after it are still words.
    EXPECT_NE(tokens.find("'there'='source.m b.word '"), std::string::npos) << tokens;
    EXPECT_NE(tokens.find("'again'='source.m b.word '"), std::string::npos) << tokens;
}

// Every way a cache can fall out of date, on files in memory: each row
// changes one thing after the cache was written, and the next load must
// compile again (and then be current once more).
// Writes the main syntax's cache file again under other keys.
void rekey(cache_files& f, uint64_t key1, uint64_t key2) {
    std::string const cache = compiled_cache_path(substring(main_path));
    std::string data;
    // Reading with the right keys gives back the body unchanged, so the rewritten file differs
    // from a good one in its keys only. A failed assertion here leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(f.loader.read_cache_file(substring(cache), compiled_syntax_cache_key, compiled_syntax_cache_version,
                                         &data, 1u << 30));
    f.loader.write_cache_file(substring(cache), key1, key2, data.data(), static_cast<unsigned long>(data.size()));
}

TEST(compiled_syntax_cache, stale_caches_are_compiled_again) {
    std::string const included = "Packages/I/i.corvane-syntax";
    struct change {
        char const* what;
        // True when the next load must compile again. The row that changes nothing is the control:
        // it shows that the others fail to hit the cache because of their change.
        bool stale;
        std::function<void(cache_files&)> apply;
    };
    std::vector<change> const changes = {
        {"nothing", false, [](cache_files&) {}},
        {"the file's size", true, [](cache_files& f) { f.loader.files[main_path].bytes += "\n"; }},
        {"the file's time", true, [](cache_files& f) { f.loader.files[main_path].mtime += 1; }},
        {"the included file's time", true, [&](cache_files& f) { f.loader.files[included].mtime += 1; }},
        {"the base file's size", true, [](cache_files& f) { f.loader.files["Packages/B/base.corvane-syntax"].bytes += " "; }},
        {"a bare name found elsewhere", true,
         [](cache_files& f) { f.loader.files["Packages/Z/bare.corvane-syntax"] = f.loader.files["Packages/A/bare.corvane-syntax"]; }},
        {"a scope appearing", true, [](cache_files& f) { f.scopes.insert({"source.absent", "Packages/B/b.corvane-syntax"}); }},
        {"a scope moving", true,
         [&](cache_files& f) {
             // The table is emptied first, so that source.i has only its new path to be found
             // under.
             f.scopes = syntax_scope_table();
             f.scopes.insert({"source.i", "Packages/Q/i.corvane-syntax"});
             // The file is copied whole, so what differs is where the scope leads and not what is
             // found there.
             f.loader.files["Packages/Q/i.corvane-syntax"] = f.loader.files[included];
         }},
        {"a deleted dependency", true, [&](cache_files& f) { f.loader.files.erase(included); }},
        {"a wrong first key", true, [](cache_files& f) { rekey(f, compiled_syntax_cache_key ^ 1, compiled_syntax_cache_version); }},
        // Its programs, and which patterns it left to Oniguruma, are an
        // earlier engine's.
        {"an earlier regex dialect", true,
         [](cache_files& f) { rekey(f, compiled_syntax_cache_key, compiled_syntax_cache_version - 1); }},
    };
    for (change const& c : changes) {
        SCOPED_TRACE(c.what);
        cache_files files;
        // The main file depends on others in four ways: a base by path, an include by scope, an
        // include by bare file name, and an include by a scope that nobody has. The last must be
        // remembered too, or the scope appearing later would go unnoticed.
        files.yaml(main_path,
                   "name: M\nscope: source.m\nextends: Packages/B/base.corvane-syntax\ncontexts:\n  main:\n"
                   "    - include: scope:source.i#words\n    - include: bare.corvane-syntax#words\n"
                   "    - include: scope:source.absent#words\n");
        files.yaml("Packages/B/base.corvane-syntax", "name: Base\nscope: source.base\ncontexts:\n  main: []\n");
        files.yaml(included, "name: I\nscope: source.i\ncontexts:\n  main: []\n  words:\n    - match: 'i+'\n      scope: i\n");
        files.yaml("Packages/A/bare.corvane-syntax", "name: A\nscope: source.a\ncontexts:\n  main: []\n  words:\n    - match: 'a+'\n      scope: a\n");
        files.scopes.insert({"source.i", included});
        auto first = files.load(main_path);
        ASSERT_TRUE(first);
        // Makes sure there was no cache before the change, so the one tested below was written
        // from the files as set up here.
        ASSERT_EQ(first->from_cache, 0);
        c.apply(files);
        SyntaxCompileContext context(&files.loader, &files.scopes);
        auto again = load_compiled_syntax(&context, substring(main_path));
        // Compiling has to succeed even in the row that deletes the included file; an include that
        // finds nothing does not fail the syntax.
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(again.value()->from_cache, c.stale ? 0 : 1);
        // A stale cache must be replaced, not merely passed over: the load after the recompile
        // reads the new one, and it holds what was just compiled.
        auto third = files.load(main_path);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->from_cache, 1);
        EXPECT_EQ(dump_syntax(*third), dump_syntax(*again.value()));
    }
}

TEST(compiled_syntax_cache, without_the_cache_nothing_under_cache_is_touched) {
    cache_files files;
    files.yaml(main_path, fixtures[3].body);
    files.yaml(other_path, other_body);
    files.scopes.insert({"source.b", other_path});
    auto syntax = files.load(main_path, false);
    ASSERT_TRUE(syntax);
    CompiledPattern* embed = nullptr;
    for (CompiledPattern& p : syntax->contexts[0]->patterns)
        if (p.action == action_embed) embed = &p;
    ASSERT_TRUE(embed);
    SyntaxCompileContext context(&files.loader, &files.scopes);
    context.use_cache = false;
    // The second file is loaded through its own compile context, so the flag has to be set there
    // as well; loading the main syntax without the cache does not cover it.
    EXPECT_FALSE(load_syntax_reference(&context, syntax.get(), embed).has_value());
    EXPECT_EQ(files.cache_files_written(), 0u);

    // A current cache is there, and still not read.
    files.load(main_path);
    // Confirms that a cache now exists, so the load below passes over a usable one instead of
    // finding none.
    EXPECT_GT(files.cache_files_written(), 0u);
    auto uncached = files.load(main_path, false);
    ASSERT_TRUE(uncached);
    EXPECT_EQ(uncached->from_cache, 0);
}

// A body cut anywhere, or with any byte changed, is refused or reads as a
// syntax that still holds together (a changed text is still a text).
TEST(compiled_syntax_cache, damaged_bodies_are_refused_or_hold_together) {
    cache_files files;
    // This row needs neither a second file nor a scope entry, so the damage to its body is the
    // only thing that can go wrong.
    files.yaml(main_path, fixtures[2].body);
    auto syntax = files.load(main_path, false);
    ASSERT_TRUE(syntax);
    binary_output_stream out;
    write_compiled_syntax(out, *syntax);
    std::string const body(out.begin, out.end);
    // The cuts run from nothing at all to one byte short of the whole, and each of these must be
    // refused, since even the last byte belongs to the body.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        CompiledSyntax read(main_path);
        binary_input_stream in(body.data(), body.data() + cut);
        CompiledSyntaxReader reader(&in, &read, "");
        EXPECT_FALSE(read_compiled_syntax(reader)) << "cut at " << cut;
    }
    size_t accepted = 0;
    for (size_t at = 0; at < body.size(); ++at) {
        std::string damaged = body;
        // The exclusive or flips two bits, so the byte always changes: "a" (0x61) becomes a space
        // (0x20) and "1" (0x31) becomes "p" (0x70).
        damaged[at] = static_cast<char>(damaged[at] ^ 0x41);
        CompiledSyntax read(main_path);
        binary_input_stream in(damaged.data(), damaged.data() + damaged.size());
        CompiledSyntaxReader reader(&in, &read, "");
        if (!read_compiled_syntax(reader)) continue;
        ++accepted;
        // The tokens are not compared, since a changed pattern or scope may rightly give others.
        // What is tested is that lexing with an accepted body runs to its end.
        lexed_tokens(read, fixtures[2].text);
    }
    // If each damaged body were accepted, the reader would not be checking anything.
    EXPECT_LT(accepted, body.size());
}

}  // namespace
