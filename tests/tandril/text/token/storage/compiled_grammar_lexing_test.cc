// The token storage lexing with compiled grammars: after random edits the
// runs are those of a fresh lexing of the same text, with branch points
// whose failures come lines later and with embedded contexts.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/pattern_lexer.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/syntax_lexer.h"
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
    auto compiled = compile_syntax_patterns(handle->compiled(), &g.contexts, &g.arena, "Packages/Test/Test.corvane-syntax", "source.test");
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

// The compiled rules, counting the lines they lex. Past the bound every
// line comes back as plain text with no failure, so a storage that would
// restart for ever stops, and the count tells.
class counting_lexer final : public syntax_lexer {
public:
    counting_lexer(syntax_lexer* rules, unsigned long bound) : rules(rules), bound(bound) {}

    lexer_context lex_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                           char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                           BranchState* branch_state, capture_request* capture) override {
        if (++lines > bound) {
            plain_tokenise(u32substring(line_begin, line_end), context, tokens);
            return context;
        }
        return rules->lex_line(scratch, context, line_begin, line_end, tokens, line_position, branch_state, capture);
    }

    unsigned long lines = 0;

private:
    syntax_lexer* rules;
    unsigned long bound;
};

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

// Runs are compared without the provisional flag, which records whether a
// branch was still open when the run was stored: an edit that lexes a line
// again cannot know of a branch that was closed when the lines before it
// were stored.
TEST(compiled_grammar_lexing, EditsLexAsAFreshStorage) {
    grammar_case const cases[] = {
        {"embedded tags", embedding_grammar, {"<", ">", "\"", "a", "b ", "\n", " "}},
        {"cast or call", cast_or_call_grammar, {"(", ")", ";", "t ", "xa", "\n", " "}},
    };
    std::mt19937 random(2024);
    int const rounds = toy_storage::property_iterations(40);
    for (grammar_case const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<SyntaxHandle> handle = compiled_handle(c.build);
        // No edit of so short a text needs anywhere near this many lines.
        unsigned long const line_bound = 20000;
        counting_lexer counting(handle->compiled()->lexer, line_bound);
        handle->compiled()->lexer = &counting;
        for (int round = 0; round < rounds; ++round) {
            std::u32string text = random_text(random, c.pieces, 30);
            auto storage = fresh_storage(handle, text);
            lexer_scratch scratch;
            // The round's edits and reads, and the text before them.
            std::string done;
            std::string const before = utf8(text);
            counting.lines = 0;
            for (int edit = 0; edit < 6; ++edit) {
                int64_t const at = static_cast<int64_t>(random() % (text.size() + 1));
                if (random() % 2 || text.empty()) {
                    std::u32string const typed = random_text(random, c.pieces, 1 + static_cast<int>(random() % 3));
                    storage->insert(at, u32substring(typed), &scratch);
                    text.insert(static_cast<size_t>(at), typed);
                    done += "insert '" + utf8(typed) + "' at " + std::to_string(at) + "; ";
                } else {
                    int64_t const end = std::min<int64_t>(static_cast<int64_t>(text.size()), at + 1 + static_cast<int64_t>(random() % 4));
                    storage->erase(SelectionRegion(at, end), &scratch);
                    text.erase(static_cast<size_t>(at), static_cast<size_t>(end - at));
                    done += "erase " + std::to_string(at) + " to " + std::to_string(end) + "; ";
                }
                // Some edits follow others before anything reads the tokens.
                if (edit < 5 && random() % 3 == 0) continue;
                SCOPED_TRACE(done + "in '" + before + "'");
                storage->lex_up_to(storage->size());
                ASSERT_LE(counting.lines, line_bound) << "text '" << utf8(text) << "'";
                ASSERT_EQ(utf8(storage->text()), utf8(text));
                ASSERT_EQ(token_storage_check::check(*storage), "");
                auto fresh = fresh_storage(handle, text);
                ASSERT_EQ(runs_up_to(*storage, storage->size(), run_provisional),
                          runs_up_to(*fresh, fresh->size(), run_provisional))
                    << "round " << round << " edit " << edit << " text '" << utf8(text) << "'";
                done += "read; ";
                counting.lines = 0;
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

// A line break typed inside a group whose next line fails its cast: the
// restarts at the branch points end, and the text lexes as a fresh one.
TEST(compiled_grammar_lexing, RestartsAfterASplitGroupEnd) {
    SP<SyntaxHandle> handle = compiled_handle(cast_or_call_grammar);
    auto storage = fresh_storage(handle, U";( )(\n)(;");
    // Far more lines than the few restarts of three lines need.
    counting_lexer counting(handle->compiled()->lexer, 200);
    handle->compiled()->lexer = &counting;
    lexer_scratch scratch;
    storage->insert(3, u32substring(std::u32string(U"\n")), &scratch);
    storage->lex_up_to(storage->size());
    EXPECT_LE(counting.lines, 200u);
    handle->compiled()->lexer = compiled_pattern_lexer();
    EXPECT_EQ(utf8(storage->text()), ";( \n)(\n)(;");
    EXPECT_EQ(token_storage_check::check(*storage), "");
    auto fresh = fresh_storage(handle, storage->text());
    EXPECT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()));
}

// A keystroke lexes its own line and stops where the stored lexing agrees
// again; one far below the last keystroke does not lex the lines between.
TEST(compiled_grammar_lexing, KeystrokesFarApartLexOnlyTheirOwnLines) {
    SP<SyntaxHandle> handle = compiled_handle(embedding_grammar);
    std::u32string text;
    for (int row = 0; row < 3000; ++row) text += U"word <tag \"v\"> word\n";
    auto storage = fresh_storage(handle, text);
    storage->lex_up_to(storage->size());
    counting_lexer counting(handle->compiled()->lexer, 1000000);
    handle->compiled()->lexer = &counting;
    lexer_scratch scratch;
    for (int64_t row : {10, 2900, 1500, 20}) {
        counting.lines = 0;
        storage->insert(storage->text_point(row, 2, true), u32substring(std::u32string(U"x")), &scratch);
        storage->lex_up_to(storage->size());
        EXPECT_LE(counting.lines, 4u) << "row " << row;
    }
    handle->compiled()->lexer = compiled_pattern_lexer();
    EXPECT_EQ(token_storage_check::check(*storage), "");
    auto fresh = fresh_storage(handle, storage->text());
    EXPECT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()));
}

struct edit_step {
    int64_t begin;
    int64_t end;  // erased up to here; equal to begin for an insertion
    char const* typed;
    bool read = true;  // the tokens are read after the step
};

struct edit_sequence {
    char const* text;
    std::vector<edit_step> steps;
};

// Edits around branch points that failed before leave the runs of a fresh
// lexing: no branch keeps an alternative the text rejects, and no line
// gives up into plain tokens.
TEST(compiled_grammar_lexing, EditsAroundFailedBranchesLexAsAFreshStorage) {
    edit_sequence const sequences[] = {
        // A ";" that fails a cast whose "(" lies two lines up, typed after
        // a group whose "(" took the same branch point id.
        {")t t \n)xax  axt )(\n(\nt xa)t ;xxx\nt a", {{32, 32, ")"}, {4, 4, ";("}, {13, 16, ""}, {23, 23, ";;)"}}},
        // The erased blanks move the ";" that rejected the first cast up a
        // line, where lexing meets a branch point only an earlier lexing knew.
        {"t xxa;(xa\n)(  \n);xaxa(\n t )xat xat  xat ", {{12, 14, ""}}},
        // Erasing the failing ";" brings back the cast its failure rejected
        // lines before the edit.
        {")t ;(xat (;)t ;;)( )\nxa;\n;\nt  xa\nxa(\nt ;()", {{37, 41, ""}}},
        // The ")" that closed a group is erased, which leaves the group open
        // to the end.
        {"\n;xaxa ;\n; (xat  t ;t t \nxa\nt  xa);xa((;(", {{32, 36, ""}}},
        // Erasing the word that ended a cast leaves it open down to a ";"
        // three lines below, which fails it.
        {" (()xa(;(t \n)t (()))\n))\n\n(xa\n\n\n(;;() \n)", {{25, 29, ""}}},
        // Three edits before the tokens are read.
        {"(;t ));xat t ;txa(\n  );((xa\nt xat xat (xa)  )())", {{35, 35, " (;", false}, {4, 8, "", false}, {47, 47, ");"}}},
        {")\n););)t ( \n;t ((t  t )xa; xa xa\n;\n(\n",
         {{4, 8, ""}, {31, 31, ";;", false}, {16, 20, "", false}, {2, 2, "t t "}}},
        {"t )t ;))((xa(;;);xat t (xa(\nt  xa \n)xa t ",
         {{26, 26, "t xa"}, {7, 10, ""}, {27, 27, "t "}, {36, 36, "\n (", false}, {11, 15, "", false}, {29, 29, "; ("}}},
    };
    SP<SyntaxHandle> handle = compiled_handle(cast_or_call_grammar);
    for (edit_sequence const& sequence : sequences) {
        std::u32string text = toy_storage::u32(sequence.text);
        auto storage = fresh_storage(handle, text);
        lexer_scratch scratch;
        for (edit_step const& step : sequence.steps) {
            std::u32string const typed = toy_storage::u32(step.typed);

            if (step.end > step.begin) {
                storage->erase(SelectionRegion(step.begin, step.end), &scratch);
                text.erase(static_cast<size_t>(step.begin), static_cast<size_t>(step.end - step.begin));
            } else {
                storage->insert(step.begin, u32substring(typed), &scratch);
                text.insert(static_cast<size_t>(step.begin), typed);
            }
            if (!step.read) continue;
            storage->lex_up_to(storage->size());
            ASSERT_EQ(utf8(storage->text()), utf8(text));
            ASSERT_EQ(token_storage_check::check(*storage), "");
            auto fresh = fresh_storage(handle, text);
            ASSERT_EQ(runs_up_to(*storage, storage->size(), run_provisional),
                      runs_up_to(*fresh, fresh->size(), run_provisional))
                << "after the edit at " << step.begin << " text '" << utf8(text) << "'";
        }
    }
}

}  // namespace
