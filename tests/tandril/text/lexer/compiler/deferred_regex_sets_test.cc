// A context's regex set is built when first searched: every sample of the
// fetched grammars lexes as it does with every set built at load. The tests
// skip when the fetched folder is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

namespace {

using namespace installed_grammars;

// Each token as its length and scope, a line per source line.
std::string lexed_text(CompiledSyntax& syntax, std::string const& text) {
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    lexer_context context = syntax.main_context;
    int64_t position = 0;
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::u32string const chars = convert_utf8_to_utf32(line + "\n");
        tokens.clear();
        context = lex_line(&scratch, context, chars.data(), chars.data() + chars.size(), &tokens, position, &branches,
                           nullptr);
        position += static_cast<int64_t>(chars.size());
        for (LexedToken const& token : tokens)
            out += std::to_string(token.characters.length()) + ":" +
                   (token.scope ? token.scope->text().str() : std::string()) + "\t";
        out += "\n";
    }
    return out;
}

TEST(deferred_regex_sets, samples_lex_as_with_every_set_built_at_load) {
    if (!fs::exists(grammar_dir() / "LICENSE"))
        GTEST_SKIP() << "no " << grammar_dir() << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    write_made_samples();
    for (sample_set const& set : sample_sets) {
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(set.language);
        CompiledSyntax deferred(path), eager(path);
        ASSERT_EQ(build(files, path, &deferred), "") << set.language;
        ASSERT_EQ(build(files, path, &eager), "") << set.language;
        bool some_deferred = false;
        for (auto const& context : eager.contexts) {
            build_compiled_context(context.get());
            PatternRegexSet& regexes = context->regexes;
            if (!regexes.deferred_cache) continue;
            some_deferred = true;
            regex_list const list = regexes.deferred_list;
            ASSERT_TRUE(build_regex_set(&regexes, list, false, regexes.deferred_cache).ok()) << set.language;
        }
        EXPECT_TRUE(some_deferred) << set.language;
        for (fs::path const& sample : installed_samples(set)) {
            std::string const text = file_text(sample);
            EXPECT_EQ(lexed_text(deferred, text), lexed_text(eager, text)) << sample;
        }
    }
}

// Lexers of one syntax hold its mutex, as the syntax handle's users do;
// fresh syntaxes of the same grammar share the process's programs while
// each builds its sets on its first search.
TEST(deferred_regex_sets_threads, lexing_fresh_syntaxes_at_once_agrees_with_one_lexer) {
    if (!fs::exists(grammar_dir() / "LICENSE"))
        GTEST_SKIP() << "no " << grammar_dir() << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    // The syntaxes load on the task pool, as in the editor.
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    // Markdown embeds the most grammars.
    sample_set const& set = *std::find_if(sample_sets.begin(), sample_sets.end(),
                                          [](sample_set const& s) { return std::string(s.language) == "markdown"; });
    std::string const path = grammar_path(set.language);
    std::string const text = file_text(installed_samples(set).at(0));
    compiler_test::compile_files files;
    add_grammars(files);
    CompiledSyntax expected_syntax(path), shared(path);
    ASSERT_EQ(build(files, path, &expected_syntax), "");
    ASSERT_EQ(build(files, path, &shared), "");
    std::string const expected = lexed_text(expected_syntax, text);
    std::vector<std::unique_ptr<CompiledSyntax>> own;
    for (int i = 0; i < 6; ++i) {
        own.push_back(std::make_unique<CompiledSyntax>(path));
        ASSERT_EQ(build(files, path, own.back().get()), "");
    }
    std::mutex shared_lock;
    std::vector<std::string> results(own.size() * 2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < own.size(); ++i)
        threads.emplace_back([&, i] {
            results[2 * i] = lexed_text(*own[i], text);
            std::lock_guard hold(shared_lock);
            results[2 * i + 1] = lexed_text(shared, text);
        });
    for (std::thread& thread : threads) thread.join();
    for (std::string const& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
