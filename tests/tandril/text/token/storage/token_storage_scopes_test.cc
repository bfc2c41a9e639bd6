// Scope queries of the token storage, by hand-made runs and against a plain
// walk over the runs.

#include <gtest/gtest.h>

#include <algorithm>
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

// Selector i matches a scope whose text holds selectors[i]; the longest such
// selector scores best, the earlier one on ties. Counts the questions asked
// per scope id.
class counting_selector_set : public SelectorSet {
public:
    explicit counting_selector_set(std::vector<std::string> selectors) : selectors(std::move(selectors)) {}

    // The question is counted before it is answered, so scopes that match nothing are counted as
    // well.
    int best_match(ScopeName const* scope) const override {
        ++asked[scope->id];
        return answer(scope);
    }
    bool matches(ScopeName const* scope) const override {
        ++asked[scope->id];
        return answer(scope) >= 0;
    }
    // Uncounted, for the reference walks.
    int answer(ScopeName const* scope) const {
        int best = -1;
        std::string const text = scope->text().str();
        // The strict comparison lets the earlier selector win a tie: for "source.toy
        // string.quoted", {"string", "quoted"} gives 0 as both have six letters, while {"toy",
        // "string"} gives 1. An empty list gives -1.
        for (size_t i = 0; i < selectors.size(); ++i)
            if (text.find(selectors[i]) != std::string::npos &&
                (best < 0 || selectors[i].size() > selectors[best].size()))
                best = static_cast<int>(i);
        return best;
    }

    std::vector<std::string> selectors;
    // Mutable because the overrides that count are const. Tests clear it between queries to count
    // each one alone.
    mutable std::map<uint32_t, int> asked;
};

// Matches a scope whose text holds the needle.
class holding_selector : public CompiledSelector {
public:
    explicit holding_selector(std::string needle) : needle(std::move(needle)) {}
    bool match(ScopeName const* scope) const override { return scope->text().str().find(needle) != std::string::npos; }
    std::string needle;
};

// Takes the position as given; the caller has already moved a position at or past the end back
// onto the last character.
ScopeName const* reference_scope_at(std::vector<model_run> const& model, ScopeName const* base, int64_t p) {
    int i = holding(model, p);
    return i < 0 ? base : model[i].scope;
}

SelectionRegion reference_extract_scope(std::vector<model_run> const& model, int64_t size, int64_t p,
                                        bool at_point) {
    // Without at_point the question is about the character before p. Position 0 has none before it
    // and stays where it is.
    if (!at_point && p > 0) --p;
    p = std::max<int64_t>(p, 0);
    if (p >= size) return {0, size};
    int const i = holding(model, p);
    std::string const name = model[i].scope->text().str();
    // rfind with position 0 tests for a prefix. Names are compared with that of the run at p, not
    // with the neighbour's, so "source.toy string" also takes in "source.toy string.quoted", but
    // not the reverse. Phantoms pass, so they do not cut a region short.
    auto shares = [&](model_run const& r) { return r.phantom || r.scope->text().str().rfind(name, 0) == 0; };
    int first = i, last = i;
    while (first > 0 && shares(model[first - 1])) --first;
    while (last + 1 < int(model.size()) && shares(model[last + 1])) ++last;
    return {model[first].start, model[last].start + model[last].length};
}

std::vector<std::pair<SelectionRegion, ScopeName const*>> reference_tokens(std::vector<model_run> const& model,
                                                                           int64_t size, SelectionRegion r) {
    std::vector<std::pair<SelectionRegion, ScopeName const*>> out;
    // begin() and end() put a reversed region in order before the ends are clamped to the text.
    int64_t const first = std::clamp<int64_t>(r.begin(), 0, size), last = std::clamp<int64_t>(r.end(), 0, size);
    if (first >= size) return out;
    // The walk starts at the run that holds the first position and reports it whole, even where it
    // begins before the region.
    for (size_t i = holding(model, first); i < model.size(); ++i) {
        if (model[i].phantom) continue;
        int64_t end = model[i].start + model[i].length;
        out.push_back({{model[i].start, end}, model[i].scope});
        // Tested after the run is added, so an empty region inside the text still yields a token.
        // With runs 0 to 3 and 3 to 5, the region 1 to 3 yields only the first.
        if (end >= last) break;
    }
    return out;
}

// Each ordinary run as a stretch with its key, then touching stretches with
// equal keys merged.
template <class Key, class KeyOf>
std::vector<std::pair<SelectionRegion, Key>> reference_stretches(std::vector<model_run> const& model, KeyOf key_of,
                                                                 bool merge_any_key) {
    std::vector<std::pair<SelectionRegion, Key>> out;
    // Where the last accepted run ended. No run starts at -1, so that value keeps the next run
    // from joining an earlier stretch.
    int64_t open_end = -1;
    for (model_run const& r : model) {
        // open_end is left as it is, so the runs on both sides of a phantom can still merge.
        if (r.phantom) continue;
        Key key;
        if (!key_of(r, &key)) {
            open_end = -1;
            continue;
        }
        // Runs 0 to 2 and 2 to 3 with equal keys become 0 to 3. With different keys they stay
        // apart, unless merge_any_key is set; then they merge and keep the first run's key.
        if (!out.empty() && open_end == r.start && (merge_any_key || out.back().second == key)) {
            out.back().first.b = r.start + r.length;
        } else {
            out.push_back({{r.start, r.start + r.length}, key});
        }
        open_end = r.start + r.length;
    }
    return out;
}

// Forward accepts runs that start in p up to but not including p + d. Backward starts with the run
// holding p, even if it begins earlier, and accepts starts greater than p - d. A distance of 0
// therefore finds nothing either way.
int64_t reference_find_token(std::vector<model_run> const& model, std::u32string const& text, int64_t p,
                             CompiledSelector const& selector, bool forward, int64_t d) {
    p = std::clamp<int64_t>(p, 0, int64_t(text.size()));
    // True for a run that is exactly this one character; a slash or space within a longer run does
    // not count.
    auto lone = [&](model_run const& r, char32_t c) { return r.length == 1 && text[r.start] == c; };
    // The position's run: the ordinary run holding it, else the last one.
    int from = holding(model, p);
    if (forward) {
        // No run holds the end of the text, so a forward search from there fails at once, while a
        // backward one begins at the last run.
        if (from < 0) return -1;
        for (size_t i = from; i < model.size() && model[i].start < p + d; ++i) {
            model_run const& r = model[i];
            // The run holding p may begin before it; the test on the start leaves such a run out
            // of a forward search.
            if (r.start >= p && !r.phantom && !lone(r, U'/') && !lone(r, U' ') && selector.match(r.scope))
                return r.start;
        }
        return -1;
    }
    if (from < 0) from = int(model.size()) - 1;
    for (int i = from; i >= 0 && model[i].start > p - d; --i) {
        model_run const& r = model[i];
        // Only a lone slash is passed over here; a lone space can be the answer, unlike in the
        // forward search.
        if (!r.phantom && !lone(r, U'/') && selector.match(r.scope)) return r.start;
    }
    return -1;
}

class token_storage_scopes_test : public token_storage_check::storage_test {
protected:
    toy_storage::toy_syntax toy;
    // The first name is a prefix of the next three and the second of the third, which gives
    // extract_scope nested names to tell apart. The last shares no prefix with them.
    ScopeName const* const names[5] = {
        scopes.intern(substring("source.toy")), scopes.intern(substring("source.toy string")),
        scopes.intern(substring("source.toy string.quoted")), scopes.intern(substring("source.toy comment")),
        scopes.intern(substring("text.plain"))};
    // A single run without text, put into the storage at several places through the same pointer.
    TokenRun phantom{nullptr, 0.0f, run_phantom, 0, 0};

    // The scope the tests expect where the text has no character to take one from.
    ScopeName const* base() const { return toy.toy->word_scope; }

    // The runs come straight from the given pairs and are not lexed, so a test decides where each
    // one begins and which scope it has. An empty list gives a storage without text.
    std::unique_ptr<TokenStorage> storage_with_runs(std::vector<std::pair<char const*, ScopeName const*>> runs) {
        std::vector<LexedToken> tokens;
        for (auto const& [text, scope] : runs) tokens.push_back(token(u32(text), scope));
        auto storage = std::make_unique<TokenStorage>(toy.handle);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        return storage;
    }

    std::unique_ptr<TokenStorage> random_storage(std::mt19937& rng) {
        std::vector<LexedToken> tokens;
        std::u32string text;
        // Zero to 39 tokens, so empty storages are among the cases.
        for (int i = rng() % 40; i > 0; --i) {
            static char32_t const singles[] = {U'\n', U'/', U' '};
            // One piece in four is a lone break, slash or space, which the token search treats
            // specially or must not confuse with those it does. The others repeat one letter up to
            // four times.
            std::u32string piece =
                rng() % 4 ? std::u32string(1 + rng() % 4, U'a' + rng() % 3) : std::u32string(1, singles[rng() % 3]);
            text += piece;
            tokens.push_back(token(piece, names[rng() % std::size(names)]));
        }
        auto storage = std::make_unique<TokenStorage>(toy.handle);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        TokenRun const* const one[] = {&phantom};
        // Starts at the end of the text, so a phantom may also follow the last run or stand in an
        // empty storage. Each position is located afresh, because an earlier insertion may have
        // moved the runs.
        for (int64_t at = storage->size(); at >= 0; --at) {
            if (rng() % 6) continue;
            RunPosition const p = storage->locate(at);
            if (p.offset == 0) storage->insert_runs(p.block, p.run, one);
        }
        // Phantoms must not change the text. This is an EXPECT because an ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_EQ(storage->text(), text);
        return storage;
    }

    // Compares each query with its reference at every position, including one before the text and
    // one past it, then runs both selector queries over the whole storage.
    void expect_queries_match(TokenStorage* storage, std::mt19937& rng) {
        std::vector<model_run> const model = model_of(*storage);
        std::u32string const text = storage->text();
        int64_t const size = storage->size();
        for (int64_t p = -1; p <= size + 1; ++p) {
            SCOPED_TRACE("position " + std::to_string(p));
            int64_t q = std::clamp<int64_t>(p, 0, size);
            // At the end of the text the scope is that of the last character: with size 5,
            // positions 5 and 6 both ask about 4. Empty text stays at 0 and gets the base scope.
            if (q == size && q > 0) --q;
            EXPECT_EQ(storage->scope_name_at(p), reference_scope_at(model, base(), q));
            EXPECT_EQ(storage->scope_name(p), reference_scope_at(model, base(), q)->text());
            for (bool at_point : {false, true})
                EXPECT_EQ(storage->extract_scope(p, at_point), reference_extract_scope(model, size, p, at_point));
            // The second end lies from two before p to three after it, so empty, reversed and
            // partly outside regions all occur.
            SelectionRegion const region(p, p + int64_t(rng() % 6) - 2);
            std::vector<std::pair<SelectionRegion, ScopeName const*>> tokens;
            for (auto const& t : storage->extract_tokens_with_scopes(region)) tokens.push_back({t.region, t.scope});
            EXPECT_EQ(tokens, reference_tokens(model, size, region)) << region;
            holding_selector const selector(rng() % 2 ? "string" : "toy");
            // 0 to 11, where 0 must find nothing.
            int64_t const distance = rng() % 12;
            for (bool forward : {false, true})
                EXPECT_EQ(storage->find_token_by_selector(p, selector, forward, distance),
                          reference_find_token(model, text, p, selector, forward, distance))
                    << "forward " << forward << " distance " << distance;
        }

        std::vector<std::string> const choices = {"string", "quoted", "comment", "toy", "plain", "source"};
        std::vector<std::string> include_names, exclude_names;
        for (auto const& c : choices) {
            // Either list may come out empty: an empty include list matches no run, and an empty
            // exclude list rejects none.
            if (rng() % 2) include_names.push_back(c);
            if (rng() % 4 == 0) exclude_names.push_back(c);
        }
        counting_selector_set include(include_names), exclude(exclude_names);
        // Each scope id of an ordinary run mapped to 1, the exact shape of a question count in
        // which every scope was asked about once and phantoms not at all.
        auto distinct_ids = [&model] {
            std::map<uint32_t, int> ids;
            for (auto const& r : model)
                if (!r.phantom) ids[r.scope->id] = 1;
            return ids;
        };

        std::vector<selector_region> found;
        storage->find_by_selector(include, &exclude, &found);
        std::vector<std::pair<SelectionRegion, int>> got;
        for (auto const& f : found) got.push_back({f.region, f.index});
        auto best = [&](model_run const& r, int* key) {
            *key = include.answer(r.scope);
            // An excluded scope is rejected whatever its best match was, and a rejected run also
            // ends the open stretch.
            if (*key >= 0 && exclude.answer(r.scope) >= 0) *key = -1;
            return *key >= 0;
        };
        // Touching runs merge only when the same selector wins for both, whether or not their
        // scopes are the same.
        EXPECT_EQ(got, reference_stretches<int>(model, best, false));
        // One question per distinct scope, to each set at most.
        EXPECT_EQ(include.asked, distinct_ids());
        // Only the counts are checked, not which ids appear: a scope that the include set already
        // turned down need not be put to the exclude set.
        for (auto const& [id, count] : exclude.asked) EXPECT_EQ(count, 1) << "scope id " << id;

        // Cleared so that the second query is counted alone; it has to ask about each scope once
        // again.
        include.asked.clear();
        exclude.asked.clear();
        std::vector<scoped_region> matching;
        storage->regions_matching(include, &exclude, &matching);
        std::vector<std::pair<SelectionRegion, ScopeName const*>> got_matching;
        for (auto const& m : matching) got_matching.push_back({m.region, m.scope});
        auto keeps = [&](model_run const& r, ScopeName const** key) {
            *key = r.scope;
            return include.answer(r.scope) >= 0 && exclude.answer(r.scope) < 0;
        };
        // Here touching runs that pass merge whatever their scopes, and the stretch reports the
        // scope of its first run.
        EXPECT_EQ(got_matching, reference_stretches<ScopeName const*>(model, keeps, true));
        EXPECT_EQ(include.asked, distinct_ids());
        for (auto const& [id, count] : exclude.asked) EXPECT_EQ(count, 1) << "scope id " << id;
    }
};

TEST_F(token_storage_scopes_test, scope_at_the_end_is_the_last_characters_and_empty_text_has_the_base) {
    // Two characters and then three, so position 5 is the end of the text and must answer for the
    // closing quote.
    auto storage = storage_with_runs({{"ab", names[0]}, {"\"x\"", names[2]}});
    EXPECT_EQ(storage->scope_name_at(5), names[2]);
    EXPECT_EQ(storage->scope_name_at(1), names[0]);
    EXPECT_EQ(storage->scope_name(2), substring("source.toy string.quoted"));
    auto empty = storage_with_runs({});
    EXPECT_EQ(empty->scope_name_at(0), base());
    EXPECT_EQ(empty->scope_at(empty->locate(0)), base());
}

TEST_F(token_storage_scopes_test, names_the_syntax_of_its_handle) {
    auto storage = storage_with_runs({});
    EXPECT_EQ(storage->syntax_name(), substring("Toy"));
    EXPECT_EQ(storage->syntax_path(), substring("Packages/Toy/Toy.corvane-syntax"));
}

TEST_F(token_storage_scopes_test, extract_scope_spans_runs_under_the_same_scope_name) {
    // The runs start at 0, 1, 2, 4, 5 and 7, and the text ends at 8.
    auto storage = storage_with_runs({{"a", names[0]},
                                      {"\"", names[1]},
                                      {"xy", names[2]},
                                      {"\"", names[1]},
                                      {"/*", names[3]},
                                      {"b", names[0]}});
    // At the opening quote: runs whose names begin with "source.toy string".
    EXPECT_EQ(storage->extract_scope(1, true), SelectionRegion(1, 5));
    // The character before the point is the opening quote.
    EXPECT_EQ(storage->extract_scope(2, false), SelectionRegion(1, 5));
    // "xy" narrows to itself: the quotes' name is shorter.
    EXPECT_EQ(storage->extract_scope(3, true), SelectionRegion(2, 4));
    // Every name begins with "source.toy".
    EXPECT_EQ(storage->extract_scope(0, true), SelectionRegion(0, 8));
    // No character stands at the end, so the answer is the whole text.
    EXPECT_EQ(storage->extract_scope(8, true), SelectionRegion(0, 8));
}

TEST_F(token_storage_scopes_test, tokens_of_a_region_start_at_the_first_tokens_start) {
    auto storage = storage_with_runs({{"abc", names[0]}, {"de", names[1]}, {"fgh", names[2]}});
    // A reversed region, read as 1 to 4. It begins inside "abc", which is still reported from 0,
    // and ends inside "de"; "fgh" starts at 5 and is left out.
    auto tokens = storage->extract_tokens_with_scopes({4, 1});
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].region, SelectionRegion(0, 3));
    EXPECT_EQ(tokens[0].scope, names[0]);
    EXPECT_EQ(tokens[1].region, SelectionRegion(3, 5));
    // The text has eight characters, so this region begins at its end, where no token is left.
    EXPECT_TRUE(storage->extract_tokens_with_scopes({8, 8}).empty());
}

TEST_F(token_storage_scopes_test, forward_token_search_skips_a_lone_slash_and_space) {
    // The runs start at 0, 1, 2 and 3, and the last three all match the selector, so what is
    // skipped depends on their text alone.
    auto storage = storage_with_runs({{"a", names[0]}, {"/", names[1]}, {" ", names[1]}, {"\"x", names[1]}});
    holding_selector const selector("string");
    EXPECT_EQ(storage->find_token_by_selector(0, selector, true, 10), 3);
    // Distance 3 covers starts 0, 1 and 2, so the match at 3 is just out of reach.
    EXPECT_EQ(storage->find_token_by_selector(0, selector, true, 3), -1);
    EXPECT_EQ(storage->find_token_by_selector(5, selector, false, 10), 3);
    // Backward a lone space counts; the lone slash does not.
    EXPECT_EQ(storage->find_token_by_selector(2, selector, false, 10), 2);
    // The slash at 1 is passed over and the run at 0 does not match, so nothing is left.
    EXPECT_EQ(storage->find_token_by_selector(1, selector, false, 10), -1);
}

TEST_F(token_storage_scopes_test, queries_match_a_plain_walk_over_random_runs) {
    // A fixed seed repeats the same storages and questions on each run, so a failing iteration can
    // be reproduced.
    std::mt19937 rng(124);
    for (int iteration = 0; iteration < toy_storage::property_iterations(150); ++iteration) {
        auto storage = random_storage(rng);
        expect_queries_match(storage.get(), rng);
        // The queries are compared with EXPECT, which is not fatal, so HasFailure() is what stops
        // the loop after the first bad storage.
        if (HasFailure()) break;
    }
}

TEST_F(token_storage_scopes_test, queries_match_a_plain_walk_over_lexed_texts) {
    std::mt19937 rng(1124);
    for (int iteration = 0; iteration < toy_storage::property_iterations(100); ++iteration) {
        // The same comparison on storages made from random toy text, where the runs and scopes are
        // not picked at random by this fixture.
        auto storage = toy_storage::fresh_storage(toy.handle, toy_storage::random_toy_text(rng, 30));
        expect_queries_match(storage.get(), rng);
        if (HasFailure()) break;
    }
}

}  // namespace
