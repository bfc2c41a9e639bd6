// Scope atoms, selector parsing and scoring, the compiled form and selector
// sets.

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <string>
#include <vector>

#include "tandril/text/lexer/builtin_selector_atoms.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/scope_atoms.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/lexer/selector_set.h"
#include "tests/core/core_environment.h"
#include "tests/support/property_iterations.h"

namespace {

// String tables hash with the process's seeds.
testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

constexpr atom16 sep = scope_separator_atom;
constexpr atom16 child = child_separator_atom;

// Copies the atoms out, since a range is just two pointers into storage it does not own and the
// tests fill the same buffer again and again.
std::vector<atom16> vector_of(atom_range r) { return std::vector<atom16>(r.first, r.last); }

// The table's ids of the words, with separators passed through.
std::vector<atom16> ids(string_table& table, std::vector<char const*> const& words) {
    // The words are looked up, not added. A test that expects a parse to intern atoms must
    // therefore build this list after the parse, from the same table.
    std::vector<atom16> out;
    for (char const* w : words) {
        if (std::string(w) == " ")
            out.push_back(sep);
        else if (std::string(w) == ">")
            out.push_back(child);
        else
            out.push_back(table.find16(substring(w)));
    }
    return out;
}

TEST(scope_atoms_test, scope_paths_split_at_blanks_and_dots) {
    string_table table;
    // Parsing a scope path only looks atoms up, so those the cases expect have to be in the table
    // beforehand.
    for (char const* atom : {"source", "demo", "meta", "block", "a", "b"}) table.intern16(substring(atom));
    atom16 buffer[scope_atom_capacity];
    struct case_t {
        char const* text;
        std::vector<char const*> atoms;
    };
    // A run of blanks, tabs or line ends gives one separator, and none at either end of the text.
    // Empty pieces between dots vanish, so ".a..b." is just a and b. The text with "\0" is passed
    // as a plain pointer and so ends at its NUL, before "source".
    case_t const cases[] = {
        {"  source.demo   meta.block.demo ", {"source", "demo", " ", "meta", "block", "demo"}},
        {".a..b.", {"a", "b"}},
        {"a\tb\r\nsource", {"a", " ", "b", " ", "source"}},
        {"a b\0source", {"a", " ", "b"}},
        {"", {}},
        {"   ", {}},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.text);
        atom_range got = parse_scope_atoms(substring(c.text), buffer, scope_atom_capacity, table);
        EXPECT_EQ(vector_of(got), ids(table, c.atoms));
    }
    // Lookup only: an unknown atom stands in its place and is not added.
    unsigned long const before = table.size();
    EXPECT_EQ(vector_of(parse_scope_atoms(substring("a.nope b"), buffer, scope_atom_capacity, table)),
              (std::vector<atom16>{table.find16("a"), unknown_atom, sep, table.find16("b")}));
    EXPECT_EQ(table.size(), before);
}

TEST(scope_atoms_test, paths_too_long_for_the_buffer_are_empty) {
    string_table table;
    table.intern16("a");
    atom16 buffer[scope_atom_capacity];
    std::string fits, too_long;
    // The blank at the end adds no separator, which is why the count is 512 + 511 = 1023. The
    // longer text has 514 atoms and 513 separators, 1027 in all, and yields an empty range instead
    // of a path cut short.
    for (int i = 0; i < 512; ++i) fits += "a ";  // 512 atoms and 511 separators
    too_long = fits + "a a";
    EXPECT_EQ(parse_scope_atoms(substring(fits), buffer, scope_atom_capacity, table).size(), 1023u);
    EXPECT_TRUE(parse_scope_atoms(substring(too_long), buffer, scope_atom_capacity, table).empty());
    EXPECT_TRUE(intern_selector_atoms(substring(too_long), buffer, scope_atom_capacity, &table).empty());
}

TEST(scope_atoms_test, selector_paths_intern_atoms_and_mark_children) {
    atom16 buffer[scope_atom_capacity];
    struct case_t {
        char const* text;
        std::vector<char const*> atoms;
    };
    // A ">" takes the place of the blanks around it, so "a > b" has one child separator and no
    // scope separator. It is kept even with nothing before or after it.
    case_t const cases[] = {
        {"source.demo > string", {"source", "demo", ">", "string"}},
        {"a >b", {"a", ">", "b"}},
        {"a> b", {"a", ">", "b"}},
        {"a b", {"a", " ", "b"}},
        {"> a", {">", "a"}},
        {"a >", {"a", ">"}},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.text);
        // A new table for each case, so the ids can only come from the parse under test.
        string_table table;
        atom_range got = intern_selector_atoms(substring(c.text), buffer, scope_atom_capacity, &table);
        EXPECT_EQ(vector_of(got), ids(table, c.atoms));
    }
}

TEST(scope_atoms_test, scope_names_scopes_and_single_scope_matches) {
    string_table table;
    atom16 name[2];
    ASSERT_EQ(parse_scope_name("source", name, 2, &table), 1u);
    atom16 comment[2];
    // The name has three atoms but the buffer holds two: the parse returns 2 and never interns
    // "double". The table is left with source, comment and line, hence the size of 3 below.
    ASSERT_EQ(parse_scope_name("comment.line.double", comment, 2, &table), 2u);
    EXPECT_EQ(table.size(), 3u);

    atom16 buffer[scope_atom_capacity];
    // "c" and "x" are not in the table and become unknown atoms. That does no harm to the matches
    // below, because a name need only agree with the leading atoms of one scope in the path.
    atom_range path = parse_scope_atoms("source.c comment.line.x", buffer, scope_atom_capacity, table);
    EXPECT_EQ(count_scopes(path), 2u);
    EXPECT_EQ(count_scopes({}), 0u);
    EXPECT_TRUE(match_scope_atoms({name, name + 1}, path));
    EXPECT_TRUE(match_scope_atoms({comment, comment + 2}, path));
    EXPECT_TRUE(match_scope_atoms({}, path));
    // The last scope here is comment.block, so comment.line fails on its second atom while comment
    // alone, the first atom of the same buffer, still matches.
    atom_range code = parse_scope_atoms("source.c string comment.block", buffer, scope_atom_capacity, table);
    EXPECT_FALSE(match_scope_atoms({comment, comment + 2}, code));
    EXPECT_TRUE(match_scope_atoms({comment, comment + 1}, code));
}

// One selector, one scope and the score expected of them. Both the parser tests and the selector
// set tests run through these rows. A null error means the parse must report none.
struct score_case {
    char const* selector;
    char const* scope;
    uint64_t score;
    char const* error = nullptr;
};

constexpr char const* demo = "source.demo string.quoted.demo";

// A matched scope scores 2 per atom, plus 2 if reached through ">", at most 14, and is shifted
// left by 3 bits for each scope outside it. So "source > string" is 2 + (4 << 3) = 34, and eight
// atoms in the outermost scope give 14, not 16. With several candidates the innermost counts:
// "meta" in the fourth scope is 2 << 9 = 1024. "&" keeps the larger score of its sides, whichever
// side that is. An empty selector scores 1, and an exclusion that applies gives 0.
score_case const score_cases[] = {
    {"source", demo, 2},
    {"string", demo, 16},
    {"source string", demo, 18},
    {"string.quoted", demo, 32},
    {"source > string", demo, 34},
    {"text", demo, 0},
    {"", demo, 1},
    {"source - string", demo, 0},
    {"source - string", "source.demo", 2},
    {"string, comment", demo, 16},
    {"string | comment", demo, 16},
    {"string || comment", demo, 16},
    {"source & string", demo, 16},
    {"source && string", demo, 16},
    {"string & (comment | source)", demo, 16},
    {"-string", demo, 0},
    {"-string", "source.demo", 1},
    {"source -string", demo, 0},
    {"source-string", demo, 0},
    {"comment - string, source", demo, 2},
    {"source &", demo, 2},
    {"(source", demo, 0, "Expected close bracket"},
    {"| a", demo, 0, "Invalid token"},
    {")", demo, 0, "Invalid token"},
    {"source)", demo, 2},
    {"source (string)", demo, 2},
    {"meta", "source.demo meta.a meta.b meta.c", 1024},
    {"a > b", "a x b", 0},
    {"a b", "a b a", 18},
    {"a.b.c.d.e.f.g.h", "a.b.c.d.e.f.g.h", 14},
    {"s > a.b.c.d.e.f.g", "s a.b.c.d.e.f.g", 114},
    {"s > a.b.c.d.e.f", "s a.b.c.d.e.f", 114},
    {"source > meta string", "source.demo meta.x string.q", 162},
    {"(source - (string | comment)) & source", "source.demo comment.x", 0},
    {"(source - (string | comment)) & source", "source.demo", 2},
    {"string", "", 0},
    {"", "", 1},
    {"-string", "", 1},
};

TEST(scope_selector_test, parses_and_scores_the_selector_language) {
    for (score_case const& c : score_cases) {
        SCOPED_TRACE(std::string("'") + c.selector + "' against '" + c.scope + "'");
        string_table table;
        memory_arena arena;
        // Starts as a marker text, so a successful parse has to overwrite it with null to pass;
        // EXPECT_STREQ accepts null on both sides.
        char const* error = "unset";
        // Even a faulty selector yields a tree, never null, and that tree scores 0. This is what
        // lets the rows with an error go through the same checks as the others.
        ScopeSelector const* tree = parse_selector(substring(c.selector), &arena, &table, &error);
        ASSERT_NE(tree, nullptr);
        EXPECT_STREQ(error, c.error);
        EXPECT_EQ(score_parsed_selector(tree, substring(c.scope), table), c.score);
        EXPECT_EQ(score_selector(substring(c.selector), substring(c.scope)), c.score);

        CompiledSelector compiled = compile_selector(substring(c.selector), &table);
        atom16 buffer[scope_atom_capacity];
        // The scope must be broken up after the selector's atoms have entered this table. Done
        // earlier, its atoms would come out as unknown and the selector could not match.
        atom_range scope = parse_scope_atoms(substring(c.scope), buffer, scope_atom_capacity, table);
        EXPECT_EQ(compiled.match(scope.first, scope.last), c.score);
    }
}

// Nesting just within the bound parses and scores as the plain selector;
// one level more is faulty and matches nothing, however it nests.
TEST(scope_selector_test, nesting_is_bounded) {
    auto repeat = [](char const* piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    struct nesting_case {
        std::string selector;
        uint64_t score;
        char const* error;
    };
    int const within = static_cast<int>(max_selector_depth) - 1;
    // Brackets, operator chains and leading minus signs all count towards the same depth, and so
    // does a plain comma list. The texts of 200000 pieces need the parse to give up at the bound
    // while it reads, since recursion that deep could exhaust the stack.
    nesting_case const cases[] = {
        {repeat("(", within) + "source" + repeat(")", within), 2, nullptr},
        {repeat("(", within + 2) + "source" + repeat(")", within + 2), 0, "Selector nested too deeply"},
        {repeat("source | ", within / 2) + "source", 2, nullptr},
        {repeat("source | ", within + 2) + "source", 0, "Selector nested too deeply"},
        {repeat("- ", within + 2) + "string", 0, "Selector nested too deeply"},
        {repeat("source & (", within + 2) + "source", 0, "Selector nested too deeply"},
        {repeat("(", 200000) + "source", 0, "Selector nested too deeply"},
        {repeat("source, ", 200000) + "source", 0, "Selector nested too deeply"},
    };
    for (nesting_case const& c : cases) {
        // Only the first 40 characters go into the trace, as the longest selector here runs to 1.6
        // million.
        SCOPED_TRACE(c.selector.substr(0, 40));
        string_table table;
        memory_arena arena;
        char const* error = "unset";
        ScopeSelector const* tree = parse_selector(substring(c.selector), &arena, &table, &error);
        EXPECT_STREQ(error, c.error);
        // The tree is read even after an error, and it must keep to the bound then too: code that
        // recurses over a tree relies on this limit.
        EXPECT_LE(tree->depth, max_selector_depth);
        EXPECT_EQ(score_selector(substring(c.selector), substring("source.demo")), c.score);
        CompiledSelector compiled = compile_selector(substring(c.selector), &table);
        atom16 buffer[scope_atom_capacity];
        atom_range scope = parse_scope_atoms(substring("source.demo"), buffer, scope_atom_capacity, table);
        EXPECT_EQ(compiled.match(scope.first, scope.last), c.score);
        SelectorSet set;
        set.add(c.selector.c_str());
        EXPECT_EQ(set.matches(substring("source.demo")), c.score != 0);
    }
}

TEST(scope_selector_test, the_child_bonus_is_one_step_at_every_depth) {
    std::string scope;
    // Twenty-one outer scopes push the two that match to places 22 and 23, where a shift of 3 bits
    // per scope would overflow 64 bits.
    for (int i = 0; i < 21; ++i) scope += "outer" + std::to_string(i) + " ";
    scope += "source.x quoted.y";
    // This is 2^62 + 2^58, or 34 << 57: the 34 that "source > string" scores on two scopes, moved
    // up as a whole. The parent still counts 2 and the child 2 + 2, with one step of 3 bits
    // between them.
    uint64_t const expected = ((uint64_t(2) << 60) + (uint64_t(1) << 57)) * 2;
    EXPECT_EQ(score_selector("source > quoted", substring(scope)), expected);
    SelectorSet set;
    set.add("source > quoted");
    uint64_t score = 0;
    EXPECT_EQ(set.best_match(substring(scope), nullptr, &score), 0);
    EXPECT_EQ(score, expected);
}

TEST(scope_selector_test, a_failed_parse_is_none_and_stops_the_text) {
    string_table table;
    memory_arena arena;
    EXPECT_EQ(parse_selector("(a", &arena, &table)->kind, kind_none);
    // The fault in the second alternative discards the first one too, although "a" alone is a
    // valid selector.
    EXPECT_EQ(parse_selector("a, (b", &arena, &table)->kind, kind_none);
    EXPECT_EQ(parse_selector("", &arena, &table)->kind, kind_any);
    // A NUL ends the text.
    char const with_nul[] = "text\0source";
    // Built from two pointers, the text reaches past the NUL: 11 characters, the 12 of the array
    // less its own terminator.
    EXPECT_EQ(score_selector(substring(with_nul, with_nul + sizeof with_nul - 1), demo), 0u);
}

// Random selectors over a few atoms, for comparing the compiled form with
// the tree.
std::string random_selector(std::mt19937& rng, int depth) {
    static char const* const paths[] = {"source",      "string", "comment",     "source.demo",   "string.quoted",
                                        "meta",        "a > b",  "source meta", "meta > string", "",
                                        "meta > meta", "a b a",  "a > b > a",   "meta meta.x",   "> b"};
    static char const* const operators[] = {" - ", " & ", " | ", ", ", " -", "&&", "||"};
    // A path ends the recursion at depth 0, and one time in three before that. A depth of 4 thus
    // gives at most 16 paths.
    if (depth == 0 || rng() % 3 == 0) return paths[rng() % std::size(paths)];
    // The two halves are drawn in separate statements to fix their order. Inside one expression
    // the order of the calls would be up to the compiler, and one seed could then give different
    // selectors.
    std::string left = random_selector(rng, depth - 1);
    std::string right = random_selector(rng, depth - 1);
    std::string joined = left + operators[rng() % std::size(operators)] + right;
    // Brackets go on before the minus, so a minus may stand before a bracketed whole, as in "-(a |
    // b)", or bind within an open one, as in "-a | b".
    if (rng() % 3 == 0) joined = "(" + joined + ")";
    if (rng() % 5 == 0) joined = "-" + joined;
    return joined;
}

std::string random_scope(std::mt19937& rng) {
    static char const* const scopes[] = {
        "source.demo", "string.quoted.demo", "comment.line", "meta.x", "a", "b", "meta", "text"};
    std::string out;
    // Draws 0 to 5 scopes, so the empty scope is among those tested. The blank left at the end
    // adds no atom.
    for (int n = rng() % 6; n > 0; --n) out += std::string(scopes[rng() % std::size(scopes)]) + " ";
    return out;
}

TEST(scope_selector_test, compiled_selectors_score_as_their_trees) {
    // The fixed seed makes a failure repeatable: the standard defines the numbers this generator
    // yields, and they are reduced with % rather than through a distribution, whose results may
    // differ between libraries.
    std::mt19937 rng(4111);
    for (int i = 0; i < token_testing::property_iterations(2000); ++i) {
        std::string const selector = random_selector(rng, 4);
        std::string const scope = random_scope(rng);
        SCOPED_TRACE("'" + selector + "' against '" + scope + "'");
        string_table table;
        memory_arena arena;
        ScopeSelector const* tree = parse_selector(substring(selector), &arena, &table);
        CompiledSelector compiled = compile_selector(substring(selector), &table);
        atom16 buffer[scope_atom_capacity];
        atom_range atoms = parse_scope_atoms(substring(scope), buffer, scope_atom_capacity, table);
        // Tree and compiled form were built with the same table, so one range of atoms serves both
        // and the scores can be compared directly.
        ASSERT_EQ(compiled.match(atoms.first, atoms.last), score_selector_tree(tree, atoms));
        // Edges only lead to higher states, so the states can never form a cycle.
        for (SelectorEdge const& e : compiled.edges) ASSERT_LT(e.from_state, e.to_state);
    }
}

TEST(scope_selector_test, selectors_too_big_for_the_states_still_score) {
    // 70 "and"s need 70 intermediate states.
    std::string selector = "source";
    for (int i = 0; i < 70; ++i) selector += " & source";
    string_table table;
    CompiledSelector compiled = compile_selector(substring(selector), &table);
    atom16 buffer[scope_atom_capacity];
    atom_range atoms = parse_scope_atoms(demo, buffer, scope_atom_capacity, table);
    // All 71 operands score 2 and "&" keeps the larger score, so the chain scores 2 as well rather
    // than a sum.
    EXPECT_EQ(compiled.match(atoms.first, atoms.last), 2u);
    atoms = parse_scope_atoms("text.plain", buffer, scope_atom_capacity, table);
    EXPECT_EQ(compiled.match(atoms.first, atoms.last), 0u);
}

TEST(selector_set_test, a_set_of_one_scores_as_the_selector) {
    for (score_case const& c : score_cases) {
        SCOPED_TRACE(std::string("'") + c.selector + "' against '" + c.scope + "'");
        SelectorSet set({c.selector});
        // Starts at a value no row expects, so a set without a match has to write 0 here besides
        // returning -1.
        uint64_t score = 99;
        EXPECT_EQ(set.best_match(substring(c.scope), nullptr, &score), c.score ? 0 : -1);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(set.matches(substring(c.scope)), c.score != 0);
    }
}

TEST(selector_set_test, paths_the_index_cannot_hold_still_score) {
    // The first selector's innermost atom gets id 300, the second's id 0:
    // too far apart for one node's table of children.
    std::string far;
    for (int i = 0; i < 300; ++i) far += "x" + std::to_string(i) + " ";
    far += "target";
    // The first selector needs 301 scopes and cannot match the short ones below. It still holds
    // index 0, so the answers are 1 and 2.
    SelectorSet set({far, "x0", "x0 > x1"});
    uint64_t score = 0;
    EXPECT_EQ(set.best_match("x0", nullptr, &score), 1);
    EXPECT_EQ(score, 2u);
    EXPECT_EQ(set.best_match("x0 x1", nullptr, &score), 2);
    EXPECT_EQ(score, score_selector("x0 > x1", "x0 x1"));
    std::vector<uint64_t> all;
    set.all_matches("x0 x1", &all);
    // On "x0 x1" the plain "x0" scores 2 and "x0 > x1" scores 34: the matches are listed with the
    // weakest first.
    EXPECT_EQ(all, (std::vector<uint64_t>{1, 2}));
}

TEST(selector_set_test, answers_best_all_and_any) {
    SelectorSet set({"source", "string", "comment"});
    uint64_t score = 99;
    EXPECT_EQ(set.best_match(demo, nullptr, &score), 1);
    EXPECT_EQ(score, 16u);
    std::vector<uint64_t> all;
    set.all_matches(demo, &all);
    EXPECT_EQ(all, (std::vector<uint64_t>{0, 1}));
    EXPECT_TRUE(set.matches(demo));

    EXPECT_EQ(set.best_match("text.plain", nullptr, &score), -1);
    EXPECT_EQ(score, 0u);
    // The vector still holds the two matches found above, so the call must clear it even when
    // nothing matches.
    set.all_matches("text.plain", &all);
    EXPECT_TRUE(all.empty());
    EXPECT_FALSE(set.matches("text.plain"));
}

TEST(selector_set_test, ties_go_to_the_earlier_selector_and_faulty_ones_keep_their_index) {
    SelectorSet set({"(a", "string", "source string - comment", "string.quoted"});
    EXPECT_EQ(set.size(), 4u);
    uint64_t score = 0;
    // "string" and "source string - comment" score 16 and 18; "string.quoted" 32.
    EXPECT_EQ(set.best_match(demo, nullptr, &score), 3);
    EXPECT_EQ(score, 32u);
    SelectorSet tie({"text", "string", "string"});
    // Both "string" entries score 16 and the lower index wins.
    EXPECT_EQ(tie.best_match(demo), 1);
    // A faulty selector matches nothing at all, not even the empty scope, unlike the empty
    // selector.
    EXPECT_FALSE(SelectorSet({"(a"}).matches(""));
    EXPECT_FALSE(SelectorSet({"(a"}).matches(demo));
}

TEST(selector_set_test, the_empty_selector_matches_every_scope_the_empty_one_too) {
    // On an empty scope both score 1, so the first wins and the list keeps them in index order. On
    // the demo scope "-string" is ruled out by its string scope.
    SelectorSet set({"", "-string"});
    uint64_t score = 0;
    EXPECT_EQ(set.best_match("", nullptr, &score), 0);
    EXPECT_EQ(score, 1u);
    std::vector<uint64_t> all;
    set.all_matches("", &all);
    EXPECT_EQ(all, (std::vector<uint64_t>{0, 1}));
    set.all_matches(demo, &all);
    EXPECT_EQ(all, (std::vector<uint64_t>{0}));
}

TEST(selector_set_test, set_scores_equal_each_selectors_own) {
    std::mt19937 rng(4112);
    // One scratch serves sets of every size in turn.
    scope_match_context reused;
    for (int i = 0; i < token_testing::property_iterations(300); ++i) {
        std::vector<std::string> texts;
        // Now and then a set of more than 64 selectors, which keeps its
        // candidates in more than one word.
        int const most = i % 10 == 0 ? 200 : 6;
        for (int n = 1 + static_cast<int>(rng() % most); n > 0; --n) texts.push_back(random_selector(rng, 3));
        SelectorSet set(texts);
        std::string const scope = random_scope(rng);
        int best = -1;
        uint64_t best_score = 0;
        std::vector<std::pair<uint64_t, uint64_t>> scored;
        for (size_t k = 0; k < texts.size(); ++k) {
            uint64_t s = score_selector(substring(texts[k]), substring(scope));
            // The strict comparison keeps the earlier index on a tie and leaves -1 when every
            // score is 0, as the set has to answer.
            if (s > best_score) best_score = s, best = int(k);
            if (s) scored.push_back({s, k});
        }
        // Pairs sort by score, then by index, which is the order all_matches promises. With a tie
        // at the top the last entry is not the best match, which is the earliest of the equals.
        std::sort(scored.begin(), scored.end());
        uint64_t score = 0;
        ASSERT_EQ(set.best_match(substring(scope), nullptr, &score), best) << scope;
        ASSERT_EQ(score, best_score);
        // Asked again with the kept scratch, which still carries what larger or smaller sets left
        // in it; none of that may show in the answer.
        ASSERT_EQ(set.best_match(substring(scope), &reused, &score), best) << scope;
        ASSERT_EQ(score, best_score);
        ASSERT_EQ(set.matches(substring(scope)), best >= 0);
        ASSERT_EQ(set.matches(substring(scope), &reused), best >= 0);
        std::vector<uint64_t> all, expected;
        for (auto const& p : scored) expected.push_back(p.second);
        set.all_matches(substring(scope), &all);
        ASSERT_EQ(all, expected);
        set.all_matches(substring(scope), &all, &reused);
        ASSERT_EQ(all, expected);
        // The yes-or-no walk of each selector alone.
        for (std::string const& text : texts) {
            SelectorSet alone({text});
            ASSERT_EQ(alone.matches(substring(scope), &reused), score_selector(substring(text), substring(scope)) != 0)
                << text << " against " << scope;
        }
    }
}

TEST(selector_set_threads, matching_from_two_threads_gives_the_answers_of_one) {
    std::mt19937 rng(4113);
    std::vector<std::string> texts;
    for (int n = 0; n < 40; ++n) texts.push_back(random_selector(rng, 3));
    SelectorSet set(texts);
    std::vector<std::string> scopes;
    for (int n = 0; n < 200; ++n) scopes.push_back(random_scope(rng));
    // Each call makes its own scratch, so two threads running this share just the set and the
    // scopes, and both are only read.
    auto answers = [&] {
        scope_match_context context;
        std::vector<std::pair<int, uint64_t>> out;
        for (std::string const& scope : scopes) {
            uint64_t score = 0;
            int const best = set.best_match(substring(scope), &context, &score);
            out.push_back({best, score});
        }
        return out;
    };
    std::vector<std::pair<int, uint64_t>> const alone = answers();
    std::vector<std::pair<int, uint64_t>> first, second;
    // Each thread writes a vector of its own, which may be read only after the joins below.
    std::thread a([&] { first = answers(); });
    std::thread b([&] { second = answers(); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

}  // namespace

namespace {

TEST(builtin_selector_atoms_test, built_in_selectors_share_one_table) {
    string_table& atoms = builtin_selector_atoms();
    EXPECT_EQ(&atoms, &builtin_selector_atoms());
    CompiledSelector const strings = compile_selector(substring("string - comment"), &atoms);
    CompiledSelector const comments = compile_selector(substring("comment"), &atoms);
    // Taken after both selectors are compiled, and compared with itself later rather than with a
    // number, because other users of the shared table may have added atoms. Breaking up a scope
    // must not make it grow.
    unsigned long const size = atoms.size();
    // A scope broken into atoms with the shared table serves both.
    atom16 buffer[scope_atom_capacity];
    atom_range const scope =
        parse_scope_atoms(substring("source.demo comment.line string.quoted"), buffer, scope_atom_capacity, atoms);
    // The comment scope in the middle rules out the first selector despite the string scope after
    // it, and is what the second one matches.
    EXPECT_EQ(strings.match(scope.first, scope.last), 0u);
    EXPECT_NE(comments.match(scope.first, scope.last), 0u);
    EXPECT_EQ(atoms.size(), size);
}

}  // namespace
