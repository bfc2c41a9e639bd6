// The token storage lexing with compiled grammars: after random edits the
// runs are those of a fresh lexing of the same text, with branch points
// whose failures come lines later and with embedded contexts.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tests/tandril/text/lexer/linked_grammar.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using toy_storage::fresh_storage;
using toy_storage::runs_up_to;
using toy_storage::utf8;

// A handle whose syntax is compiled from a test grammar.
SP<SyntaxHandle> compiled_handle(void (*build)(linked_grammar&)) {
    SP<SyntaxHandle> handle(new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test"));
    linked_grammar g;
    build(g);
    handle->lock.lock();
    handle->load();
    auto compiled = compile_syntax_patterns(handle->compiled(), g.contexts, "Packages/Test/Test.corvane-syntax", "source.test");
    handle->lock.unlock();
    EXPECT_TRUE(compiled.ok());
    return handle;
}

// Tags between "<" and ">" hold their own context, left at the ">".
void embedding_grammar(linked_grammar& g) {
    LinkedContext* main = g.add("main");
    LinkedContext* tag = g.add("tag", "meta.tag");
    LinkedContext* quoted = g.add("quoted", "string.quoted");
    LinkedPattern& open = g.pattern(main, action_embed, "<", "punctuation.tag", {tag});
    open.escape = g.pool.intern(">");
    open.escape_captures = {g.pool.intern("punctuation.tag.end")};
    open.embed_scope = g.pool.intern("meta.embedded");
    g.pattern(main, action_none, "[a-z]+", "word");
    g.pattern(tag, action_push, "\"", "punctuation.quote", {quoted});
    g.pattern(tag, action_none, "[a-z]+", "entity.name");
    g.pattern(quoted, action_pop, "\"", "punctuation.quote");
}

struct grammar_case {
    char const* name;
    void (*build)(linked_grammar&);
    std::vector<char const*> pieces;
};

std::u32string random_text(std::mt19937& random, std::vector<char const*> const& pieces, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return toy_storage::u32(text.c_str());
}

TEST(compiled_grammar_lexing, EditsLexAsAFreshStorage) {
    grammar_case const cases[] = {
        {"embedded tags", embedding_grammar, {"<", ">", "\"", "a", "b ", "\n", " "}},
    };
    std::mt19937 random(2024);
    int const rounds = toy_storage::property_iterations(40);
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<SyntaxHandle> handle = compiled_handle(c.build);
        for (int round = 0; round < rounds; ++round) {
            std::u32string text = random_text(random, c.pieces, 30);
            auto storage = fresh_storage(handle, text);
            lexer_scratch scratch;
            for (int edit = 0; edit < 6; ++edit) {
                int64_t const at = static_cast<int64_t>(random() % (text.size() + 1));
                if (random() % 2 || text.empty()) {
                    std::u32string const typed = random_text(random, c.pieces, 1 + static_cast<int>(random() % 3));
                    storage->insert(at, u32substring(typed), &scratch);
                    text.insert(static_cast<size_t>(at), typed);
                } else {
                    int64_t const end = std::min<int64_t>(static_cast<int64_t>(text.size()), at + 1 + static_cast<int64_t>(random() % 4));
                    storage->erase(SelectionRegion(at, end), &scratch);
                    text.erase(static_cast<size_t>(at), static_cast<size_t>(end - at));
                }
                storage->lex_up_to(storage->size());
                ASSERT_EQ(utf8(storage->text()), utf8(text));
                ASSERT_EQ(token_storage_check::check(*storage), "");
                auto fresh = fresh_storage(handle, text);
                ASSERT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()))
                    << "round " << round << " edit " << edit << " text '" << utf8(text) << "'";
            }
        }
    }
}

std::vector<std::string> scopes_of_row(TokenStorage& storage, int64_t row) {
    std::vector<std::string> scopes;
    int64_t const end = storage.text_point(row + 1, 0, false);
    for (int64_t at = storage.text_point(row, 0, false); at < end;) {
        RunPosition p = storage.locate(at);
        TokenRun const* run = p.block->runs[p.run];
        scopes.push_back(run->scope ? run->scope->text().str() : "(none)");
        at += run->length - p.offset;
    }
    return scopes;
}

// A cast that fails three lines below its "(" makes the storage lex again
// from the "(" line, as an expression.
TEST(compiled_grammar_lexing, FailureLinesBelowRelexesFromTheBranchLine) {
    SP<SyntaxHandle> handle = compiled_handle(cast_or_call_grammar);
    auto storage = fresh_storage(handle, U"x\n(\nt\nu\n;\n");
    EXPECT_EQ(token_storage_check::check(*storage), "");
    EXPECT_EQ(scopes_of_row(*storage, 1), (std::vector<std::string>{"source.test meta.group punctuation.open ",
                                                                     "source.test meta.group "}));
    EXPECT_EQ(scopes_of_row(*storage, 2), (std::vector<std::string>{"source.test meta.group word ", "source.test meta.group "}));
    // Without the ";" the cast stands.
    auto cast = fresh_storage(handle, U"x\n(\nt\n) y\n");
    EXPECT_EQ(scopes_of_row(*cast, 2), (std::vector<std::string>{"source.test meta.cast type ", "source.test meta.cast "}));
}

}  // namespace
