// Selector questions of the token storage by selector text, and the lexer
// contexts at a position, against plain walks over the runs.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/tandril/text/token/storage/run_model.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using run_model::holding;
using run_model::model_of;
using run_model::model_run;
using toy_storage::u32;

// Any nonzero score counts as a match. The scope is dereferenced, so callers skip phantom runs
// before they get here.
bool scope_matches(std::string const& selector, ScopeName const* scope) {
    return score_selector(substring(selector), scope->text()) != 0;
}

// expand_to_scope read as: the matching runs around the position's run, or
// before it when the position starts a run that does not match.
bool reference_expand(std::vector<model_run> const& model, int64_t size, int64_t p, std::string const& selector,
                      SelectionRegion* out) {
    // Negative positions are read as 0, while the size itself and anything past it fail. An empty
    // text therefore returns before a run is looked up.
    p = std::max<int64_t>(p, 0);
    if (p >= size) return false;
    int const r = holding(model, p);
    bool const inside = scope_matches(selector, model[r].scope);
    if (!inside && model[r].start != p) return false;
    // For a run that does not match, the range starts out empty at the run's start, so only the
    // backward walk can widen it. With runs at 0-2, 2-4, 4-6 and 6-8, the middle two matching,
    // position 6 starts as 6-6 and grows to 2-6.
    int64_t start = model[r].start, end = inside ? model[r].start + model[r].length : model[r].start;
    for (int i = r - 1; i >= 0; --i) {
        // A phantom neither ends the walk nor moves the start, so matching runs on both sides of
        // it still join.
        if (model[i].phantom) continue;
        if (!scope_matches(selector, model[i].scope)) break;
        start = model[i].start;
    }
    // Runs after the position count only when its own run matches; otherwise the region has to end
    // at the position.
    for (size_t i = r + 1; inside && i < model.size(); ++i) {
        if (model[i].phantom) continue;
        if (!scope_matches(selector, model[i].scope)) break;
        end = model[i].start + model[i].length;
    }
    // Still empty means a non-matching start with no match before it; `out` is then left
    // untouched.
    if (start == end) return false;
    *out = {start, end};
    return true;
}

// A real selector set that counts the questions asked per scope id.
class counting_set : public SelectorSet {
public:
    explicit counting_set(std::vector<std::string> const& texts) : SelectorSet(texts) {}
    // Both overrides raise the same counter, so a scope asked once through each of them would show
    // up as 2.
    int best_match(ScopeName const* scope) const override {
        ++asked[scope->id];
        return SelectorSet::best_match(scope);
    }
    bool matches(ScopeName const* scope) const override {
        ++asked[scope->id];
        return SelectorSet::matches(scope);
    }
    // Mutable because the questions are const methods.
    mutable std::map<uint32_t, int> asked;
};

class token_storage_selectors_test : public token_storage_check::storage_test {
protected:
    toy_storage::toy_syntax toy;
    ScopeName const* const names[4] = {
        scopes.intern(substring("source.toy")), scopes.intern(substring("source.toy string.quoted")),
        scopes.intern(substring("source.toy comment.block")), scopes.intern(substring("text.plain"))};
    // Runs are inserted by pointer to this one member, which outlives the storages that a test
    // body creates.
    TokenRun phantom{nullptr, 0.0f, run_phantom, 0, 0};

    // Scopes are given rather than lexed, and the lengths of the texts fix the positions: "ab"
    // followed by a three-character text puts the third run at 5.
    std::unique_ptr<TokenStorage> storage_with_runs(std::vector<std::pair<char const*, ScopeName const*>> runs) {
        std::vector<LexedToken> tokens;
        for (auto const& [text, scope] : runs) tokens.push_back(token(u32(text), scope));
        return toy_storage_of(tokens);
    }

    std::unique_ptr<TokenStorage> toy_storage_of(std::vector<LexedToken> const& tokens) {
        auto storage = std::make_unique<TokenStorage>(toy.handle);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        return storage;
    }

    std::unique_ptr<TokenStorage> random_storage(std::mt19937& rng) {
        std::vector<LexedToken> tokens;
        // Zero to 29 tokens, so empty storages occur too. Each text is one letter repeated one to
        // three times, and its scope is drawn independently of it.
        for (int i = rng() % 30; i > 0; --i)
            tokens.push_back(token(std::u32string(1 + rng() % 3, U'a' + rng() % 3), names[rng() % std::size(names)]));
        auto storage = toy_storage_of(tokens);
        TokenRun const* const one[] = {&phantom};
        // Going from the end to the front keeps insertions behind the positions still to be
        // visited. Each position is located anew, since an insertion can change block and run
        // indexes.
        for (int64_t at = storage->size(); at >= 0; --at) {
            if (rng() % 5) continue;
            RunPosition const p = storage->locate(at);
            // A phantom goes in by run index, so only a position at the start of a run can take
            // one.
            if (p.offset == 0) storage->insert_runs(p.block, p.run, one);
        }
        return storage;
    }
};

TEST_F(token_storage_selectors_test, scores_and_matches_by_selector_text) {
    // The runs cover 0-2, 2-5 and 5-9.
    auto storage = storage_with_runs({{"ab", names[0]}, {"\"x\"", names[1]}, {"/**/", names[2]}});
    struct case_t {
        int64_t position;
        char const* selector;
        uint64_t score;
    };
    // Scores of a descendant selector add up: "source" gives 2 and "string" 16, so "source string"
    // gives 18. Positions 9 and 100 are answered by the last run and -3 by the first, while the
    // malformed selector scores 0.
    case_t const cases[] = {
        {0, "source", 2},
        {2, "string", 16},
        {2, "source string", 18},
        {1, "string", 0},
        {5, "comment - string", 16},
        {9, "comment", 16},
        {100, "comment.block", 32},
        {-3, "source", 2},
        {3, "", 1},
        {3, "(bad", 0},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " at " + std::to_string(c.position));
        EXPECT_EQ(storage->score_selector(c.position, c.selector), c.score);
        EXPECT_EQ(storage->match_selector(c.position, c.selector), c.score != 0);
    }
    auto empty = storage_with_runs({});
    // The base scope of the toy syntax is "source.toy ".
    EXPECT_EQ(empty->score_selector(0, "source.toy"), 4u);
}

TEST_F(token_storage_selectors_test, each_selector_text_is_parsed_once_and_kept_across_edits) {
    // The string covers 3-7, so positions 4 and 5 both lie in it and share one cache entry.
    auto storage = toy_storage::fresh_storage(toy.handle, u32("ab \"cd\""));
    EXPECT_EQ(storage->selector_cache_size(), 0u);
    EXPECT_TRUE(storage->match_selector(4, "string"));
    EXPECT_TRUE(storage->match_selector(5, "string"));
    EXPECT_EQ(storage->selector_cache_size(), 1u);
    lexer_scratch scratch;
    storage->insert(0, u32("/* x */"), &scratch);
    SelectionRegion region;
    EXPECT_TRUE(storage->expand_to_scope(1, "comment", &region));
    EXPECT_EQ(region, SelectionRegion(0, 7));
    // The insertion added seven characters, so this is the old position 5. "string" is still
    // cached, and the only new entry is "comment", which shows that expand_to_scope uses the same
    // cache.
    EXPECT_TRUE(storage->match_selector(12, "string"));
    EXPECT_EQ(storage->selector_cache_size(), 2u);
}

TEST_F(token_storage_selectors_test, expand_to_scope_takes_the_matching_runs_before_a_non_matching_start) {
    auto storage = storage_with_runs({{"ab", names[0]}, {"\"x", names[1]}, {"y\"", names[1]}, {"cd", names[0]}});
    SelectionRegion region(-1, -1);
    // At the start of a non-matching run right after matching ones.
    ASSERT_TRUE(storage->expand_to_scope(6, "string", &region));
    EXPECT_EQ(region, SelectionRegion(2, 6));
    // Inside a non-matching run.
    EXPECT_FALSE(storage->expand_to_scope(7, "string", &region));
    // Inside a matching run: both matching runs.
    ASSERT_TRUE(storage->expand_to_scope(3, "string", &region));
    EXPECT_EQ(region, SelectionRegion(2, 6));
    // At the end of the text, and at a start with nothing matching before.
    EXPECT_FALSE(storage->expand_to_scope(8, "string", &region));
    EXPECT_FALSE(storage->expand_to_scope(0, "string", &region));
}

TEST_F(token_storage_selectors_test, queries_by_selector_text_match_plain_walks) {
    std::mt19937 rng(2126);
    // These cover descendants, exclusion, alternatives and bare negation, and "meta" matches none
    // of the four scopes.
    std::string const selectors[] = {"string", "source - string", "comment, text", "source.toy", "-comment", "meta"};
    for (int iteration = 0; iteration < toy_storage::property_iterations(150); ++iteration) {
        auto storage = random_storage(rng);
        std::vector<model_run> const model = model_of(*storage);
        int64_t const size = storage->size();
        for (std::string const& selector : selectors) {
            // The range takes in one position before the text and the one at its end.
            for (int64_t p = -1; p <= size; ++p) {
                SCOPED_TRACE(selector + " at " + std::to_string(p));
                SelectionRegion expected(-1, -1), got(-1, -1);
                bool const found = reference_expand(model, size, p, selector, &expected);
                ASSERT_EQ(storage->expand_to_scope(p, selector, &got), found);
                // The region is compared only on success, as the reference writes nothing when it
                // fails.
                if (found) {
                    ASSERT_EQ(got, expected);
                }
                // The scope comes from the storage itself, so this compares the scoring and not
                // the choice of run.
                ASSERT_EQ(storage->score_selector(p, selector),
                          score_selector(substring(selector), storage->scope_name(p)));
            }
        }
        // Sets asked through the storage: one question per distinct scope.
        counting_set include({"string", "comment", "source"});
        std::vector<selector_region> found;
        storage->find_by_selector(include, nullptr, &found);
        // Many runs share the few scopes, so a count of 1 means that the answer was reused for
        // later runs.
        for (auto const& [id, count] : include.asked) ASSERT_EQ(count, 1) << "scope id " << id;
        for (auto const& f : found)
            for (model_run const& r : model) {
                // Regions are half open: a run starting at `b` lies outside. One region may span
                // several runs, and each must have the region's index as its best match.
                if (!r.phantom && r.start >= f.region.a && r.start < f.region.b) {
                    // The qualified call goes past the counting override.
                    ASSERT_EQ(include.SelectorSet::best_match(r.scope), f.index);
                }
            }
    }
}

// The toy lexer naming its contexts.
class named_toy_lexer : public test_lexer::toy_lexer {
public:
    using toy_lexer::toy_lexer;
    bool describe(lexer_context context, context_stack_frame* frame) const override {
        // Returning false leaves the frame to the storage, which names it "main" with the syntax's
        // own path, as the last expectation below shows.
        if (context == main_context()) return false;
        frame->context_name = context == comment_context() ? "comment" : "string";
        frame->source_file = "Toy.corvane-syntax";
        frame->location = {3, 4};
        return true;
    }
};

TEST_F(token_storage_selectors_test, context_backtrace_lists_the_stack_from_the_main_context) {
    // The comment covers 3-16 across the line break and the string 17-20, so 5 and 11 fall in the
    // comment and 18 in the string.
    auto storage = toy_storage::fresh_storage(toy.handle, u32("ab /* one\ntwo */ \"s\" x"));
    context_stack_frame const main{"main", "Packages/Toy/Toy.corvane-syntax", {}};
    context_stack_frame const comment{"anonymous context 1", "unknown file", {}};
    EXPECT_EQ(storage->context_backtrace(0), std::vector<context_stack_frame>{main});
    EXPECT_EQ(storage->context_backtrace(5), (std::vector<context_stack_frame>{main, comment}));
    // On the comment's second line, which starts inside it.
    EXPECT_EQ(storage->context_backtrace(11), (std::vector<context_stack_frame>{main, comment}));
    // The string gets the same number as the comment did: both sit one level above main.
    EXPECT_EQ(storage->context_backtrace(18),
              (std::vector<context_stack_frame>{main, {"anonymous context 1", "unknown file", {}}}));
    EXPECT_EQ(storage->context_backtrace(storage->size()), std::vector<context_stack_frame>{main});
    EXPECT_EQ(storage->context_backtrace(-5), std::vector<context_stack_frame>{main});

    // A syntax without rules lexes as plain text.
    SP<SyntaxHandle> plain_syntax(new SyntaxHandle("Packages/Plain/Plain.corvane-syntax", "Plain"));
    auto plain_text = toy_storage::fresh_storage(plain_syntax, u32("one\ntwo"));
    EXPECT_EQ(plain_text->context_backtrace(5), (std::vector<context_stack_frame>{{"main", "unknown file", {}}}));

    // Rules that name their contexts are asked.
    SP<SyntaxHandle> named(new SyntaxHandle("Packages/Named/Named.corvane-syntax", "Named"));
    named->lock.lock();
    named->load();
    // The lexer is tied to the syntax only through the compiled rules passed here. It is declared
    // before the storage, so it is destroyed after it.
    named_toy_lexer lexer(named->compiled());
    named->lock.unlock();
    auto other = toy_storage::fresh_storage(named, u32("a \"s\""));
    // Position 3 is the "s" inside the quotes. The second frame carries exactly what describe()
    // filled in, location included.
    EXPECT_EQ(other->context_backtrace(3),
              (std::vector<context_stack_frame>{{"main", "Packages/Named/Named.corvane-syntax", {}},
                                                {"string", "Toy.corvane-syntax", {3, 4}}}));
}

}  // namespace
