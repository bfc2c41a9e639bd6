/*
 * Checks how a syntax compile finds its files and how it later knows that a cached result is
 * stale. Each lookup goes through a context that records the files used, with size and time, and
 * the scopes asked for. Those records are written as a block, and a new context checks the block
 * against the mounted packages and the scope table as they are then. The tests change one recorded
 * fact at a time and expect the block to be refused. Changes on disk reach the loader through a
 * rescan or a new mount, so one of these has to come before the check. The rest covers the names,
 * keys and contents of cache files.
 */
#include "tandril/text/lexer/syntax_compile_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"
#include "catalogue/package_mounts.h"
#include "core/binary_stream.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/syntax_dependencies.h"
#include "tests/catalogue/resource_test_support.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// Cache files are written and read under a key. The two differ, so that a file written under one
// is refused under the other.
constexpr uint64_t compiled_syntax_key = 0xFDB4AACD0EE13328;
constexpr uint64_t syntax_definition_key = 0xBF36F44DB2C89BD0;

std::string const syntax_text = "%YAML 1.2\n---\nscope: source.a\ncontexts: {main: []}\n";

// Two packages, each mounted on its own, and the cache folder.
class syntax_compile_context_threads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }
    void SetUp() override {
        ASSERT_TRUE(tree.ok());
        tree.write("A/a.corvane-syntax", syntax_text);
        tree.write("A/shared.corvane-syntax", syntax_text);
        // The same bytes and time in both packages: only where the name
        // resolves tells them apart.
        tree.write("B/shared.corvane-syntax", syntax_text);
        // With equal times and equal bytes, a change of mount order can be noticed only through
        // the recorded resolved path.
        tree.set_mtime("A/shared.corvane-syntax", 500);
        tree.set_mtime("B/shared.corvane-syntax", 500);
        tree.write("B/b.corvane-syntax", syntax_text);
        tree.mkdir("Cache");
        // B is mounted last here, which is the order the expected lookups assume.
        mount(false);
        // The table is filled by hand, so a test can move or add a scope without touching a file.
        scopes.insert({"source.a", "Packages/A/a.corvane-syntax"});
    }

    // B after A, or A after B.
    void mount(bool b_first) {
        // A later mount wins for a bare name: with B after A, shared.corvane-syntax resolves to
        // Packages/B, and with A last to Packages/A.
        std::vector<mount_spec> specs = package_mounts(tree.path("Packages"), tree.path("Cache"));
        mount_spec a{"Packages/A/", tree.path("A"), {}};
        mount_spec b{"Packages/B/", tree.path("B"), {}};
        specs.push_back(b_first ? b : a);
        specs.push_back(b_first ? a : b);
        tree.mkdir("Packages");
        ASSERT_TRUE(main.mount(&loader, specs));
    }

    // A dependency block as a load would write it, checked by a new context.
    std::string block_of(SyntaxCompileContext const& context) {
        binary_output_stream out;
        write_dependencies(out, context.dependencies, context.scope_lookups);
        return std::string(out.begin, out.end);
    }
    // Checks the block in a context with no records of its own, so nothing from the load that
    // wrote it can help it pass.
    bool current(std::string const& block) {
        SyntaxCompileContext fresh(&loader, &scopes);
        binary_input_stream in(block.data(), block.data() + block.size());
        bool ok = check_dependencies(&fresh, in);
        if (ok) {
            // A current block is read to its last byte; leftovers would mean that writer and
            // reader disagree on the format.
            EXPECT_EQ(in.cur, in.end);
            EXPECT_EQ(check_syntax_compile_context(fresh), "");
        } else {
            // A refused block must leave no dependencies behind, or a compile that goes on in the
            // same context would carry records from the stale cache.
            EXPECT_TRUE(fresh.dependencies.empty());
        }
        return ok;
    }
    bool cache_is_empty() const { return std::filesystem::is_empty(tree.path("Cache")); }

    // The order of these members matters: file_system uses main's queue and loader uses
    // file_system, so each is built after what it points to and destroyed before it.
    package_tree tree;
    requester main;
    default_file_system file_system{&main.queue, 2};
    mounted_resource_loader loader{".corvane-package", &file_system, detect_path_functions};
    syntax_scope_table scopes;
};

TEST_F(syntax_compile_context_threads, lookups_by_path_name_and_scope) {
    struct row {
        char const* reference;
        char const* found;  // null: the lookup fails with `message`
        char const* message;
    };
    // Paths are matched as written. Forms with "..", a double slash or a leading slash fail
    // although a disk would resolve them, and "*" is no wildcard.
    row const rows[] = {
        {"Packages/A/a.corvane-syntax", "Packages/A/a.corvane-syntax", nullptr},
        {"Packages/A/none.corvane-syntax", nullptr, "Unable to stat Packages/A/none.corvane-syntax"},
        {"Packages/B/../A/a.corvane-syntax", nullptr, "Unable to stat Packages/B/../A/a.corvane-syntax"},
        {"Packages//A/a.corvane-syntax", nullptr, "Unable to stat Packages//A/a.corvane-syntax"},
        {"/Packages/A/a.corvane-syntax", nullptr, "Unable to stat /Packages/A/a.corvane-syntax"},
        {"shared.corvane-syntax", "Packages/B/shared.corvane-syntax", nullptr},
        {"b.corvane-syntax", "Packages/B/b.corvane-syntax", nullptr},
        {"none.corvane-syntax", nullptr, "Unable to find none.corvane-syntax"},
        {"*.corvane-syntax", nullptr, "Unable to find *.corvane-syntax"},
        {"", nullptr, "Unable to find "},
        {"scope:source.a", "Packages/A/a.corvane-syntax", nullptr},
        {"scope:source.none", nullptr, "Unable to find syntax file for scope \"source.none\""},
    };
    for (row const& r : rows) {
        // A new context for each row, so the single dependency expected below can only come from
        // this lookup.
        SyntaxCompileContext context(&loader, &scopes);
        parse_result<substring> found = find_syntax_file(&context, r.reference);
        if (r.found) {
            ASSERT_TRUE(found.ok()) << r.reference << ": " << found.error().message;
            EXPECT_EQ(found.value(), substring(r.found)) << r.reference;
            ASSERT_EQ(context.dependencies.size(), 1u) << r.reference;
            SyntaxDependency const& d = context.dependencies[0];
            // Only a bare name can resolve elsewhere later, so both ends are recorded:
            // shared.corvane-syntax as path and Packages/B/shared.corvane-syntax as resolved_path.
            // For scope:source.a the found path is recorded and resolved_path stays empty; the
            // scope itself is kept in scope_lookups.
            bool bare = !substring(r.reference).find('/') && !substring(r.reference).begins_with("scope:");
            EXPECT_EQ(d.path, bare ? r.reference : r.found);
            EXPECT_EQ(d.resolved_path, bare ? r.found : "");
            // Drops the 9 characters of "Packages/", which turns Packages/A/a.corvane-syntax into
            // A/a.corvane-syntax, its place in the tree.
            std::string on_disk = tree.path(std::string(r.found).substr(9));
            EXPECT_EQ(d.size, std::filesystem::file_size(on_disk)) << r.reference;
        } else {
            ASSERT_FALSE(found.ok()) << r.reference;
            EXPECT_EQ(found.error().message, r.message);
            // The lookup knows only the reference, so its error names no place and no file.
            EXPECT_EQ(found.error().location, source_location{});
            EXPECT_TRUE(found.error().file.empty());
            EXPECT_TRUE(context.dependencies.empty());
        }
        // Holds after a failed lookup too: a failure leaves the context consistent.
        EXPECT_EQ(check_syntax_compile_context(context), "");
    }
}

TEST_F(syntax_compile_context_threads, failed_scope_lookups_are_still_recorded) {
    SyntaxCompileContext context(&loader, &scopes);
    EXPECT_FALSE(find_syntax_file(&context, "scope:source.none").ok());
    // Asked twice on purpose: the list below holds the scope once, with an empty path for not
    // found.
    EXPECT_FALSE(find_syntax_file(&context, "scope:source.none").ok());
    ASSERT_TRUE(find_syntax_file(&context, "scope:source.a").ok());
    EXPECT_EQ(context.scope_lookups,
              (std::vector<ScopeLookup>{{"source.none", ""}, {"source.a", "Packages/A/a.corvane-syntax"}}));
    // The failed scope lookups made earlier do not affect which file counts as the main one.
    EXPECT_EQ(main_syntax_path(context), "Packages/A/a.corvane-syntax");
    std::string const block = block_of(context);
    EXPECT_TRUE(current(block));
    // The scope appears: the cache that recorded its absence is stale.
    scopes.insert({"source.none", "Packages/B/b.corvane-syntax"});
    // The block recorded an empty path for source.none and the table now gives one, so the two no
    // longer agree.
    EXPECT_FALSE(current(block));
}

TEST_F(syntax_compile_context_threads, dependency_blocks_go_stale) {
    // Uses all three kinds of reference, so the block holds a plain path, a bare name with its
    // resolution and a scope lookup.
    auto loaded = [this] {
        SyntaxCompileContext context(&loader, &scopes);
        EXPECT_TRUE(find_syntax_file(&context, "Packages/A/a.corvane-syntax").ok());
        EXPECT_TRUE(find_syntax_file(&context, "shared.corvane-syntax").ok());
        EXPECT_TRUE(find_syntax_file(&context, "scope:source.a").ok());
        return block_of(context);
    };
    std::string block = loaded();
    EXPECT_TRUE(current(block));
    // Read back, the block's records join the context.
    {
        SyntaxCompileContext fresh(&loader, &scopes);
        binary_input_stream in(block.data(), block.data() + block.size());
        ASSERT_TRUE(check_dependencies(&fresh, in));
        // Three lookups but two files: source.a leads to the file already recorded by its path.
        EXPECT_EQ(fresh.dependencies.size(), 2u);
        EXPECT_EQ(fresh.dependencies[1].resolved_path, "Packages/B/shared.corvane-syntax");
        EXPECT_EQ(fresh.scope_lookups, (std::vector<ScopeLookup>{{"source.a", "Packages/A/a.corvane-syntax"}}));
    }

    struct change {
        char const* what;
        std::function<void()> apply;
    };
    // Each change touches one kind of recorded fact, so a check that ignored that kind would fail
    // on its own row.
    std::vector<change> const changes = {
        {"a modification time", [&] { tree.set_mtime("A/a.corvane-syntax", 1000); }},
        {"a size at the same time",
         [&] {
             // The text grows by the 7 bytes of the added line and the time is put back to 500,
             // which leaves the size as the only difference.
             tree.write("A/a.corvane-syntax", syntax_text + "# more\n");
             tree.set_mtime("A/a.corvane-syntax", 500);
         }},
        {"a resolution", [&] { mount(true); }},
        {"a scope moving", [&] { scopes.insert({"source.a", "Packages/B/b.corvane-syntax"}); }},
        {"a deleted file", [&] { std::filesystem::remove(tree.path("A/a.corvane-syntax")); }},
    };
    for (change const& c : changes) {
        // Undoes what the previous change did to the text, time, mount order or scope, so that
        // each row starts from the same state.
        tree.write("A/a.corvane-syntax", syntax_text);
        tree.set_mtime("A/a.corvane-syntax", 500);
        mount(false);
        ASSERT_TRUE(main.rescan(&loader));
        scopes.insert({"source.a", "Packages/A/a.corvane-syntax"});
        block = loaded();
        // Without this a block that was stale from the start would pass the check below for the
        // wrong reason.
        ASSERT_TRUE(current(block)) << c.what;
        c.apply();
        // Lets the loader see what the change did on disk. The scope row does not depend on it, as
        // the table is read directly.
        ASSERT_TRUE(main.rescan(&loader));
        EXPECT_FALSE(current(block)) << c.what;
    }
    // Damaged blocks are stale, never an error.
    tree.write("A/a.corvane-syntax", syntax_text);
    // The last change deleted the file, so the loader has to find the rewritten one before a new
    // block can be made.
    ASSERT_TRUE(main.rescan(&loader));
    block = loaded();
    // Tries every length from 0 up to one byte short of the whole, so a cut inside any field is
    // covered. The full length is left out because that block is current.
    for (size_t cut = 0; cut < block.size(); ++cut) EXPECT_FALSE(current(block.substr(0, cut))) << cut;
}

TEST_F(syntax_compile_context_threads, cache_files_live_under_the_cache_mount) {
    std::string const path = compiled_cache_path("Packages/A/a.corvane-syntax");
    EXPECT_EQ(path, "Cache/A/a.corvane-syntax.rcache");
    std::string const payload = "the compiled syntax";
    // Nothing made the folder Cache/A before this, so the write has to create it.
    ASSERT_TRUE(loader.write_cache_file(path, compiled_syntax_key, 0, payload.data(), payload.size()));
    EXPECT_TRUE(std::filesystem::exists(tree.path("Cache/A/a.corvane-syntax.rcache")));
    // A second cache in the folder the first one made.
    std::string const beside = compiled_cache_path("Packages/A/b.corvane-syntax");
    ASSERT_TRUE(loader.write_cache_file(beside, compiled_syntax_key, 0, payload.data(), payload.size()));
    EXPECT_TRUE(std::filesystem::exists(tree.path("Cache/A/b.corvane-syntax.rcache")));
    std::string back;
    ASSERT_TRUE(loader.read_cache_file(path, compiled_syntax_key, 0, &back, 0x40000000));
    EXPECT_EQ(back, payload);
    // A definition cache read as a compiled one is refused, not an error.
    EXPECT_FALSE(loader.read_cache_file(path, syntax_definition_key, 0, &back, 0x40000000));
    // The earlier read left the payload in the string; a refused read must clear it so that old
    // data is not taken for a result.
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(loader.read_cache_file("Cache/A/missing.rcache", compiled_syntax_key, 0, &back, 0x40000000));
    // This file lies directly in the mount's root, with no folder in between to create.
    ASSERT_TRUE(loader.write_cache_file("Cache/top.rcache", compiled_syntax_key, 0, payload.data(), payload.size()));
    EXPECT_TRUE(std::filesystem::exists(tree.path("Cache/top.rcache")));
}

TEST_F(syntax_compile_context_threads, cache_names) {
    struct row {
        char const* syntax;
        char const* cache;
    };
    // A name under Packages/ or Cache/ keeps its place below Cache/. An empty result means no
    // cache path: for "." or ".." parts, a backslash, another root or no folder at all, so a name
    // cannot lead out of the cache folder.
    row const rows[] = {
        {"Packages/Lang/Lang.corvane-syntax", "Cache/Lang/Lang.corvane-syntax.rcache"},
        {"Cache/Lang/Lang.corvane-syntax", "Cache/Lang/Lang.corvane-syntax.rcache"},
        {"Packages/../../x.corvane-syntax", ""},
        {"Packages/./x.corvane-syntax", ""},
        {"Packages/a\\b.corvane-syntax", ""},
        {"Other/x.corvane-syntax", ""},
        {"x.corvane-syntax", ""},
    };
    for (row const& r : rows) EXPECT_EQ(compiled_cache_path(r.syntax), r.cache) << r.syntax;
    // The same mapping with the suffix chosen by the caller; the compiled form above uses .rcache.
    EXPECT_EQ(syntax_cache_path("Packages/Lang/Lang.corvane-syntax", ".cache"), "Cache/Lang/Lang.corvane-syntax.cache");
}

TEST_F(syntax_compile_context_threads, loads_read_nothing_from_the_cache_folder) {
    tree.write("A/derived.corvane-syntax",
               "%YAML 1.2\n---\nscope: source.d\nextends: a.corvane-syntax\ncontexts: {main: []}\n");
    // The file was written after the fixture mounted the packages, so the loader does not know it
    // until it rescans.
    ASSERT_TRUE(main.rescan(&loader));
    // Runs with the cache off and on, because the folder has to stay empty either way: reading a
    // definition also writes nothing there.
    for (bool use_cache : {false, true}) {
        SyntaxCompileContext context(&loader, &scopes);
        context.use_cache = use_cache;
        string_table table;
        make_compile_string_table(&table);
        parse_result<SyntaxDefinition> read = read_corvane_syntax(&context, &table, "Packages/A/derived.corvane-syntax");
        ASSERT_TRUE(read.ok()) << read.error().message;
        // The derived file and the one it extends; the base is recorded although only the derived
        // file was asked for.
        EXPECT_EQ(context.dependencies.size(), 2u);
        EXPECT_TRUE(cache_is_empty());
    }
}

}  // namespace
