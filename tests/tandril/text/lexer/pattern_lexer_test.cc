// The pattern lexer: random grammars against the naive reference lexer,
// and cases that must still tile their lines and end.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/context_frame.h"
#include "tandril/text/lexer/escape_set.h"
#include "tandril/text/lexer/lex_line.h"
#include "tests/core/core_environment.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/lexer/linked_grammar.h"
#include "tests/tandril/text/lexer/reference_lexer.h"
#include "tests/tandril/text/lexer/textmate_sample.h"

namespace {

// Builds small grammars in memory, compiles them with compile_syntax_patterns and runs the result
// through lex_line one line at a time. lex_checked wraps that call; a test that lexes consecutive
// lines hands the returned end state to the next call and keeps one BranchState for the whole
// text. Comparisons use a reference_lexer made from the same compiled syntax and fed the same
// lines, so its state moves on in step with the lexer's. Other tests pin down exact scopes, end
// states, error text or compile counts. gtest owns the environment registered here and sets it up
// before the first test.
testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

// Lexes lines one after another, checking that each line's tokens tile it
// in order, that the first carries the start state, and that none is empty.
struct lexed_line {
    std::vector<LexedToken> tokens;
    // The state after the line, to be passed as the start state of the next one.
    lexer_context end = nullptr;
};

// The checks are EXPECTs, so the result comes back even when one fails and the caller must look
// for failures itself. The scratch is static and so shared by all calls, whatever syntax their
// states belong to. The tokens point into line's characters: a caller that passes a temporary
// string may read scopes and the end state afterwards, but not the token text.
lexed_line lex_checked(lexer_context state, std::u32string const& line, int64_t position, BranchState* branches) {
    static lexer_scratch scratch;
    lexed_line out;
    out.end = lex_line(&scratch, state, line.data(), line.data() + line.size(), &out.tokens, position, branches, nullptr);
    // The end of the last token seen. Each token has to begin exactly here, which rules out gaps
    // and overlaps in one comparison.
    char32_t const* at = line.data();
    for (size_t i = 0; i < out.tokens.size(); ++i) {
        LexedToken const& token = out.tokens[i];
        EXPECT_EQ(token.characters.begin, at) << "token " << i << " does not follow the one before";
        EXPECT_LT(token.characters.begin, token.characters.end) << "empty token " << i;
        EXPECT_LE(token.characters.length(), max_token_length);
        at = token.characters.end;
        // Tokens after the first must carry a null context; a reader finds the state of a line on
        // its first token.
        EXPECT_EQ(token.context, i == 0 ? state : nullptr);
    }
    // An empty line passes with no tokens, since its begin and end are the same pointer.
    EXPECT_EQ(at, line.data() + line.size()) << "the tokens stop before the line's end";
    return out;
}

// A null scope reads as the empty string, so it compares equal to a reference scope that is empty.
std::string scope_text(ScopeName const* scope) { return scope ? scope->text().str() : std::string(); }

// Turns a lexer state into the reference's form so that the two stacks can be compared index by
// index. Only the two scopes are filled in from the state; the other fields are placeholders and
// must not be compared.
std::vector<reference_lexing::reference_level> levels_of(lexer_context state) {
    std::vector<reference_lexing::reference_level> levels;
    // The walk goes from the innermost context out through the parents, and inserting at the front
    // puts the root at index 0.
    for (; state; state = state->parent) levels.insert(levels.begin(), {0, scope_text(state->scope), scope_text(state->content_scope), "", {}, false});
    return levels;
}

// A random grammar over a small alphabet, so that patterns meet often. A
// bare "$" is left out: where an escape cuts a line short the two engines
// disagree on whether the cut is a line end.
void random_grammar(std::mt19937& random, linked_grammar& g) {
    // Several of these match without consuming anything, such as "", "\\b" and "(?=a)". On a push
    // or a pop they can bring the lexer back to the same place in the line, so the grammars also
    // test that both engines stop there in the same way.
    static char const* const regexes[] = {"a",      "b+",  "\\(",      "\\)",   "(a)(b)?", "(?=b)", "c|a",  "\\n$",
                                          "\\n",    "ab",  " ",        "(b)",   "(?=a)",   "",      "(a|c)", "[abc] ",
                                          "(?<=a)b", "(?=\\))", "\\b", "\\Ga", "(?<=b)\\Gb"};
    // The empty string is listed twice so that two draws in five give no scope; "s.two x.y" puts
    // two names in one string.
    static char const* const scopes[] = {"", "", "s.one", "s.two x.y", "p.q"};
    int const n = 1 + static_cast<int>(random() % 5);
    // Drawn once per grammar, so its contexts all share one version.
    uint8_t const version = random() % 2 ? 2 : 1;
    // Zero fills half the table, so that most grammars keep enough scopes to compare. The main
    // context does not draw from it and stays at 0.
    static int const clears[] = {0, 0, 0, 1, 2, -1};
    // Every context is added before the first pattern, so a target can be any of them, the context
    // itself included, which makes recursive stacks common.
    for (int i = 0; i < n; ++i)
        g.add(i == 0 ? "main" : ("c" + std::to_string(i)).c_str(), scopes[random() % 5], scopes[random() % 5],
              i == 0 ? 0 : clears[random() % 6], version);
    for (LinkedContext* context : g.contexts) {
        int const patterns = 1 + static_cast<int>(random() % 4);
        for (int p = 0; p < patterns; ++p) {
            auto target = [&] { return g.contexts[random() % g.contexts.size()]; };
            char const* match = regexes[random() % (sizeof regexes / sizeof *regexes)];
            char const* scope = scopes[random() % 5];
            // Seven outcomes for five actions: plain matches take two of them, and pushes take
            // two, one with a single target and one with a pair.
            switch (random() % 7) {
            case 0:
            case 1: g.pattern(context, action_none, match, scope).captures = {scopes[random() % 5], scopes[random() % 5]}; break;
            // Half of these pushes also carry a pop of 1, combining both changes of the stack in
            // one match.
            case 2: g.pattern(context, action_push, match, scope, {target()}).pop = static_cast<int>(random() % 2); break;
            // One set in three enters two targets at once, the rest a single one.
            case 3: g.pattern(context, action_set, match, scope, random() % 3 ? std::vector{target()} : std::vector{target(), target()}); break;
            case 4: {
                // The regex "\\1" has no group of its own, so it can only refer to what was
                // captured when the context was entered. Many of the begin regexes capture
                // nothing, which tests the reference without a capture as well.
                bool const back_reference = random() % 3 == 0;
                // A pop of 2 can ask for more levels than the stack holds, for instance in the
                // main context.
                g.pattern(context, action_pop, back_reference ? "\\1" : match, scope).pop = 1 + static_cast<int>(random() % 2);
                break;
            }
            case 5: g.pattern(context, action_push, match, scope, {target(), target()}); break;
            case 6: {
                // The remaining fields are filled in through this reference before the next
                // pattern is added, so it need not outlive another call to g.pattern.
                LinkedPattern& embed = g.pattern(context, action_embed, match, scope, {target()});
                // The first three can all begin at the same ")", and the last ends on a lookahead,
                // so an escape can compete with a context's own patterns for the same text.
                static char const* const escapes[] = {"\\)", "\\)c", "\\)|\\1", "c(?=\\))"};
                std::string const escape = escapes[random() % 4];
                // The local string is gone at the end of this case, so the pattern takes its text
                // from the grammar's pool.
                embed.escape = g.pool.intern(escape);
                embed.escape_captures = {scopes[random() % 5], scopes[random() % 5]};
                embed.embed_scope = g.pool.intern(scopes[random() % 5]);
                break;
            }
            }
        }
    }
}

// The grammar as text, for failure messages.
std::string describe(linked_grammar const& g) {
    std::string out;
    for (LinkedContext const* c : g.contexts) {
        out += std::string(c->name) + " v" + std::to_string(c->version) + " meta '" + c->meta_scope + "' content '" +
               c->meta_content_scope + "' clear " + std::to_string(c->clear_scopes) + "\n";
        for (LinkedPattern const& p : c->patterns) {
            out += "  action " + std::to_string(p.action) + " /" + p.match + "/ scope '" + p.scope + "' pop " +
                   std::to_string(p.pop) + " ->";
            for (LinkedContext const* t : p.targets) out += std::string(" ") + t->name;
            // Only an embed has its escape printed; random_grammar leaves the field unset on the
            // other actions.
            if (p.action == action_embed) out += std::string(" escape /") + p.escape + "/";
            out += "\n";
        }
    }
    return out;
}

// Gives 0 to 23 characters, with a and b twice as likely as the rest because they are listed
// twice. One line in four has no newline, so empty lines and regexes that need "\\n" but do not
// find it both occur.
std::u32string random_line(std::mt19937& random) {
    static char32_t const letters[] = U"aabbc ()\t";
    std::u32string line;
    int const length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) line += letters[random() % 9];
    if (random() % 4) line += U'\n';
    return line;
}

TEST(pattern_lexer, RandomGrammarsLexAsTheReference) {
    // The fixed seed makes a round number in a failure message enough to find the same grammar
    // again.
    std::mt19937 random(4102);
    int const grammars = token_testing::property_iterations(300);
    for (int round = 0; round < grammars; ++round) {
        linked_grammar g;
        random_grammar(random, g);
        CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
        auto compiled = compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test");
        ASSERT_TRUE(compiled.ok()) << compiled.error().message;
        reference_lexing::reference_lexer reference(syntax);
        // The reference updates this state in place on every call to lex, while the lexer returns
        // a new one; both have to be carried from line to line.
        reference_lexing::reference_state expected = reference.initial();
        lexer_context state = syntax.main_context;
        BranchState branches;
        std::vector<std::u32string> lines;
        // All lines are drawn before any is lexed, so what the lexers do cannot shift the random
        // sequence.
        for (int i = 0; i < 6; ++i) lines.push_back(random_line(random));
        int64_t position = 0;
        for (std::u32string const& line : lines) {
            lexed_line got = lex_checked(state, line, position, &branches);
            std::vector<reference_lexing::reference_token> want = reference.lex(expected, line);
            std::vector<reference_lexing::reference_token> ours;
            for (LexedToken const& token : got.tokens) ours.push_back({token.characters.str(), scope_text(token.scope)});
            // Fatal, because the loop below indexes want by the positions of ours.
            ASSERT_EQ(ours.size(), want.size()) << "round " << round << " line " << convert_utf32_to_utf8(u32substring(line))
                                                << "\n" << describe(g);
            for (size_t i = 0; i < ours.size(); ++i) {
                EXPECT_EQ(convert_utf32_to_utf8(u32substring(ours[i].text)), convert_utf32_to_utf8(u32substring(want[i].text)))
                    << "round " << round << " token " << i;
                EXPECT_EQ(ours[i].scope, want[i].scope) << "round " << round << " token " << i;
            }
            auto levels = levels_of(got.end);
            // Not fatal, so that the levels both stacks share are still compared; the loop below
            // therefore stops at the shorter of the two.
            EXPECT_EQ(levels.size(), expected.levels.size()) << "round " << round << "\n" << describe(g) << convert_utf32_to_utf8(u32substring(line));
            for (size_t i = 0; i < std::min(levels.size(), expected.levels.size()); ++i) {
                EXPECT_EQ(levels[i].scope, expected.levels[i].scope) << "round " << round << " level " << i;
                EXPECT_EQ(levels[i].content_scope, expected.levels[i].content_scope) << "round " << round << " level " << i;
            }
            // This also catches the EXPECTs inside lex_checked. The test ends at the first bad
            // line, since a wrong end state would make the lines after it differ too.
            if (HasFailure()) {
                std::string dump;
                for (size_t i = 0; i < std::max(ours.size(), want.size()); ++i)
                    dump += (i < ours.size() ? convert_utf32_to_utf8(u32substring(ours[i].text)) + "=" + ours[i].scope : "-") + " | " +
                            (i < want.size() ? convert_utf32_to_utf8(u32substring(want[i].text)) + "=" + want[i].scope : "-") + "\n";
                ADD_FAILURE() << dump << describe(g) << "line: " << convert_utf32_to_utf8(u32substring(line));
                return;
            }
            state = got.end;
            // The position counts characters from the start of the text, newlines included, so it
            // is the offset at which the next line begins.
            position += static_cast<int64_t>(line.size());
        }
    }
}

// Cases that end a line early or bound the stack still tile it.
struct edge_case {
    char const* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*build)(linked_grammar&);
    std::u32string line;
    // An upper bound, not an exact depth: the state may be shallower and still pass.
    int max_depth;  // of the state after the line, -1 for any
};

TEST(pattern_lexer, EdgeCasesTileAndEnd) {
    edge_case const cases[] = {
        {"an empty push of itself stops", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             // The lookahead consumes nothing, so main enters itself again at the same "a".
             // Without a limit on such pushes the lexer would not get past the first character.
             g.pattern(main, action_push, "(?=a)", "", {main});
         }, U"aaa\n", 34},
        {"pushes stop at depth 257", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             // Here every push consumes an "a", so a rule about empty matches does not help. The
             // line has 300 of them, more than the 257 levels allowed, and the remaining ones must
             // still be covered by tokens.
             g.pattern(main, action_push, "a", "", {main});
         }, std::u32string(300, U'a') + U"\n", 257},
        {"pop at the root", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             // The pattern pops on "a" and, through its empty alternative, also at "b" and at the
             // newline. There is nothing below the root to return to, so the lexer has to stay at
             // depth 0 and still move forward.
             g.pattern(main, action_pop, "a|", "p");
         }, U"aba\n", 0},
        {"an empty pop back into an empty push", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             LinkedContext* inner = g.add("inner", "m");
             // The push and the pop both match the empty string before "a", so after the two steps
             // the stack and the position are what they were. This would repeat forever unless the
             // lexer notices it.
             g.pattern(main, action_push, "(?=a)", "", {inner});
             g.pattern(inner, action_pop, "", "");
         }, U"ab\n", -1},
        {"leaving an embedded main while its escape is active", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             LinkedContext* embedded = g.add("embedded", "e");
             LinkedPattern& embed = g.pattern(main, action_embed, "<", "", {embedded});
             embed.escape = g.pool.intern(">");
             // In "<x x> x" the first "x" pops the embedded context before ">" has been reached.
             // The second "x" and the escape character are then met with the embedded context
             // already left, and the line must end back at the root.
             g.pattern(embedded, action_pop, "x", "");
         }, U"<x x> x\n", 0},
        {"a match cannot cross an escape", [](linked_grammar& g) {
             LinkedContext* main = g.add("main");
             LinkedContext* embedded = g.add("embedded");
             LinkedPattern& embed = g.pattern(main, action_embed, "<", "", {embedded});
             embed.escape = g.pool.intern(">");
             // Just after "<" this regex would by itself take "ab>cd" up to the newline. The
             // escape at ">" cuts the match down to "ab", and "cd" is lexed in main without the
             // scope "word".
             g.pattern(embedded, action_none, "(?<=<)[^\\n]*", "word");
         }, U"<ab>cd\n", 0},
    };
    for (edge_case const& c : cases) {
        SCOPED_TRACE(c.name);
        linked_grammar g;
        c.build(g);
        CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
        ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
        BranchState branches;
        lexed_line got = lex_checked(syntax.main_context, c.line, 0, &branches);
        if (c.max_depth >= 0) {
            EXPECT_LE(got.end->depth, c.max_depth);
        }
        // The scopes are held against the reference as well, so a case that ends in time but with
        // wrong scopes still fails.
        reference_lexing::reference_lexer reference(syntax);
        reference_lexing::reference_state expected = reference.initial();
        auto want = reference.lex(expected, c.line);
        ASSERT_EQ(got.tokens.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(scope_text(got.tokens[i].scope), want[i].scope) << i;
    }
}

TEST(pattern_lexer, LongLineIsPlain) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    // Were the patterns run, every "a" would push a level. An end state equal to the main context
    // shows that none of them was applied to this line.
    g.pattern(main, action_push, "a", "", {main});
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    BranchState branches;
    lexed_line got = lex_checked(syntax.main_context, std::u32string(16385, U'a'), 0, &branches);
    EXPECT_EQ(got.end, syntax.main_context);
    // Scope texts have a space after each name, the last one included. The line may come as
    // several tokens, since lex_checked holds each to max_token_length.
    for (LexedToken const& token : got.tokens) EXPECT_EQ(scope_text(token.scope), "source.test ");
}

TEST(pattern_lexer, BadRegexFailsTheCompile) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    // The group is left open, which makes the regex invalid. The error has to come back from the
    // compile, before any line is lexed.
    g.pattern(main, action_none, "(a", "");
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    auto compiled = compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test");
    ASSERT_FALSE(compiled.ok());
    // rfind with position 0 can only match at the start, so this tests for a prefix; the rest of
    // the message is left open.
    EXPECT_EQ(compiled.error().message.rfind("Error in regex: ", 0), 0u) << compiled.error().message;
}

// Equal stacks are equal states, so a line that returns to where it began
// gives back the very state it started in.
TEST(pattern_lexer, EqualStacksAreEqualStates) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    LinkedContext* group = g.add("group", "meta.group");
    g.pattern(main, action_push, "\\(", "punct", {group});
    g.pattern(group, action_pop, "\\)", "punct");
    // The group also pushes itself, so nested parentheses build a stack of equal contexts that
    // differ only in depth.
    g.pattern(group, action_push, "\\(", "punct", {group});
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    BranchState branches;
    // Both lines open two groups and close one, at different columns and around different text.
    // What is left is main with one group on it, and the two end states must be the same pointer.
    lexed_line first = lex_checked(syntax.main_context, U"((a)\n", 0, &branches);
    lexed_line second = lex_checked(syntax.main_context, U"(b(c)\n", 0, &branches);
    EXPECT_EQ(first.end, second.end);
    EXPECT_EQ(first.end->depth, 1);
    // Popping the last group must give back the main context's own state, not an equal copy, so
    // pointer comparison is enough to tell whether two states agree.
    EXPECT_EQ(lex_checked(first.end, U")\n", 0, &branches).end, syntax.main_context);
}

struct frame_case {
    std::string name;
    std::string file;
    int row;
};

TEST(pattern_lexer, ContextFrames) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    main->location = {3, 4};
    LinkedContext* inner = g.add("inner");
    inner->location = {7, 0};
    g.pattern(main, action_push, "a", "", {inner});
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    BranchState branches;
    // The "a" pushes inner, so the end state's innermost context is the one whose frame is checked
    // next.
    lexed_line got = lex_checked(syntax.main_context, U"a", 0, &branches);
    context_stack_frame const inner_frame = context_frame(got.end);
    // The frame's name is the syntax path, a "#" and the context's name.
    EXPECT_EQ(inner_frame.context_name, "Packages/Test/Test.corvane-syntax#inner");
    EXPECT_EQ(inner_frame.source_file, "Packages/Test/Test.corvane-syntax");
    EXPECT_EQ(inner_frame.location, (source_location{7, 0}));
    EXPECT_EQ(context_frame(syntax.main_context).location, (source_location{3, 4}));
    // A context that no name or source records.
    LexerState anonymous = *syntax.main_context;
    // This context lives on the stack and is not one of the syntax's own, so a lookup finds
    // neither a name nor a source for it. Only its index is left to describe it, which is why 7
    // appears in the expected name.
    CompiledContext copy;
    copy.index = 7;
    anonymous.context = &copy;
    context_stack_frame const unknown = context_frame(&anonymous);
    EXPECT_EQ(unknown.context_name, "anonymous context 7");
    EXPECT_EQ(unknown.source_file, "unknown file");
    EXPECT_EQ(unknown.location, (source_location{-1, -1}));
}

// A failure inside the line of its branch point lexes the line again from
// there with the next alternative; the tokens before it stay.
TEST(pattern_lexer, FailureInTheLineTakesTheNextAlternative) {
    // The first two cases both start with "x (", yet "(" ends up under meta.cast in one and under
    // meta.group in the other, decided by text further on. The token for "x" is the same in both,
    // being before the branch point. The third line ends inside its group, so its newline still
    // has the group's scope and the depth is 1.
    struct branch_case {
        char const* line;
        std::vector<std::pair<char const*, char const*>> tokens;  // text, scope
        int depth;
    };
    branch_case const cases[] = {
        {"x (t) y\n",
         {{"x", "source.test word "}, {" ", "source.test "}, {"(", "source.test meta.cast punctuation.open "}, {"t", "source.test meta.cast type "},
          {")", "source.test meta.cast meta.cast.value punctuation.close "}, {" ", "source.test meta.cast.value "},
          {"y", "source.test meta.cast.value variable "}, {"\n", "source.test "}},
         0},
        {"x (a);\n",
         {{"x", "source.test word "}, {" ", "source.test "}, {"(", "source.test meta.group punctuation.open "}, {"a", "source.test meta.group word "},
          {")", "source.test meta.group punctuation.close "}, {";", "source.test "}, {"\n", "source.test "}},
         0},
        {"(a;\n",
         {{"(", "source.test meta.group punctuation.open "}, {"a", "source.test meta.group word "},
          {";", "source.test meta.group "}, {"\n", "source.test meta.group "}},
         1},
    };
    for (branch_case const& c : cases) {
        SCOPED_TRACE(c.line);
        linked_grammar g;
        cast_or_call_grammar(g);
        CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
        ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
        BranchState branches;
        // Kept in a variable because the tokens point into it and their text is read below.
        std::u32string const line = convert_utf8_to_utf32(substring(c.line));
        lexed_line got = lex_checked(syntax.main_context, line, 0, &branches);
        // The failure is dealt with inside lex_line, so nothing is left in branches for the caller
        // to act on.
        EXPECT_FALSE(branches.has_failure());
        std::vector<std::pair<std::string, std::string>> ours, want;
        for (LexedToken const& token : got.tokens)
            ours.push_back({convert_utf32_to_utf8(token.characters), scope_text(token.scope)});
        for (auto const& [text, scope] : c.tokens) want.push_back({text, scope});
        EXPECT_EQ(ours, want);
        EXPECT_EQ(got.end->depth, c.depth);
    }
}

// Every alternative failing leaves the branch pattern unmatched: its text is
// scoped but enters nothing.
TEST(pattern_lexer, ExhaustedBranchEntersNothing) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    LinkedContext* a = g.add("a", "meta.a");
    LinkedContext* b = g.add("b", "meta.b");
    LinkedContext* c = g.add("c", "meta.c");
    // The number 4 has no meaning beyond tying the fail patterns below to this branch; they must
    // carry the same one.
    g.pattern(main, action_branch, "<", "open", {a, b, c}).branch_point = 4;
    for (LinkedContext* alternative : {a, b, c}) g.pattern(alternative, action_fail, "!").branch_point = 4;
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    BranchState branches;
    // On "<x!" the "!" fails a, then b, then c, each attempt starting again at "<". With none
    // left, "<" keeps its own scope "open" but gets none of meta.a, meta.b or meta.c. Only scopes
    // are read below, since the string is a temporary.
    lexed_line got = lex_checked(syntax.main_context, U"<x!\n", 0, &branches);
    EXPECT_EQ(got.end, syntax.main_context);
    ASSERT_FALSE(got.tokens.empty());
    EXPECT_EQ(scope_text(got.tokens[0].scope), "source.test open ");
    // The choice is settled once every alternative has failed, so the token must not stay marked
    // as provisional.
    EXPECT_EQ(got.tokens[0].provisional, 0);
}

// Two embeds of one context with the same escape scope their text apart:
// each gets a level of its own.
TEST(pattern_lexer, EmbedsSharingAnEscapeKeepTheirScopes) {
    linked_grammar g;
    LinkedContext* main = g.add("main");
    LinkedContext* inner = g.add("inner");
    LinkedPattern& angle = g.pattern(main, action_embed, "<", "", {inner});
    angle.escape = g.pool.intern(">");
    angle.embed_scope = g.pool.intern("embedded.angle");
    // The target and the escape are the same as for "<"; only embed_scope differs. If levels were
    // told apart by context and escape alone, the "b" in "<a>[b>" would come out as
    // embedded.angle.
    LinkedPattern& square = g.pattern(main, action_embed, "\\[", "", {inner});
    square.escape = g.pool.intern(">");
    square.embed_scope = g.pool.intern("embedded.square");
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    BranchState branches;
    std::u32string const line = U"<a>[b>";
    lexed_line got = lex_checked(syntax.main_context, line, 0, &branches);
    std::vector<std::pair<std::string, std::string>> ours;
    for (LexedToken const& token : got.tokens) ours.push_back({convert_utf32_to_utf8(token.characters), scope_text(token.scope)});
    std::vector<std::pair<std::string, std::string>> const want = {
        {"<", "source.test "}, {"a", "source.test embedded.angle "}, {">", "source.test "},
        {"[", "source.test "}, {"b", "source.test embedded.square "}, {">", "source.test "}};
    EXPECT_EQ(ours, want);
}

// Tokens and end states of lines lexed one after another, against the
// reference lexer; the first line that differs is reported.
void expect_lexes_as_reference(CompiledSyntax& syntax, std::vector<std::u32string> const& lines, std::string const& what) {
    reference_lexing::reference_lexer reference(syntax);
    reference_lexing::reference_state expected = reference.initial();
    lexer_context state = syntax.main_context;
    BranchState branches;
    int64_t position = 0;
    for (std::u32string const& line : lines) {
        lexed_line got = lex_checked(state, line, position, &branches);
        std::vector<reference_lexing::reference_token> const want = reference.lex(expected, line);
        std::vector<std::pair<std::string, std::string>> ours, theirs;
        for (LexedToken const& token : got.tokens) ours.push_back({convert_utf32_to_utf8(token.characters), scope_text(token.scope)});
        for (auto const& token : want) theirs.push_back({convert_utf32_to_utf8(u32substring(token.text)), token.scope});
        std::string const at = what + "line: " + convert_utf32_to_utf8(u32substring(line));
        ASSERT_EQ(ours, theirs) << at;
        // Only the number of levels is compared; a wrong scope on a level shows up in the tokens
        // of a later line.
        ASSERT_EQ(levels_of(got.end).size(), expected.levels.size()) << at;
        state = got.end;
        position += static_cast<int64_t>(line.size());
    }
}

// Embeds into one another whose escapes refer to what their begin captured,
// lexed with a lex-time compile cache that holds one regex, two, or many.
TEST(pattern_lexer, NestedEmbedsWithBackReferencesLexAsTheReference) {
    static char const* const begins[] = {"<(a|b)", "(a)", "^", "(?=a)", "(b)(a)?", "", "<", "(a)(?=(b))"};
    // Any escape may be paired with any begin, so a reference can name a group that is absent or
    // took no part. With "(a)(?=(b))" and "\\2\\1" the escape becomes "ba"; with "<(a|b)" matching
    // "<a", ">\\1" becomes ">a".
    static char const* const escapes[] = {"\\1", ">\\1", "$", "\\1|c", "\\n", "(?=\\1)", ">", "\\2\\1"};
    static char const* const others[] = {"a", "b+", "c", ">", "(a)"};
    static char const* const scopes[] = {"", "s.one", "s.two x.y"};
    static size_t const limits[] = {1, 2, 1024};
    std::mt19937 random(8923);
    int const grammars = token_testing::property_iterations(120);
    for (int round = 0; round < grammars; ++round) {
        linked_grammar g;
        int const n = 1 + static_cast<int>(random() % 3);
        uint8_t const version = random() % 2 ? 2 : 1;
        for (int i = 0; i < n; ++i)
            g.add(i == 0 ? "main" : ("c" + std::to_string(i)).c_str(), scopes[random() % 3], scopes[random() % 3], 0, version);
        for (LinkedContext* context : g.contexts) {
            int const patterns = 1 + static_cast<int>(random() % 3);
            for (int p = 0; p < patterns; ++p) {
                char const* scope = scopes[random() % 3];
                // About one pattern in three is a plain match or a pop; the rest are embeds, so
                // that embeds nest often.
                if (random() % 3 == 0) {
                    g.pattern(context, random() % 2 ? action_none : action_pop, others[random() % 5], scope).pop = 1;
                    continue;
                }
                LinkedPattern& embed = g.pattern(context, action_embed, begins[random() % 8], scope,
                                                 {g.contexts[random() % g.contexts.size()]});
                embed.escape = g.pool.intern(escapes[random() % 8]);
                embed.escape_captures = {scopes[random() % 3], scopes[random() % 3]};
                embed.embed_scope = g.pool.intern(scopes[random() % 3]);
            }
        }
        CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
        ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
        // Set before the first line is lexed. With a limit of 1 or 2, nested embeds push one
        // another's regexes out of the cache, and the tokens must be the same as with room for all
        // of them.
        syntax.program_cache.onig_regexes.lex_time_limit = limits[random() % 3];
        std::vector<std::u32string> lines;
        for (int i = 0; i < 8; ++i) {
            std::u32string line;
            for (int k = static_cast<int>(random() % 12); k > 0; --k) line += U"ab<>c"[random() % 5];
            if (random() % 5) line += U'\n';
            lines.push_back(line);
        }
        expect_lexes_as_reference(syntax, lines, "round " + std::to_string(round) + "\n" + describe(g));
        // The helper's ASSERT has ended only the helper, so without this check the remaining
        // rounds would run on after a mismatch.
        if (HasFatalFailure()) return;
    }
}

// Two contexts that embed each other with an empty match at a line's start
// stack 33 more levels on every line, each holding the escapes of all the
// levels below: each escape text is searched once however deep the stack,
// and nothing is compiled again once both texts have been.
TEST(pattern_lexer, EscapesRepeatedOnEveryLevelCompileAndSearchOnce) {
    linked_grammar g;
    embeds_on_every_level_grammar(g);
    CompiledSyntax syntax("Packages/Test/Test.corvane-syntax");
    ASSERT_TRUE(compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.test").ok());
    lexer_context deepest = syntax.main_context;
    BranchState branches;
    std::u32string const line = U"bc\n";
    // Two lines are enough to meet both escape texts, so their compiles fall before the count is
    // taken.
    for (int i = 0; i < 2; ++i) deepest = lex_checked(deepest, line, 0, &branches).end;
    uint64_t const compiles = onig_regex_compile_count();
    // The stack grows with every pass, yet the count must stand still: the compiles depend on the
    // distinct texts and not on the depth.
    for (int i = 0; i < 10; ++i) deepest = lex_checked(deepest, line, 0, &branches).end;
    EXPECT_EQ(onig_regex_compile_count(), compiles);
    // Twelve lines at 33 levels each give 396, so the bound of 300 confirms that the stack really
    // got deep.
    ASSERT_GT(deepest->depth, 300);
    ASSERT_TRUE(deepest->escapes);
    // There is one entry for each level above the root but only two distinct texts among them,
    // which is what lets a search go by text instead of by level.
    EXPECT_EQ(deepest->escapes->entries.size(), static_cast<size_t>(deepest->depth));
    EXPECT_EQ(deepest->escapes->texts.size(), 2u);
    // The same twelve lines are lexed again from the main context, this time with their scopes
    // held against the reference.
    expect_lexes_as_reference(syntax, std::vector<std::u32string>(12, line), "");
}

// A real grammar over its sample text lexes as the reference lexer does.
TEST(pattern_lexer, TextMateSampleLexesAsTheReference) {
    textmate_sample::lexed_sample const sample = textmate_sample::load_lexed_sample(0);
    // A sample that cannot be loaded skips the test and gives the reason, rather than failing it.
    if (!sample.syntax) GTEST_SKIP() << sample.error;
    reference_lexing::reference_lexer reference(*sample.syntax);
    reference_lexing::reference_state expected = reference.initial();
    lexer_context state = sample.syntax->main_context;
    BranchState branches;
    int64_t position = 0;
    int differing = 0;
    for (std::u32string const& line : sample.lines) {
        lexed_line got = lex_checked(state, line, position, &branches);
        std::vector<reference_lexing::reference_token> want = reference.lex(expected, line);
        std::vector<reference_lexing::reference_token> ours;
        for (LexedToken const& token : got.tokens) ours.push_back({token.characters.str(), scope_text(token.scope)});
        // The count goes up only when the tokens differ, because the second operand is not
        // evaluated otherwise. Every differing line is counted but just the first three are
        // dumped, as one wrong state can spoil many lines after it.
        if (ours != want && ++differing <= 3) {
            std::string dump;
            // The lists may differ in length here, so the loop runs to the longer one and a
            // missing token is shown as "-".
            for (size_t i = 0; i < std::max(ours.size(), want.size()); ++i)
                dump += (i < ours.size() ? convert_utf32_to_utf8(u32substring(ours[i].text)) + "=" + ours[i].scope : "-") +
                        " | " + (i < want.size() ? convert_utf32_to_utf8(u32substring(want[i].text)) + "=" + want[i].scope : "-") + "\n";
            ADD_FAILURE() << sample.name << ": " << convert_utf32_to_utf8(u32substring(line)) << dump;
        }
        state = got.end;
        position += static_cast<int64_t>(line.size());
    }
    EXPECT_EQ(differing, 0) << sample.name;
}

}  // namespace
