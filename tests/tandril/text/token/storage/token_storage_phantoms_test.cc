// Phantoms of the token storage: their runs in the tree, their order, and
// how edits move them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "tests/tandril/text/token/storage/layout_test_helpers.h"
#include "tests/tandril/text/token/storage/phantom_test_helpers.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using phantom_testing::check_phantoms;
using phantom_testing::counting_phantom;
using toy_storage::u32;
using toy_storage::utf8;

class phantoms_test : public token_storage_check::storage_test {
protected:
    // The id is also the phantom's place in `destroyed`, so tests that reuse ids clear the counts
    // in between.
    SP<PhantomObject> object(uint64_t id) { return SP<PhantomObject>(new counting_phantom(id, &destroyed)); }

    // The runs' texts joined by '|', a phantom run as '@'.
    static std::string layout_of(TokenStorage const& storage) {
        std::vector<TokenRun const*> runs;
        storage.all_runs(&runs);
        std::string out;
        for (TokenRun const* run : runs) {
            if (!out.empty()) out += '|';
            out += run->is_phantom() ? std::string("@") : utf8(run->text().str());
        }
        return out;
    }

    std::vector<int> destroyed;
    // Only the address matters: it gives a context that is not null and that the tests can
    // compare. The alignment keeps its low three bits zero.
    alignas(8) static inline char context_slot;
    lexer_context const context = reinterpret_cast<lexer_context>(&context_slot);
};

// One text given as tokens, the places where empty phantoms are added in turn, and the layouts
// expected with them and after erasing them.
struct split_case {
    std::vector<char const*> tokens;
    bool with_context;
    // Positions in the whole text; the index of each is the phantom's id. For {1, 3} in "hello"
    // the first cut leaves "ello" and the second falls two characters into that.
    std::vector<int64_t> at;
    char const* with_phantoms;
    char const* after_erasing;
    // Erasing gives back the very runs the storage started with.
    bool same_runs;
};

TEST_F(phantoms_test, a_phantom_splits_the_run_it_falls_inside_and_erasing_joins_it_again) {
    split_case const cases[] = {
        {{"hello"}, false, {2}, "he|@|llo", "hello", true},
        {{"hello"}, true, {2}, "he|@|llo", "hello", true},
        {{"hello"}, false, {1, 3}, "h|@|el|@|lo", "hello", true},
        {{"hello"}, false, {2, 2}, "he|@|@|llo", "hello", true},
        {{"hello"}, false, {0}, "@|hello", "hello", true},
        {{"hello"}, false, {5}, "hello|@", "hello", true},
        {{"ab", "\n", "cd"}, false, {3}, "ab|\n|@|cd", "ab|\n|cd", true},
        // Trailing blanks: the part before keeps the bit only when the rest
        // of the run is blank.
        {{"ab  ", "\n"}, false, {2}, "ab|@|  |\n", "ab  |\n", true},
        {{"ab  ", "\n"}, false, {1}, "a|@|b  |\n", "ab  |\n", true},
        // Two runs the plain tokeniser would keep together become one.
        {{"ab", "cd"}, false, {2}, "ab|@|cd", "abcd", false},
        // A run it would cut, or runs of different scopes, stay apart.
        {{"ab cd"}, false, {2}, "ab|@| cd", "ab| cd", false},
    };
    for (split_case const& c : cases) {
        SCOPED_TRACE(c.with_phantoms);
        std::vector<LexedToken> tokens;
        for (char const* t : c.tokens) tokens.push_back(token(u32(t), plain, c.with_context ? context : nullptr));
        auto storage = storage_with(tokens);
        // Kept as pointers, so the comparison after erasing asks for the very same run objects and
        // not merely for runs with equal text.
        std::vector<TokenRun const*> original;
        storage->all_runs(&original);
        for (std::size_t i = 0; i < c.at.size(); ++i)
            storage->add_phantom(7, i, SelectionRegion(c.at[i], c.at[i]), object(i), 1);
        EXPECT_EQ(layout_of(*storage), c.with_phantoms);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_EQ(check_phantoms(*storage), "");
        std::vector<TokenRun const*> runs;
        storage->all_runs(&runs);
        for (TokenRun const* run : runs)
            if (!run->is_phantom() && c.with_context) {
                // Both parts of a cut run must carry the context of the whole, or lexing state
                // would be lost by adding a phantom.
                EXPECT_EQ(run->context(), context);
            }

        // Erased one at a time. With two phantoms at 2, the first erasing still leaves one between
        // "he" and "llo", so only the second can join them.
        for (std::size_t i = 0; i < c.at.size(); ++i) storage->erase_phantom(i);
        EXPECT_EQ(layout_of(*storage), c.after_erasing);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_TRUE(storage->phantom_entries().empty());
        runs.clear();
        storage->all_runs(&runs);
        if (c.same_runs) {
            EXPECT_EQ(runs, original);
        }
        // The storage is still alive here, so the releases come from erasing and not from its
        // destruction.
        EXPECT_EQ(destroyed, std::vector<int>(c.at.size(), 1));
        destroyed.clear();
    }
}

TEST_F(phantoms_test, runs_that_differ_beyond_their_text_are_not_joined) {
    // Each second token below differs from this one, apart from its text, in a single attribute:
    // scope, context, the provisional flag or the resume barrier.
    LexedToken const ab = token(U"ab");
    LexedToken other_scope = token(U"cd", keyword);
    LexedToken other_context = token(U"cd", plain, context);
    LexedToken provisional = token(U"cd");
    provisional.provisional = 1;
    LexedToken barrier = token(U"cd");
    barrier.resume_barrier = 1;
    for (LexedToken const& second : {other_scope, other_context, provisional, barrier}) {
        auto storage = storage_with({ab, second});
        // Position 2 is already the border between the runs, so adding cuts nothing. It is the
        // erasing that looks at the two neighbours and decides whether to join them.
        storage->add_phantom(1, 1, SelectionRegion(2, 2), object(1), 0);
        storage->erase_phantom(1);
        EXPECT_EQ(layout_of(*storage), "ab|cd");
    }
    // With equal attributes they join.
    auto storage = storage_with({ab, token(U"cd")});
    // The same steps with nothing to tell the runs apart, which shows that the attributes kept
    // them separate above.
    storage->add_phantom(1, 1, SelectionRegion(2, 2), object(1), 0);
    storage->erase_phantom(1);
    EXPECT_EQ(layout_of(*storage), "abcd");
}

TEST_F(phantoms_test, kind_3_comes_first_among_equal_regions_else_the_order_of_adding) {
    auto storage = storage_with({token(U"abcdef")});
    // id, region, kind, in the order of adding.
    struct added {
        uint64_t id;
        int64_t a, b;
        uint8_t kind;
    };
    // Ids 1, 2, 4 and 5 share [2, 2]; 3 starts there too but ends later, and 6 starts earlier.
    added const order[] = {{1, 2, 2, 1}, {2, 2, 2, 3}, {3, 2, 4, 3}, {4, 2, 2, 5}, {5, 2, 2, 3}, {6, 1, 3, 3}};
    for (added const& p : order) storage->add_phantom(0, p.id, SelectionRegion(p.a, p.b), object(p.id), p.kind);
    std::vector<uint64_t> ids;
    for (PhantomEntry const& e : storage->phantom_entries()) ids.push_back(e.id);
    // 6 leads by its start. At [2, 2] the two of kind 3 come first in the order of adding, 2 and
    // 5, then 1 and 4. Phantom 3 is last despite its kind, as its end is greater.
    EXPECT_EQ(ids, (std::vector<uint64_t>{6, 2, 5, 1, 4, 3}));
    EXPECT_EQ(check_phantoms(*storage), "");
    // A phantom's run stands at the start of its region and only that start cuts the text: the
    // ends at 3 and 4 leave "cdef" whole.
    EXPECT_EQ(layout_of(*storage), "a|@|b|@|@|@|@|@|cdef");
}

TEST_F(phantoms_test, regions_are_ordered_and_clamped_to_the_text) {
    struct clamp_case {
        SelectionRegion given;
        SelectionRegion stored;
        // Judged on the stored region: (50, 40) has width as given, but both ends clamp to 10 and
        // it counts as empty.
        bool non_empty;
    };
    clamp_case const cases[] = {
        {{-5, 99}, {0, 10}, true},
        {{7, 3}, {3, 7}, true},
        {{50, 40}, {10, 10}, false},
        {{-3, -1}, {0, 0}, false},
        {{4, 4}, {4, 4}, false},
    };
    auto storage = storage_with({token(U"0123456789")});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        storage->add_phantom(0, i, cases[i].given, object(i), 0);
        EXPECT_EQ(storage->phantom_region(i), cases[i].stored) << i;
        // Looked up by id, because the entries are ordered by region and i is not their index.
        auto found = std::find_if(storage->phantom_entries().begin(), storage->phantom_entries().end(),
                                  [&](PhantomEntry const& e) { return e.id == i; });
        EXPECT_EQ(bool(found->non_empty), cases[i].non_empty) << i;
        EXPECT_EQ(found->xpos, -1.0);
    }
    EXPECT_EQ(check_phantoms(*storage), "");
}

TEST_F(phantoms_test, regions_by_id_and_key_and_unknown_ones) {
    auto storage = storage_with({token(U"0123456789")});
    storage->add_phantom(10, 1, SelectionRegion(6, 8), object(1), 0);
    storage->add_phantom(10, 2, SelectionRegion(2, 3), object(2), 0);
    storage->add_phantom(20, 3, SelectionRegion(4, 4), object(3), 0);
    EXPECT_EQ(storage->phantom_region(1), SelectionRegion(6, 8));
    EXPECT_EQ(storage->phantom_region(3), SelectionRegion(4, 4));
    // The first in the vector, which is ordered by region.
    EXPECT_EQ(storage->phantom_region_of_key(10), SelectionRegion(2, 3));
    // Stored regions are clamped to 0 or more, so (-1, -1) cannot be mistaken for a real one.
    // Other tests rely on this to see that a phantom is gone.
    EXPECT_EQ(storage->phantom_region(99), SelectionRegion(-1, -1));
    EXPECT_EQ(storage->phantom_region_of_key(99), SelectionRegion(-1, -1));
    EXPECT_EQ(storage->phantom_region(99).xpos, -1.0);
}

TEST_F(phantoms_test, erasing_by_key_position_and_inside_a_region_releases_exactly_those) {
    struct erase_case {
        char const* name;
        void (*erase)(TokenStorage*);
        // Phantom 1 covers [3, 5] and is not empty, so erasing empty phantoms at 3 or inside a
        // region around it leaves it. The bounds of a region are exclusive in either direction:
        // 8..2 spares the phantoms at 2 and 8, and 2..9 takes the one at 8.
        std::vector<int> released;  // per id 0..4
    };
    // Ids 0..4: key 1 at [2,2] and [3,5]; key 2 at [5,5], [7,7] and [8,8].
    erase_case const cases[] = {
        {"key 1", [](TokenStorage* s) { s->erase_phantoms(1); }, {1, 1, 0, 0, 0}},
        {"id 3", [](TokenStorage* s) { s->erase_phantom(3); }, {0, 0, 0, 1, 0}},
        {"empty at 5", [](TokenStorage* s) { s->erase_empty_phantoms_at(5); }, {0, 0, 1, 0, 0}},
        {"empty at 3", [](TokenStorage* s) { s->erase_empty_phantoms_at(3); }, {0, 0, 0, 0, 0}},
        {"inside 8..2", [](TokenStorage* s) { s->erase_empty_phantoms_inside(SelectionRegion(8, 2)); },
         {0, 0, 1, 1, 0}},
        {"inside 2..9", [](TokenStorage* s) { s->erase_empty_phantoms_inside(SelectionRegion(2, 9)); },
         {0, 0, 1, 1, 1}},
    };
    for (erase_case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The storage of the previous case ended with its iteration, so its remaining phantoms
        // were counted before this and cannot disturb the new counts.
        destroyed.clear();
        auto storage = storage_with({token(U"0123"), token(U"456789")});
        storage->add_phantom(1, 0, SelectionRegion(2, 2), object(0), 0);
        storage->add_phantom(1, 1, SelectionRegion(3, 5), object(1), 0);
        storage->add_phantom(2, 2, SelectionRegion(5, 5), object(2), 0);
        storage->add_phantom(2, 3, SelectionRegion(7, 7), object(3), 0);
        storage->add_phantom(2, 4, SelectionRegion(8, 8), object(4), 0);
        c.erase(storage.get());
        // Compared before the storage goes, which would release the rest and hide a phantom that
        // was missed.
        EXPECT_EQ(destroyed, c.released);
        EXPECT_EQ(check_phantoms(*storage), "");
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_EQ(utf8(storage->text()), "0123456789");
        // The lookup must agree with the counts: an id is unknown exactly when its phantom was
        // released.
        for (uint64_t id = 0; id < 5; ++id)
            EXPECT_EQ(storage->phantom_region(id).a == -1, c.released[id] == 1) << id;
    }
}

TEST_F(phantoms_test, clearing_and_destroying_release_every_phantom_once) {
    auto storage = storage_with({token(U"0123"), token(U"\n"), token(U"456789")});
    // Places 0, 3, 6 and 9 of 11 characters: at the start of the text, inside the first run and
    // inside the last.
    for (uint64_t id = 0; id < 4; ++id) storage->add_phantom(0, id, SelectionRegion(id * 3, id * 3), object(id), 0);
    storage->clear();
    EXPECT_EQ(destroyed, std::vector<int>(4, 1));
    EXPECT_TRUE(storage->phantom_entries().empty());
    EXPECT_EQ(storage->run_count(), 0u);

    destroyed.clear();
    // The cleared storage must still take phantoms. With no text, both sit at [0, 0], and this
    // time the destructor releases them.
    storage->add_phantom(0, 0, SelectionRegion(0, 0), object(0), 0);
    storage->add_phantom(0, 1, SelectionRegion(0, 0), object(1), 3);
    storage.reset();
    EXPECT_EQ(destroyed, std::vector<int>(2, 1));
}

// A phantom whose size the test sets, telling the storage when it changed.
class resizable_phantom : public PhantomObject {
public:
    // Takes the width at the time of the call, so a changed width has no effect on the layout
    // until the storage measures again.
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {width, 10.0}; }
    // Stays true until the test resets it; asking does not clear it.
    bool size_changed() override { return changed; }

    double width = 25;
    bool changed = false;
};

TEST_F(phantoms_test, only_phantoms_that_report_a_new_size_are_laid_out_again) {
    lexer_scratch scratch;
    layout_test::layout l(40, FLT_MAX);
    // "abc" with the phantom after it is the widest row.
    auto laid_out = [&](double width, resizable_phantom** phantom, uint32_t* index) {
        // The storage owns the phantom through the SP. The pointer handed out is for changing its
        // size and is valid only while the storage keeps the phantom.
        auto storage = std::make_unique<TokenStorage>(syntax);
        storage->insert(0, u32substring(std::u32string(U"abc\nd")), &scratch);
        *phantom = new resizable_phantom;
        (*phantom)->width = width;
        storage->add_phantom(1, 1, SelectionRegion(3, 3), SP<PhantomObject>(*phantom), 4);
        storage->add_phantom(1, 2, SelectionRegion(5, 5), object(2), 3);
        *index = *storage->insert_item(l.item).index;
        return storage;
    };
    resizable_phantom* growing;
    uint32_t index;
    auto storage = laid_out(25, &growing, &index);
    double const before = storage->layout_extent(index).width;

    // The width differs now but the phantom does not report it, so nothing may be measured again
    // and the extent has to keep the old width.
    growing->width = 45;
    unsigned long const measured = storage->layout_recomputations();
    EXPECT_FALSE(storage->relayout_phantoms());
    EXPECT_EQ(storage->layout_recomputations(), measured);
    EXPECT_EQ(storage->layout_extent(index).width, before);

    growing->changed = true;
    EXPECT_TRUE(storage->relayout_phantoms());
    EXPECT_GT(storage->layout_recomputations(), measured);
    // From 25 to 45. The full 20 shows in the extent because this phantom's row was already the
    // widest.
    EXPECT_EQ(storage->layout_extent(index).width, before + 20);
    resizable_phantom* wide;
    uint32_t fresh_index;
    // Laid out with the final width from the start, as the reference for the updated layout.
    auto fresh = laid_out(45, &wide, &fresh_index);
    EXPECT_EQ(storage->layout_extent(index).width, fresh->layout_extent(fresh_index).width);
    EXPECT_EQ(storage->layout_extent(index).height, fresh->layout_extent(fresh_index).height);
}

// Edits on a lexed text move a phantom by the rule all regions follow.
class phantom_shift_test : public phantoms_test {
protected:
    toy_storage::toy_syntax toy;
    lexer_scratch scratch;
};

// For an insertion e equals s and is not used.
struct shift_case {
    int64_t a, b;
    char op;  // 'i'nsert at s, 'e'rase [s, e), 'r'eplace [s, e)
    int64_t s, e;
    char const* text;
    // The region after the edit; (-1, -1) when the phantom goes.
    int64_t new_a, new_b;
};

TEST_F(phantom_shift_test, edits_move_phantoms_and_remove_those_they_empty) {
    // 0123456789 \n abcdefghij \n : 22 characters.
    shift_case const cases[] = {
        {5, 5, 'i', 5, 5, "ab", 5, 5},       // typed text goes after an empty phantom
        {5, 5, 'i', 4, 4, "ab", 7, 7},
        {5, 5, 'i', 6, 6, "ab", 5, 5},
        {0, 0, 'i', 0, 0, "x", 0, 0},
        {22, 22, 'i', 22, 22, "x\ny", 22, 22},
        {3, 6, 'i', 3, 3, "ab", 5, 8},       // at the start: before the region
        {3, 6, 'i', 6, 6, "ab", 3, 6},       // at the end: not absorbed
        {3, 6, 'i', 4, 4, "ab", 3, 8},
        {3, 6, 'i', 0, 0, "\n\n", 5, 8},
        {3, 6, 'e', 3, 6, "", -1, -1},       // its whole region deleted
        {3, 6, 'e', 2, 7, "", -1, -1},
        {0, 4, 'e', 0, 4, "", -1, -1},       // its run at the start of the line lexed again
        {11, 13, 'e', 11, 14, "", -1, -1},
        {3, 6, 'r', 3, 6, "", -1, -1},
        {3, 6, 'e', 4, 5, "", 3, 5},
        {3, 6, 'e', 1, 4, "", 1, 3},
        {3, 6, 'e', 5, 9, "", 3, 5},
        {12, 15, 'e', 5, 11, "", 6, 9},      // lines joined before it
        {5, 5, 'e', 3, 8, "", 3, 3},         // an empty phantom collapses and stays
        {5, 5, 'e', 5, 8, "", 5, 5},
        {5, 5, 'e', 2, 5, "", 2, 2},
        {14, 14, 'e', 0, 22, "", 0, 0},
        {3, 6, 'r', 3, 6, "xy", 3, 5},
        {3, 6, 'r', 2, 4, "abcd", 3, 8},
        {5, 5, 'r', 2, 5, "abcd", 5, 5},
        {5, 5, 'r', 4, 9, "/*", 5, 5},       // opens a comment over later lines
    };
    // The digits are 0 to 9, the first line break 10, the letters 11 to 20 and the last line break
    // 21.
    std::u32string const text = U"0123456789\nabcdefghij\n";
    // With a neighbour on the other line, which no case touches, and alone,
    // when an edit that removes it leaves the storage without phantoms.
    for (bool const neighbour : {true, false})
    for (shift_case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + " " + c.op + " " + std::to_string(c.s) + "," +
                     std::to_string(c.e) + " '" + c.text + "'" + (neighbour ? " with a neighbour" : " alone"));
        destroyed.clear();
        auto storage = toy_storage::fresh_storage(toy.handle, text);
        storage->add_phantom(0, 0, SelectionRegion(c.a, c.b), object(0), 2);
        // It is empty from the start, so no edit may remove it: even erasing all 22 characters
        // only pulls it to 0.
        if (neighbour) storage->add_phantom(0, 1, SelectionRegion(21, 21), object(1), 2);
        std::u32string const inserted = u32(c.text);
        std::u32string expected_text = text;
        if (c.op == 'i') {
            storage->insert(c.s, u32substring(inserted), &scratch);
            expected_text.insert(c.s, inserted);
        } else if (c.op == 'e') {
            // Given back to front, so the storage has to order the ends itself.
            storage->erase(SelectionRegion(c.e, c.s), &scratch);
            expected_text.erase(c.s, c.e - c.s);
        } else {
            storage->replace(SelectionRegion(c.s, c.e), u32substring(inserted), &scratch);
            expected_text.replace(c.s, c.e - c.s, inserted);
        }
        EXPECT_EQ(utf8(storage->text()), utf8(expected_text));
        EXPECT_EQ(storage->phantom_region(0), SelectionRegion(c.new_a, c.new_b));
        // Released by the edit that removed it, and only then.
        EXPECT_EQ(destroyed[0], c.new_a == -1 ? 1 : 0);
        if (neighbour) {
            EXPECT_EQ(destroyed[1], 0);
        }
        EXPECT_EQ(check_phantoms(*storage), "");
        EXPECT_EQ(token_storage_check::check(*storage), "");

        // The runs are those of the new text lexed afresh with the phantoms
        // added to it.
        storage->lex_up_to(storage->size());
        auto fresh = toy_storage::fresh_storage(toy.handle, expected_text);
        for (PhantomEntry const& e : storage->phantom_entries())
            fresh->add_phantom(e.key, e.id, e.region(), object(e.id + 2), e.kind());
        EXPECT_EQ(layout_of(*storage), layout_of(*fresh));
        EXPECT_EQ(toy_storage::runs_up_to(*storage, storage->size()), toy_storage::runs_up_to(*fresh, fresh->size()));
        storage.reset();
        // One in both cases: a phantom the edit removed is not released again, and one that stayed
        // is released now.
        EXPECT_EQ(destroyed[0], 1);
        if (neighbour) {
            EXPECT_EQ(destroyed[1], 1);
        }
    }
}

// The runs of both lie on a line the edit does not lex again.
TEST_F(phantom_shift_test, regions_an_edit_makes_equal_put_kind_3_first_in_the_tree_too) {
    auto storage = toy_storage::fresh_storage(toy.handle, U"0123456789\nabcdefghij\n");
    storage->add_phantom(0, 0, SelectionRegion(3, 13), object(0), 2);
    storage->add_phantom(0, 1, SelectionRegion(3, 18), object(1), 3);
    // Erasing [13, 18) pulls the end at 18 back to 13, so both regions become [3, 13]. Before it,
    // phantom 0 came first by its smaller end; now the kind decides and the two must change
    // places.
    storage->erase(SelectionRegion(13, 18), &scratch);
    ASSERT_EQ(storage->phantom_entries().size(), 2u);
    EXPECT_EQ(storage->phantom_entries()[0].id, 1u);
    EXPECT_EQ(storage->phantom_region(0), SelectionRegion(3, 13));
    EXPECT_EQ(storage->phantom_region(1), SelectionRegion(3, 13));
    EXPECT_EQ(check_phantoms(*storage), "");
    EXPECT_EQ(token_storage_check::check(*storage), "");
}

TEST_F(phantom_shift_test, changing_the_syntax_keeps_the_phantoms) {
    SP<SyntaxHandle> plain_syntax(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    for (std::u32string const& text : {std::u32string(U"ab cd\n/* x */ y\n"), std::u32string()}) {
        destroyed.clear();
        auto storage = toy_storage::fresh_storage(toy.handle, text);
        int64_t const n = static_cast<int64_t>(text.size());
        // For the 16 characters of the first text this is [5, 8], across the line break at 5. For
        // the empty text both phantoms are at [0, 0].
        storage->add_phantom(0, 0, SelectionRegion(n / 3, n / 2), object(0), 1);
        storage->add_phantom(0, 1, SelectionRegion(n, n), object(1), 3);
        storage->set_syntax(plain_syntax);
        EXPECT_EQ(storage->phantom_region(0), SelectionRegion(n / 3, n / 2));
        EXPECT_EQ(storage->phantom_region(1), SelectionRegion(n, n));
        EXPECT_EQ(check_phantoms(*storage), "");
        EXPECT_EQ(token_storage_check::check(*storage), "");
        // The objects must be carried over, not released, when the text gets its new runs.
        EXPECT_EQ(destroyed, std::vector<int>(2, 0));
        // The phantom runs must take a scope of the new syntax. The expected one is read just past
        // the last run of the last block.
        for (PhantomEntry const& e : storage->phantom_entries())
            EXPECT_EQ(e.token_run()->scope,
                      storage->scope_at({storage->blocks().last, storage->blocks().last->run_count, 0}));
    }
}

}  // namespace
