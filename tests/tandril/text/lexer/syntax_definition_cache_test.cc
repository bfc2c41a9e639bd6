// The ".cache" file of syntax definitions: a read through a current cache
// equals the parse, and anything stale or damaged is parsed again.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "core/read_file.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_syntax.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/syntax_definition_cache.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/definition_dump.h"

namespace {

// A cache lies under "Cache/" at the path the file has under "Packages/", with ".cache" added to
// the whole file name. The extension stays in, so t.corvane-syntax and t.tmLanguage lead to two
// different cache files.
constexpr char yaml_path[] = "Packages/T/t.corvane-syntax";
constexpr char yaml_cache[] = "Cache/T/t.corvane-syntax.cache";
constexpr char base_path[] = "Packages/T/base.corvane-syntax";
constexpr char grammar_path[] = "Packages/T/t.tmLanguage";
constexpr char grammar_cache[] = "Cache/T/t.tmLanguage.cache";

// Bodies without the "%YAML" header, which write_yaml() adds. The first packs many pattern forms
// into one definition: captures, single and list pushes, with_prototype, embed with escape, a pop
// of 3, clear_scopes and set. The damage test below reuses it, so a form added here is covered
// there as well.
char const* const yaml_syntaxes[] = {
    "name: Demo\nscope: source.t\nfile_extensions: [t, tt]\nhidden: true\n"
    "variables:\n  ident: '[a-z]+'\n"
    "contexts:\n"
    "  prototype:\n    - match: '#.*'\n      scope: comment.t\n"
    "  main:\n"
    "    - meta_scope: meta.main.t\n"
    "    - match: '{{ident}}'\n      scope: variable.t\n      captures:\n        1: a.t\n"
    "    - match: '\"'\n      push: string\n"
    "    - include: other\n"
    "    - match: '\\('\n      push: [string, other]\n      with_prototype:\n        - match: x\n          pop: true\n"
    "    - match: e\n      embed: scope:source.other\n      escape: z\n      escape_captures: {0: esc.t}\n"
    "  string:\n    - meta_include_prototype: false\n    - match: '\"'\n      pop: 3\n"
    "  other:\n    - clear_scopes: 1\n    - match: o\n      set: string\n",
    "name: Versioned\nscope: source.v\nversion: 2\ncontexts: {main: [{match: a, scope: a.v}]}\n",
};

// Keeps the files in memory and gives each read a new string table and compile context. Between
// two reads of one test only the loader's files carry over, so a definition that survives spoil()
// can only have come from the cache file.
class definition_cache_test : public ::testing::Test {
protected:
    definition_cache_test() { register_plist_keys(); }

    void write_yaml(std::string const& path, std::string const& body) {
        // The time is raised before it is stored, so the first write gets 1 and no two writes in a
        // test share a time. A rewrite of equal size is therefore still seen as a change.
        loader.files[path] = {"%YAML 1.2\n---\n" + body, ++mtime};
    }
    // A fresh compile's reading, dumped with positions.
    std::string read(std::string const& reference, bool use_cache = true) {
        // With a table of its own, a read has to bring all its text from the file or the cache;
        // ids interned by an earlier read cannot stand in for it.
        string_table table;
        make_compile_string_table(&table);
        SyntaxCompileContext context(&loader, nullptr);
        context.use_cache = use_cache;
        parse_result<SyntaxDefinition> read = read_syntax_definition(&context, reference, &table);
        // A refusal has no definition to check, but it is still dumped below, so callers can
        // compare refusals by the same string equality.
        if (read.ok()) {
            // An empty string means that the definition keeps its invariants. The check also
            // covers definitions that came out of a cache, damaged ones included.
            EXPECT_EQ(check_syntax_definition(read.value(), table), "") << reference;
        }
        // Positions are part of the dump, so a cache that kept the text but lost a line or column
        // fails the comparison.
        return lexer_test::definition_dump(table, true)(read);
    }
    // Bytes of the same size and time that no reader accepts: only a cache
    // hit still reads the file.
    void spoil(std::string const& path) {
        // Only the contents change: assign() keeps the length, and the entry's time is left alone,
        // so a cache written before the call still counts as current.
        std::string& bytes = loader.files[path].bytes;
        bytes.assign(bytes.size(), '\x01');
    }

    test_support::memory_resource_loader loader;
    // Tests that fill loader.files directly must raise this too, or their file could carry the
    // time of an earlier one.
    int64_t mtime = 0;
};

TEST_F(definition_cache_test, yaml_syntaxes_read_through_a_fresh_cache_as_parsed) {
    for (char const* body : yaml_syntaxes) {
        // Both bodies use the same path, so the cache left by the first would break the count of 0
        // expected below for the second.
        loader.files.erase(yaml_cache);
        write_yaml(yaml_path, body);
        std::string const parsed = read(yaml_path, false);
        // Without this, two equal refusals would satisfy the comparisons that follow.
        ASSERT_NE(parsed.find("\"ok\":true"), std::string::npos) << parsed;
        EXPECT_EQ(loader.files.count(yaml_cache), 0u);
        EXPECT_EQ(read(yaml_path), parsed);  // parses and writes the cache
        ASSERT_EQ(loader.files.count(yaml_cache), 1u);
        spoil(yaml_path);
        // A parse would now fail on the spoiled bytes, so an equal dump proves that the cache was
        // used.
        EXPECT_EQ(read(yaml_path), parsed);
    }
}

std::string file_bytes(std::string const& path) {
    std::string bytes;
    // A failed read is reported without stopping the caller, which goes on with whatever bytes
    // were read.
    EXPECT_TRUE(read_file(path.c_str(), &bytes, 1ul << 30, nullptr)) << path;
    return bytes;
}

// The Python script prints one grammar path per line. Each grammar is copied to the same in-memory
// path and read without a cache, then with one, then from the cache alone.
TEST_F(definition_cache_test, shared_grammars_read_through_a_fresh_cache_as_parsed) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::string data = test_support::shared_testdata_dir();
    test_support::command_output listed = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/lexer/tm_model.py", "list", data + "/textmate",
         data + "/vscode-textmate/test-cases"});
    std::istringstream paths(listed.out);
    int grammars = 0;
    for (std::string path; std::getline(paths, path); ++grammars) {
        // Removes the previous grammar's cache along with the grammar, since all of them share
        // grammar_path and grammar_cache.
        loader.files.clear();
        loader.files[grammar_path] = {file_bytes(path), ++mtime};
        std::string const parsed = read(grammar_path, false);
        // Compared before the check for refusals, so turning the cache on must not change the dump
        // of a refused grammar either.
        EXPECT_EQ(read(grammar_path), parsed) << path;
        if (parsed.find("\"ok\":true") == std::string::npos) continue;  // refusals are not cached
        spoil(grammar_path);
        EXPECT_EQ(read(grammar_path), parsed) << path;
    }
    // A listing that printed nothing leaves the count at 0; the test then shows as skipped and not
    // as passed with nothing compared.
    if (grammars == 0) GTEST_SKIP() << "no grammars under ../shared/testdata";
}

// The cache file is the definition's alone: none without the cache, none
// for a refused grammar, and the definition read back once written.
TEST_F(definition_cache_test, only_a_read_with_the_cache_of_an_accepted_definition_writes_the_file) {
    // The two grammars differ only in their one pattern: a plain match is accepted, while an
    // include of "$nowhere" makes the reader refuse the file.
    struct form {
        char const* path;
        char const* cache;
        std::string text;
        bool accepted;
    } const forms[] = {
        {yaml_path, yaml_cache, "%YAML 1.2\n---\nname: Y\nscope: s\ncontexts: {main: [{match: y}]}\n", true},
        {grammar_path, grammar_cache,
         "<plist><dict><key>name</key><string>P</string><key>patterns</key><array><dict><key>match</key>"
         "<string>p</string></dict></array></dict></plist>",
         true},
        {grammar_path, grammar_cache,
         "<plist><dict><key>name</key><string>P</string><key>patterns</key><array><dict><key>include</key>"
         "<string>$nowhere</string></dict></array></dict></plist>",
         false},
    };
    for (form const& f : forms) {
        loader.files.clear();
        loader.files[f.path] = {f.text, ++mtime};
        std::string const parsed = read(f.path, false);
        EXPECT_EQ(parsed.find("\"ok\":true") != std::string::npos, f.accepted) << parsed;
        EXPECT_EQ(loader.files.count(f.cache), 0u) << f.text;
        EXPECT_EQ(read(f.path), parsed);
        EXPECT_EQ(loader.files.count(f.cache), f.accepted ? 1u : 0u) << f.text;
        // A refused file has no cache to fall back on, so the spoiled read below makes sense only
        // for accepted ones.
        if (!f.accepted) continue;
        spoil(f.path);
        EXPECT_EQ(read(f.path), parsed) << f.text;
    }
}

// A compile writes the caches of the files it reads once it has read them
// all; each is as current as a read alone leaves it.
class definition_cache_threads : public definition_cache_test {
protected:
    // The main context of m pushes o, and o sets p, so compiling m alone reads all three files.
    // The files are cleared first because the test calls this twice, and caches from the first
    // call would hide a compile that wrote none.
    void check_compile_leaves_current_caches() {
        char const* const paths[] = {"Packages/T/m.corvane-syntax", "Packages/T/o.corvane-syntax",
                                     "Packages/T/p.corvane-syntax"};
        loader.files.clear();
        write_yaml(paths[0], "scope: source.m\ncontexts: {main: [{match: m, push: Packages/T/o.corvane-syntax}]}\n");
        write_yaml(paths[1], "scope: source.o\ncontexts: {main: [{match: o, set: Packages/T/p.corvane-syntax}]}\n");
        write_yaml(paths[2], "scope: source.p\ncontexts: {main: [{match: p, scope: p.p}]}\n");
        std::string parsed[3];
        for (int i = 0; i < 3; ++i) {
            // Read with the cache off, so the expected dumps are taken without creating the cache
            // files the compile has to write.
            parsed[i] = read(paths[i], false);
            ASSERT_NE(parsed[i].find("\"ok\":true"), std::string::npos) << parsed[i];
        }
        string_table table;
        make_compile_string_table(&table);
        SyntaxCompileContext context(&loader, nullptr);
        ASSERT_TRUE(compile_syntax(&context, &table, paths[0], 0).ok());
        // Nothing may still be waiting to be written when the compile returns; the loop below then
        // looks for the files themselves.
        EXPECT_TRUE(context.held_cache_files.empty());
        for (int i = 0; i < 3; ++i) {
            // The first 11 characters are "Packages/T/", so "Packages/T/m.corvane-syntax" gives
            // "Cache/T/m.corvane-syntax.cache".
            EXPECT_EQ(loader.files.count("Cache/T/" + std::string(paths[i]).substr(11) + ".cache"), 1u) << paths[i];
            // Only the cache can give the definition now.
            spoil(paths[i]);
            EXPECT_EQ(read(paths[i]), parsed[i]) << paths[i];
        }
    }
};

TEST_F(definition_cache_threads, a_compile_leaves_a_current_cache_for_every_file_it_read) {
    check_compile_leaves_current_caches();
    // The first check ran with whatever pool the process had. A pool is started only if there is
    // none, so the second check is sure to run with one.
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    check_compile_leaves_current_caches();
}

TEST_F(definition_cache_test, a_missing_symbol_name_is_the_base_name_without_a_position) {
    write_yaml(yaml_path, "name: N\nscope: s\ncontexts: {main: []}\n");
    // The first pass parses and writes the cache, and the second can read it back. The name taken
    // from t.corvane-syntax must still be "t" at -1,-1, not a position made up on the way.
    for (int pass = 0; pass < 2; ++pass) {
        std::string const dump = read(yaml_path);
        EXPECT_NE(dump.find("\"symbol_name\":[\"t\",-1,-1]"), std::string::npos) << dump;
    }
}

// The derived file's definition contains what it inherits, so its cache depends on two files.
// First only the base is rewritten, then only the file itself.
TEST_F(definition_cache_test, a_changed_file_or_base_is_parsed_again) {
    write_yaml(base_path, "scope: b\ncontexts: {main: [], inherited: [{match: base}]}\n");
    write_yaml(yaml_path, "scope: s\nextends: base.corvane-syntax\ncontexts: {main: [{match: own}]}\n");
    std::string const first = read(yaml_path);
    // Shows that the inherited pattern really is in the derived dump; otherwise the change to the
    // base would prove nothing.
    ASSERT_NE(first.find("[\"base\""), std::string::npos) << first;
    write_yaml(base_path, "scope: b\ncontexts: {main: [], inherited: [{match: BASE}]}\n");
    std::string const rebased = read(yaml_path);
    EXPECT_NE(rebased.find("BASE"), std::string::npos) << rebased;
    // Same size, new time: stale too.
    std::string changed = loader.files[yaml_path].bytes;
    // Three letters replace three letters, so the size stays equal and only the time can give the
    // change away.
    changed.replace(changed.find("own"), 3, "OWN");
    loader.files[yaml_path] = {changed, ++mtime};
    EXPECT_NE(read(yaml_path).find("OWN"), std::string::npos);
}

TEST_F(definition_cache_test, both_forms_of_one_name_have_caches_of_their_own) {
    write_yaml(yaml_path, "name: FromYaml\nscope: s\ncontexts: {main: []}\n");
    loader.files[grammar_path] = {"<plist><dict><key>name</key><string>FromPlist</string></dict></plist>", ++mtime};
    EXPECT_NE(read(yaml_path).find("FromYaml"), std::string::npos);
    EXPECT_NE(read(grammar_path).find("FromPlist"), std::string::npos);
    EXPECT_EQ(loader.files.count(yaml_cache), 1u);
    EXPECT_EQ(loader.files.count(grammar_cache), 1u);
    // Read again once both caches exist: had the grammar's cache taken the place of the first, the
    // wrong name would come back here.
    EXPECT_NE(read(yaml_path).find("FromYaml"), std::string::npos);
}

TEST_F(definition_cache_test, every_cut_and_change_of_the_body_is_caught_or_harmless) {
    write_yaml(yaml_path, yaml_syntaxes[0]);
    std::string const parsed = read(yaml_path);
    std::string payload;
    // The payload is taken out and written back under the same key, so the damage falls on the
    // body and the reader has to detect it there.
    ASSERT_TRUE(loader.read_cache_file(yaml_cache, syntax_definition_cache_key, 0, &payload, 1ul << 30));
    auto with_payload = [&](std::string const& damaged) {
        loader.write_cache_file(yaml_cache, syntax_definition_cache_key, 0, damaged.data(), damaged.size());
    };
    // Covers the empty body up to the one that lacks only its last byte. The damaged file is
    // written anew before each read, so nothing a read stores carries into the next step.
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        with_payload(payload.substr(0, cut));
        EXPECT_EQ(read(yaml_path), parsed) << cut;
    }
    with_payload(payload + "x");
    EXPECT_EQ(read(yaml_path), parsed);
    // A changed byte may still spell a sound definition (the body has no
    // checksum); it must never crash or break the definition's invariants,
    // which read() checks.
    std::mt19937 random(4122);
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = payload;
        // The mask runs from 1 to 255 and is never 0, so the chosen byte always changes. The fixed
        // seed repeats the same damage on every run.
        damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        with_payload(damaged);
        read(yaml_path);
    }
}

// Writes and reads a body directly, without loader or cache file, for a definition built by hand.
// Both directions use one string table, so ids that come back can be resolved to text here.
TEST_F(definition_cache_test, the_body_keeps_what_each_pattern_kind_holds) {
    string_table table;
    make_compile_string_table(&table);
    SyntaxDefinition d;
    auto context = std::make_unique<ContextDefinition>();
    PatternDefinition& popping = context->patterns.emplace_back();
    popping.match = LocatedString{table.intern16("m"), source_location{3, 4}};
    popping.pop = 3;
    PatternDefinition& include = context->patterns.emplace_back();
    include.kind = PatternDefinition::kind_include;
    include.source = table.intern16("src");
    include.include = LocatedString{table.intern16("other"), source_location{}};
    include.apply_prototype = true;
    // Set on an include so that the last expectation can show that the body does not carry a scope
    // for this kind.
    include.scope = LocatedString{table.intern16("dropped"), source_location{}};
    d.contexts.insert({main_context_id, context.get()});
    // The map holds a plain pointer and context_storage owns the context. The pointer has to be
    // taken first, as the move leaves the local one null.
    d.context_storage.push_back(std::move(context));
    binary_output_stream out;
    write_syntax_definition(out, d, table);
    SyntaxDefinition back;
    binary_input_stream in(out.begin, out.end);
    ASSERT_TRUE(read_syntax_definition_body(in, &back, &table));
    std::vector<PatternDefinition> const& patterns = back.contexts.at(back.contexts.find(main_context_id)).second->patterns;
    ASSERT_EQ(patterns.size(), 2u);
    // The pop count was set without an action, and the two must come back independently: a count
    // of 3 does not turn into an action.
    EXPECT_EQ(patterns[0].action, action_none);
    EXPECT_EQ(patterns[0].pop, 3);
    EXPECT_EQ(patterns[0].match.location, (source_location{3, 4}));
    EXPECT_EQ(patterns[1].kind, PatternDefinition::kind_include);
    EXPECT_EQ(table.string16(patterns[1].source), substring("src"));
    EXPECT_EQ(table.string16(patterns[1].include.id), substring("other"));
    EXPECT_TRUE(patterns[1].apply_prototype);
    EXPECT_EQ(patterns[1].scope, LocatedString{});
}

}  // namespace
