// Random edits of lexed texts (comments and strings across lines) with
// phantoms present, against a model: the text, the phantoms moved by the
// rule every region follows, and a storage built afresh from the model's
// text with the model's phantoms added. CORVANE_PROPERTY_ITERATIONS sets the
// number of rounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/tandril/text/token/storage/phantom_test_helpers.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using phantom_testing::check_phantoms;
using phantom_testing::counting_phantom;
using phantom_testing::id_of;
using toy_storage::utf8;

// The region is kept clamped to the text with a <= b, whatever ends the storage was given.
struct model_phantom {
    uint64_t id;
    uint64_t key;
    int64_t a, b;
    // Set once when the phantom is added and not changed by edits: one that had width goes when an
    // edit leaves it empty, one added empty stays.
    bool added_non_empty;
    uint8_t kind;
};

// Where an end goes when [s, e) is replaced by n characters, told as a user
// would: text inserted at a point goes after an empty region and after a
// region's start but outside its end; an erased stretch pulls what lies in
// it to its start and what follows it back.
struct edit_model {
    int64_t s, e, n;

    // Used when the new text is longer than what it replaces. Inserting 2 characters at 3 turns
    // [3, 6] into [5, 8]: the start moves at p >= e, the end at p > e. An empty region uses one
    // test for both ends, or an insertion at its point would put its start behind its end.
    int64_t grown(int64_t p, bool is_start, bool empty) const {
        bool const moves = empty ? p > e : (is_start ? p >= e : p > e);
        return moves ? p + n - (e - s) : p;
    }
    // Used when the new text is no longer than what it replaces, so low is s + n and high is e.
    // Replacing [3, 6) by 2 characters gives low 5 and high 6: an end at 3 stays, one at 6 goes to
    // 5, one at 9 to 8. With equal lengths nothing moves.
    int64_t shrunk(int64_t p) const {
        int64_t const low = std::min(s + n, e);
        int64_t const high = std::max(s + n, e);
        if (p < low) return p;
        if (p <= high) return low;
        return p - (high - low);
    }
};

// Neither of two phantoms with equal regions and both or neither of kind 3 comes before the other,
// so the stable sort and upper_bound that use this keep them in the order of adding.
bool model_before(model_phantom const& x, model_phantom const& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.kind == 3 && y.kind != 3;
}

class phantoms_property : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    std::mt19937 rng;
    toy_storage::toy_syntax toy;
    lexer_scratch scratch;
    std::u32string text;
    std::vector<model_phantom> model;
    // Outlives the storage, whose phantoms count themselves into it.
    std::vector<int> destroyed;
    std::unique_ptr<TokenStorage> storage;
    // Ids run from 0 without gaps within a round, since they also index `destroyed`.
    uint64_t next_id = 0;
    // Once set, it stays set for the round and limits the fresh comparison to characters, scopes
    // and phantoms.
    bool erased_phantoms = false;

    int64_t random(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); }
    int64_t size() const { return static_cast<int64_t>(text.size()); }

    // Applies one edit to the model, the storage and the plain text. The model goes first, as the
    // new regions follow from the old ones and the lengths alone.
    void edit(int64_t s, int64_t e, std::u32string const& piece) {
        edit_model const m{s, e, static_cast<int64_t>(piece.size())};
        std::vector<model_phantom> kept;
        std::vector<uint64_t> gone;
        for (model_phantom p : model) {
            if (m.n > e - s) {
                // Taken before p.a is overwritten, since both ends must be mapped by what the
                // region was before the edit.
                bool const empty = p.a == p.b;
                p.a = m.grown(p.a, true, empty);
                p.b = m.grown(p.b, false, empty);
            } else {
                p.a = m.shrunk(p.a);
                p.b = m.shrunk(p.b);
            }
            if (p.a == p.b && p.added_non_empty)
                gone.push_back(p.id);
            else
                kept.push_back(p);
        }
        // An edit can make two regions equal, and then kind 3 has to come first even if it was
        // behind before.
        std::stable_sort(kept.begin(), kept.end(), model_before);
        model = kept;
        if (s == e)
            storage->insert(s, u32substring(piece), &scratch);
        else if (piece.empty())
            storage->erase(SelectionRegion(e, s), &scratch);
        else
            storage->replace(SelectionRegion(s, e), u32substring(piece), &scratch);
        text.replace(s, e - s, piece);
        for (uint64_t id : gone) EXPECT_EQ(destroyed[id], 1) << "phantom " << id << " not released by its edit";
    }

    // The storage gets the ends as drawn, reversed or outside the text, while the model works out
    // the clamped and ordered region by itself. With 10 characters, 12 and 8 become [8, 10].
    void add(uint64_t key, int64_t a, int64_t b, uint8_t kind) {
        uint64_t const id = next_id++;
        storage->add_phantom(key, id, SelectionRegion(a, b), SP<PhantomObject>(new counting_phantom(id, &destroyed)),
                             kind);
        model_phantom p{id, key, std::clamp<int64_t>(std::min(a, b), 0, size()),
                        std::clamp<int64_t>(std::max(a, b), 0, size()), false, kind};
        p.added_non_empty = p.a != p.b;
        // Placed after its equals, so a later phantom follows earlier ones of the same rank.
        model.insert(std::upper_bound(model.begin(), model.end(), p, model_before), p);
    }

    template <class Test>
    void erase_where(Test test, void (*erase)(TokenStorage*, model_phantom const&)) {
        // Without a match the storage is not called and the round keeps its strict comparison of
        // runs.
        auto found = std::find_if(model.begin(), model.end(), test);
        if (found == model.end()) return;
        // A copy, because erasing from the model moves or ends the element `found` points to. The
        // storage is called once, with the key or position of this phantom, and must remove all
        // that the test matched.
        model_phantom const chosen = *found;
        std::erase_if(model, test);
        erase(storage.get(), chosen);
        erased_phantoms = true;
    }

    // Of ten equal draws, two insert, one erases, two replace, two add a phantom, one lexes part
    // of the text, and two erase phantoms or, where that is not allowed, do nothing.
    void random_step() {
        int64_t const n = size();
        int64_t const a = random(0, n);
        int64_t const b = std::min(n, a + random(0, 10));
        std::u32string const piece = toy_storage::random_toy_text(rng, static_cast<int>(random(0, 3)));
        switch (random(0, 9)) {
        case 0:
        case 1: edit(a, a, piece.empty() ? U"x" : piece); break;
        // a and b can be equal here, which makes this an insertion of nothing that must leave all
        // regions alone.
        case 2: edit(a, b, U""); break;
        case 3:
        case 4: edit(a, b, piece); break;
        case 5:
        case 6: {
            int64_t const c = random(-2, n + 2);
            // Two of three are empty; the others reach up to 6 characters either way. Positions
            // run from 2 before the text to 2 past its end to exercise the clamping.
            add(random(0, 2), c, random(0, 2) ? c : c + random(-6, 6), static_cast<uint8_t>(random(1, 4)));
            break;
        }
        case 7: storage->lex_up_to(random(0, n)); break;
        default:
            if (!allow_erasing) break;
            switch (random(0, 3)) {
            case 0: {
                // The empty model is handled apart because its size less one is no valid upper
                // bound for the draw. Id 0 then matches nothing.
                uint64_t const id = model.empty() ? 0 : model[random(0, model.size() - 1)].id;
                erase_where([id](model_phantom const& p) { return p.id == id; },
                            [](TokenStorage* s, model_phantom const& p) { s->erase_phantom(p.id); });
                break;
            }
            case 1: {
                uint64_t const key = random(0, 2);
                erase_where([key](model_phantom const& p) { return p.key == key; },
                            [](TokenStorage* s, model_phantom const& p) { s->erase_phantoms(p.key); });
                break;
            }
            case 2: {
                // The phantom drawn may have width. If no empty one lies at its start, nothing is
                // erased.
                int64_t const at = model.empty() ? 0 : model[random(0, model.size() - 1)].a;
                erase_where([at](model_phantom const& p) { return p.a == p.b && p.a == at; },
                            [](TokenStorage* s, model_phantom const& p) { s->erase_empty_phantoms_at(p.a); });
                break;
            }
            default: {
                int64_t const low = a;
                int64_t const high = std::min(n, a + random(0, 30));
                // Both bounds are exclusive: with low 2 and high 8, empty phantoms at 2 and at 8
                // stay.
                auto inside = [=](model_phantom const& p) { return p.a == p.b && low < p.a && p.a < high; };
                if (std::none_of(model.begin(), model.end(), inside)) break;
                std::erase_if(model, inside);
                storage->erase_empty_phantoms_inside(SelectionRegion(high, low));
                erased_phantoms = true;
            }
            }
        }
    }

    // The runs in order: ordinary ones by position, text, scope, context
    // and flags; phantom runs by id and kind. With `by_character`, text and
    // scope per character instead, which holds even where erasing a phantom
    // joined runs that a fresh lexing keeps apart.
    static std::vector<std::string> describe(TokenStorage const& storage, bool by_character) {
        std::vector<TokenRun const*> runs;
        storage.all_runs(&runs);
        std::vector<std::string> out;
        int64_t position = 0;
        for (TokenRun const* run : runs) {
            if (run->is_phantom()) {
                out.push_back("phantom " + std::to_string(id_of(run)) + " kind " +
                              std::to_string(phantom_run_of(run)->kind) + " at " + std::to_string(position));
            } else if (by_character) {
                for (unsigned i = 0; i < run->length; ++i)
                    out.push_back(utf8(std::u32string(1, run->characters()[i])) + " " +
                                  std::string(run->scope->bytes(), run->scope->length));
            } else {
                out.push_back(toy_storage::describe_run(position, run));
            }
            position += run->length;
        }
        return out;
    }

    void check_against_model(int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(utf8(storage->text()), utf8(text));
        ASSERT_EQ(check_phantoms(*storage), "");
        ASSERT_EQ(token_storage_check::check(*storage), "");
        // Checked before the loop, which indexes the entries by the model's size. Comparing place
        // by place also tests the order among equal regions.
        ASSERT_EQ(storage->phantom_entries().size(), model.size());
        for (std::size_t i = 0; i < model.size(); ++i) {
            PhantomEntry const& e = storage->phantom_entries()[i];
            ASSERT_EQ(e.id, model[i].id) << i;
            ASSERT_EQ(e.region(), SelectionRegion(model[i].a, model[i].b)) << "phantom " << e.id;
            ASSERT_EQ(e.kind(), model[i].kind);
            ASSERT_EQ(e.key, model[i].key);
        }
        // Covers the ids of phantoms already gone too, so a second release in a later step shows
        // up as well as a missing one.
        for (uint64_t id = 0; id < next_id; ++id) {
            bool const live = std::any_of(model.begin(), model.end(), [id](model_phantom const& p) { return p.id == id; });
            ASSERT_EQ(destroyed[id], live ? 0 : 1) << "phantom " << id;
        }
    }

    void compare_with_fresh(int step) {
        SCOPED_TRACE("fresh comparison at step " + std::to_string(step));
        // Edits can leave places to lex later. The runs are comparable only when none are left.
        // This changes the storage under test, so run_round does it after some steps only and
        // later edits also meet text not yet lexed.
        storage->lex_up_to(storage->size());
        ASSERT_TRUE(storage->relex_points().empty());
        // Declared outside the block so that it outlives `fresh`, whose end must release each
        // phantom it was given.
        std::vector<int> fresh_destroyed;
        {
            auto fresh = toy_storage::fresh_storage(toy.handle, text);
            for (model_phantom const& p : model)
                fresh->add_phantom(p.key, p.id, SelectionRegion(p.a, p.b),
                                   SP<PhantomObject>(new counting_phantom(p.id, &fresh_destroyed)), p.kind);
            ASSERT_EQ(check_phantoms(*fresh), "");
            EXPECT_EQ(describe(*storage, true), describe(*fresh, true));
            if (!erased_phantoms) {
                EXPECT_EQ(describe(*storage, false), describe(*fresh, false));
            }
        }
        for (model_phantom const& p : model) EXPECT_EQ(fresh_destroyed[p.id], 1);
    }

    void run_round(int pieces, int steps) {
        text = toy_storage::random_toy_text(rng, pieces);
        model.clear();
        // The last round ended by destroying its storage, so no phantom is left that would still
        // count itself here.
        destroyed.clear();
        next_id = 0;
        erased_phantoms = false;
        storage = toy_storage::fresh_storage(toy.handle, text);
        for (int i = 0; i < 4; ++i) add(random(0, 2), random(0, size()), random(0, size()), random(1, 4));
        // A failed ASSERT leaves only the function it stands in, so the loop has to ask for it.
        for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
            random_step();
            check_against_model(step);
            if (!HasFatalFailure() && random(0, 3) == 0) compare_with_fresh(step);
        }
        if (HasFatalFailure()) return;
        compare_with_fresh(steps);
        std::size_t const made = next_id;
        storage.reset();
        EXPECT_EQ(destroyed, std::vector<int>(made, 1)) << "every phantom released exactly once";
    }

    bool allow_erasing = false;
};

TEST_F(phantoms_property, edits_move_phantoms_like_the_model_and_lex_like_a_fresh_storage) {
    rng.seed(20261221);
    int const rounds = toy_storage::property_iterations(120);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Even rounds never erase phantoms on their own and so keep the strict comparison of runs
        // to the end.
        allow_erasing = round % 2 == 1;
        run_round(1 + static_cast<int>(random(0, 60)), 16);
    }
}

// Texts of several blocks, so that phantom runs sit at block ends.
TEST_F(phantoms_property, edits_across_blocks_keep_phantoms_in_place) {
    rng.seed(4242);
    // Guards the premise of the test: a text of 3000 pieces must really span more than two blocks.
    ASSERT_GT(toy_storage::fresh_storage(toy.handle, toy_storage::random_toy_text(rng, 3000))->blocks().block_count, 2u);
    // Fewer rounds, as the texts are long, but at least one: 120 gives 6, and 10 would give 0
    // without the maximum.
    int const rounds = std::max(1, toy_storage::property_iterations(120) / 20);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        allow_erasing = round % 2 == 1;
        run_round(3000, 30);
    }
}

}  // namespace
