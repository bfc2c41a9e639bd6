// Syntax handles loaded through the loader over files in memory: from
// source, then from the cache the first load wrote; what a failed load
// logs and leaves; files that embeds name loaded on first entry, also
// while two threads lex with one syntax.

#include <gtest/gtest.h>

#include <thread>

#include "core/init_core.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/log_lines.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/tandril/text/lexer/compiler/syntax_dump.h"

namespace {

using compiler_test::lexed_tokens;

char const main_path[] = "Packages/M/m.corvane-syntax";
char const other_path[] = "Packages/B/b.corvane-syntax";

struct loader_files {
    loader_files() {
        init_core();
        yaml(main_path,
             "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '\\['\n      embed: scope:source.b\n"
             "      escape: '\\]'\n    - match: '\\{'\n      embed: scope:source.absent\n      escape: '\\}'\n"
             "    - match: '[a-z]+'\n      scope: word\n");
        yaml(other_path, "name: B\nscope: source.b\ncontexts:\n  main:\n    - match: '\\d+'\n      scope: b.number\n");
        scopes.insert({"source.b", other_path});
    }
    void yaml(std::string const& path, std::string const& body) {
        loader.files[path].bytes = "%YAML 1.2\n---\n" + body;
    }
    test_support::memory_resource_loader loader;
    syntax_scope_table scopes;
};

std::string lex_with(SyntaxHandle& handle, std::string const& text) {
    lock_guard hold(&handle.lock);
    handle.load();
    return lexed_tokens(*handle.compiled(), text);
}

TEST(syntax_loader, a_handle_loads_from_source_then_from_its_cache) {
    loader_files files;
    std::string tokens[2];
    for (int round = 0; round < 2; ++round) {
        SyntaxLoader loader(&files.loader, files.scopes);
        SP<SyntaxHandle> handle = loader.get_syntax(main_path);
        tokens[round] = lex_with(*handle, "ab [12] cd\n");
        EXPECT_EQ(handle->compiled()->from_cache, round);
        EXPECT_FALSE(handle->compiled()->is_empty());
        std::vector<std::string> const depends = loader.dependencies(main_path);
        // The embedded file, loaded while lexing, is a dependency too.
        for (char const* item : {main_path, other_path, "scope:source.b"})
            EXPECT_NE(std::find(depends.begin(), depends.end(), item), depends.end()) << item;
    }
    EXPECT_NE(tokens[0].find("'12'='source.m source.b b.number '"), std::string::npos) << tokens[0];
    EXPECT_EQ(tokens[1], tokens[0]);
}

TEST(syntax_loader, a_failed_load_is_logged_once_and_leaves_plain_text) {
    loader_files files;
    files.yaml("Packages/Bad/bad.corvane-syntax", "name: Bad\nscope: source.bad\ncontexts:\n  main:\n    - match: '(('\n");
    struct row {
        char const* path;
        bool logged;
    } const rows[] = {
        {"Packages/None/none.corvane-syntax", true},
        {"Packages/Bad/bad.corvane-syntax", true},
        // No plain-text syntax is installed: plain text all the same.
        {SyntaxLoader::plain_text_path, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.path);
        test_support::log_lines log;
        SyntaxLoader loader(&files.loader, files.scopes);
        SP<SyntaxHandle> first = loader.get_syntax(r.path);
        SP<SyntaxHandle> second = loader.get_syntax(r.path);
        lex_with(*first, "x\n");
        lex_with(*second, "y\n");
        EXPECT_TRUE(first->compiled()->is_empty());
        std::string const head = std::string("Error loading syntax file \"") + r.path + "\": ";
        EXPECT_EQ(log.containing(head).size(), r.logged ? 1u : 0u);
        for (std::string const& line : log.containing(head)) EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    }
}

TEST(syntax_loader, an_embed_that_cannot_load_is_logged_and_lexing_goes_on) {
    loader_files files;
    test_support::log_lines log;
    SyntaxLoader loader(&files.loader, files.scopes);
    SP<SyntaxHandle> handle = loader.get_syntax(main_path);
    std::string const tokens = lex_with(*handle, "ab {12} cd {3}\n");
    EXPECT_EQ(log.containing("Error loading syntax file \"scope:source.absent\"").size(), 1u);
    EXPECT_NE(tokens.find("'cd'='source.m word '"), std::string::npos) << tokens;
    EXPECT_NE(tokens.find("'}'"), std::string::npos) << tokens;
}

// Two threads lex with one syntax while its embed loads; the handle's lock
// keeps them apart, and both get the tokens one thread alone gets.
TEST(syntax_loader_threads, two_threads_share_a_syntax_while_an_embed_loads) {
    loader_files files;
    std::string const text = "ab [12] cd [3 4]\n";
    std::string alone;
    {
        SyntaxLoader loader(&files.loader, files.scopes);
        loader.use_cache = false;
        alone = lex_with(*loader.get_syntax(main_path), text);
    }
    for (int round = 0; round < 4; ++round) {
        SyntaxLoader loader(&files.loader, files.scopes);
        loader.use_cache = false;
        SP<SyntaxHandle> handle = loader.get_syntax(main_path);
        std::string got[2];
        std::thread a([&] { got[0] = lex_with(*handle, text); });
        std::thread b([&] { got[1] = lex_with(*handle, text); });
        a.join();
        b.join();
        EXPECT_EQ(got[0], alone);
        EXPECT_EQ(got[1], alone);
        lock_guard hold(&handle->lock);
        EXPECT_EQ(handle->compiled()->context_index.count(std::string(other_path) + "#main"), 1u);
    }
}

}  // namespace
