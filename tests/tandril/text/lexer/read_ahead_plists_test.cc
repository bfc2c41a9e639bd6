// Property-list grammars read ahead on the task pool: a compile gives what
// it gives with every file parsed in its turn (the same contexts, failures
// and log lines in the same order), and reads ahead only what it will read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/task_pool.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/read_ahead_plists.h"
#include "tandril/text/lexer/syntax_definition_cache.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

// The value goes into the XML as it stands, with nothing escaped, so an argument holding an angle
// bracket or an ampersand would break the plist built around it.
std::string key_string(std::string const& key, std::string const& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}
std::string include(std::string const& target) { return "<dict>" + key_string("include", target) + "</dict>"; }
std::string match(std::string const& regex, std::string const& scope) {
    return "<dict>" + key_string("match", regex) + key_string("name", scope) + "</dict>";
}

// A grammar of the scope with the patterns and a repository entry "rep"
// matching "r".
std::string grammar(std::string const& scope, std::string const& patterns) {
    // The patterns argument must be complete dict elements set side by side, since they become the
    // items of the array. The repository rule's scope carries the grammar's own, "r.source.b" for
    // source.b, so the rules called rep in different grammars stay distinct.
    return "<plist><dict>" + key_string("name", scope) + key_string("scopeName", scope) + "<key>patterns</key><array>" +
           patterns + "</array><key>repository</key><dict><key>rep</key>" + match("r", "r." + scope) +
           "</dict></dict></plist>";
}

// compile_case enters the scope in the lookup even when bytes is empty, so a case can tell a scope
// that leads to a missing file (source.gone) from one with no entry at all (source.none).
struct grammar_file {
    char const* scope;  // null: found by path only
    char const* path;
    std::string bytes;  // empty: missing
};

// files must not be empty, since the path of its first element is what compile_case compiles.
struct read_ahead_case {
    char const* name;
    std::vector<grammar_file> files;  // the first is compiled
    // Compared element by element with a sorted list, so the paths must be written in ascending
    // order. A path read ahead twice would show as an extra element.
    std::vector<char const*> read_ahead;  // the paths read ahead
};

std::string const main_grammar = "Packages/T/m.tmLanguage";

// The paths left out of a list matter as much as those in it. The second case leaves out the embed
// target e.tmLanguage, the fourth the missing gone.tmLanguage, and the last both the syntax file
// and m.tmLanguage, though source.m#rep points back to the latter.
std::vector<read_ahead_case> const cases = {
    {"includes and pushes of several grammars",
     {{"source.m", "Packages/T/m.tmLanguage",
       grammar("source.m", include("source.a") + include("source.b#rep") + "<dict>" + key_string("begin", "\\(") +
                               key_string("end", "\\)") + "<key>patterns</key><array>" + include("source.b") +
                               "</array></dict>")},
      {"source.a", "Packages/T/a.tmLanguage", grammar("source.a", match("a", "a.a") + include("#rep"))},
      {"source.b", "Packages/T/b.tmLanguage", grammar("source.b", match("b", "b.b"))}},
     {"Packages/T/a.tmLanguage", "Packages/T/b.tmLanguage"}},
    {"a syntax file's references by scope and by path",
     {{"source.y", "Packages/T/y.corvane-syntax",
       "%YAML 1.2\n---\nscope: source.y\ncontexts:\n  main:\n    - include: scope:source.a\n"
       "    - match: c\n      push: Packages/T/c.tmLanguage\n    - match: e\n      embed: scope:source.e\n"
       "      escape: x\n"},
      {"source.a", "Packages/T/a.tmLanguage", grammar("source.a", match("a", "a.a"))},
      {nullptr, "Packages/T/c.tmLanguage", grammar("source.c", match("c", "c.c"))},
      {"source.e", "Packages/T/e.tmLanguage", grammar("source.e", match("e", "e.e"))}},
     {"Packages/T/a.tmLanguage", "Packages/T/c.tmLanguage"}},
    {"a grammar's own references are read ahead in their turn, each file once",
     {{"source.m", "Packages/T/m.tmLanguage", grammar("source.m", include("source.a") + include("source.b"))},
      {"source.a", "Packages/T/a.tmLanguage", grammar("source.a", include("source.d") + include("source.b"))},
      {"source.b", "Packages/T/b.tmLanguage", grammar("source.b", include("source.d#rep"))},
      {"source.d", "Packages/T/d.tmLanguage", grammar("source.d", match("d", "d.d"))}},
     {"Packages/T/a.tmLanguage", "Packages/T/b.tmLanguage", "Packages/T/d.tmLanguage"}},
    {"broken, refused, odd, missing and unknown grammars fail and log as in their turn",
     {{"source.m", "Packages/T/m.tmLanguage",
       grammar("source.m", include("source.bad") + include("source.refused") + include("source.odd") +
                               include("source.gone") + include("source.none") + include("source.a"))},
      {"source.bad", "Packages/T/bad.tmLanguage", "<plist><dict><key>name</dict></plist>"},
      {"source.refused", "Packages/T/refused.tmLanguage", "<plist><array/></plist>"},
      {"source.odd", "Packages/T/odd.tmLanguage",
       grammar("source.odd", "<dict><key>comment</key><string>no rule</string></dict>" + match("o", "o.o"))},
      {"source.gone", "Packages/T/gone.tmLanguage", ""},
      {"source.a", "Packages/T/a.tmLanguage", grammar("source.a", match("a", "a.a"))}},
     {"Packages/T/a.tmLanguage", "Packages/T/bad.tmLanguage", "Packages/T/odd.tmLanguage",
      "Packages/T/refused.tmLanguage"}},
    {"a syntax file and the compiled file itself are not read ahead",
     {{"source.m", "Packages/T/m.tmLanguage",
       grammar("source.m", include("source.y") + include("source.m#rep") + include("source.a"))},
      {"source.y", "Packages/T/y.corvane-syntax", "%YAML 1.2\n---\nscope: source.y\ncontexts: {main: [{match: y}]}\n"},
      {"source.a", "Packages/T/a.tmLanguage", grammar("source.a", match("a", "a.a"))}},
     {"Packages/T/a.tmLanguage"}},
};

struct compiled {
    std::string outcome;
    std::vector<std::string> log;
    std::vector<std::string> read_ahead;
};

// Compiles the first file of the case in a fixture of its own, or in the caller's when kept is
// given. A fixture per call keeps what one compile stored from reaching the next, so runs with and
// without reading ahead start alike.
compiled compile_case(read_ahead_case const& c, bool read_ahead, bool use_cache,
                      compiler_test::compile_files* kept = nullptr) {
    compiler_test::compile_files own;
    compiler_test::compile_files& files = kept ? *kept : own;
    for (grammar_file const& f : c.files) {
        // With kept, the loader stays as the caller filled it and only the scope lookup is added
        // to. A file with no bytes gets no loader entry, which is what makes it missing.
        if (!f.bytes.empty() && !kept) files.loader.files[f.path].bytes = f.bytes;
        if (f.scope) files.scopes.insert({f.scope, f.path});
    }
    // Both switches must be set before outcome() runs the compile; the log and the paths are
    // collected after it.
    files.context.read_ahead = read_ahead;
    files.context.use_cache = use_cache;
    compiled out;
    out.outcome = files.outcome(c.files[0].path);
    out.log = files.log.lines;
    out.read_ahead = files.context.read_ahead_paths;
    // The order in which paths were recorded is not compared, so it is dropped here, while
    // duplicates survive the sort. The log lines keep their order because that order is compared.
    std::sort(out.read_ahead.begin(), out.read_ahead.end());
    return out;
}

class read_ahead_plist_threads : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, while the task pool is global and so is created
    // only if there is none yet. The keys are registered before a test parses a plist or looks up
    // plist_key_scope_name.
    read_ahead_plist_threads() {
        register_plist_keys();
        if (!global_task_pool()) init_task_pool();
    }
};

TEST_F(read_ahead_plist_threads, a_compile_equals_the_one_that_parses_each_file_in_its_turn) {
    // With a single worker the pool's parses could not overlap one another, and the comparison
    // below would show less.
    ASSERT_GT(global_task_pool()->worker_count(), 1u);
    for (read_ahead_case const& c : cases) {
        // Each case is compiled four times: in turn and ahead, with the cache off and on. The runs
        // with the cache on also start from a new fixture, so they find nothing stored by an
        // earlier run and the same paths are expected.
        for (bool use_cache : {false, true}) {
            compiled const in_turn = compile_case(c, false, use_cache);
            EXPECT_TRUE(in_turn.read_ahead.empty()) << c.name;
            compiled const ahead = compile_case(c, true, use_cache);
            EXPECT_EQ(ahead.outcome, in_turn.outcome) << c.name;
            EXPECT_EQ(ahead.log, in_turn.log) << c.name;
            std::vector<std::string> const expected(c.read_ahead.begin(), c.read_ahead.end());
            EXPECT_EQ(ahead.read_ahead, expected) << c.name;
        }
    }
}

TEST_F(read_ahead_plist_threads, nothing_is_read_ahead_once_the_definitions_are_cached) {
    read_ahead_case const& c = cases[0];
    compiler_test::compile_files files;
    for (grammar_file const& f : c.files) files.loader.files[f.path].bytes = f.bytes;
    compiled const first = compile_case(c, true, true, &files);
    // Without this check the last expectation would also hold if nothing were ever read ahead, and
    // the test would say nothing about the cache.
    ASSERT_FALSE(first.read_ahead.empty()) << first.outcome;
    // A later load: the caches the first one wrote are current.
    compiler_test::compile_files later;
    // Only the loader's files carry over. The list of paths starts empty, so again.read_ahead
    // tells of the second compile alone.
    later.loader.files = files.loader.files;
    compiled const again = compile_case(c, true, true, &later);
    EXPECT_EQ(again.outcome, first.outcome);
    EXPECT_TRUE(again.read_ahead.empty());
}

// A parse the pool has not begun is made by the taker; either way each
// path gets its own file's parse.
TEST_F(read_ahead_plist_threads, each_path_takes_its_own_parse) {
    compiler_test::compile_files files;
    std::vector<std::string> paths;
    std::string patterns;
    // For i = 7 the scope is source.g7 and the path Packages/T/g7.tmLanguage. The number in the
    // scope later shows which file a parse came from, and the main grammar includes all 24.
    for (int i = 0; i < 24; ++i) {
        std::string const scope = "source.g" + std::to_string(i);
        paths.push_back("Packages/T/g" + std::to_string(i) + ".tmLanguage");
        files.loader.files[paths.back()].bytes = grammar(scope, match("g", "g." + scope));
        files.scopes.insert({scope, paths.back()});
        patterns += include(scope);
    }
    files.loader.files[main_grammar].bytes = grammar("source.m", patterns);
    files.context.use_cache = false;
    string_table table;
    make_compile_string_table(&table);
    // The string table is set up before the read, and the same table then goes to
    // read_ahead_referenced_plists with the definition that was read through it.
    auto read = read_syntax_definition(&files.context, main_grammar, &table);
    ASSERT_TRUE(read.ok());
    read_ahead_referenced_plists(&files.context, read.value(), table);
    ASSERT_EQ(files.context.read_ahead_files.size(), paths.size());
    // Taken last to first, so that some are taken before the pool got to them.
    for (size_t i = paths.size(); i-- > 0;) {
        SP<parsed_plist> taken = take_read_ahead_plist(&files.context, paths[i]);
        ASSERT_TRUE(taken) << paths[i];
        EXPECT_EQ(taken->path, paths[i]);
        ASSERT_TRUE(taken->root && taken->root->ok()) << paths[i];
        // A parse could carry the right path and another file's contents, so the scope name inside
        // the plist is compared as well.
        plist_value const* scope = taken->root->value().dictionary.find(plist_key_scope_name);
        ASSERT_TRUE(scope) << paths[i];
        EXPECT_EQ(scope->string.str(), "source.g" + std::to_string(i));
        // A parse is handed out once; asking again for the same path gives null.
        EXPECT_FALSE(take_read_ahead_plist(&files.context, paths[i])) << paths[i];
    }
}

}  // namespace
