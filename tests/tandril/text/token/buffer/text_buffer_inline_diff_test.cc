// The inline diff of a buffer: which hunks a toggle shows or hides, how the
// shown hunks follow edits and undo, where the old text's phantom goes, and
// how the old text is lexed and styled.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/lexer/plain_tokenise.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/storage/branching_lexer.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using namespace text_buffer_testing;

namespace {

// Takes no space and never reports a new size, so the tests see only where phantoms are placed.
class drawn_phantom : public PhantomObject {
public:
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {0, 0}; }
    bool size_changed() override { return false; }
};

// Keeps what each phantom was made from, as text.
class recording_maker : public inline_diff_phantom_maker {
public:
    struct made {
        int64_t position;
        std::string text;
        std::vector<std::pair<std::string, std::string>> tokens;  // text, scope
    };

    // Lexes the old text to its end before reading the tokens, then joins their pieces in order,
    // so text holds the whole old text of the hunk. A token without a scope is written as "(none)"
    // so that a missing scope shows up in a comparison.
    SP<PhantomObject> make(int64_t position, SP<old_text_tokens> old) override {
        made m{position, {}, {}};
        old->lex_all();
        for (styled_token const& t : old->tokens()) {
            std::string const piece = convert_utf32_to_utf8(t.text);
            m.text += piece;
            m.tokens.push_back({piece, t.scope ? t.scope->text().str() : std::string("(none)")});
        }
        calls.push_back(m);
        return SP<PhantomObject>(new drawn_phantom);
    }

    std::vector<made> calls;
};

class inline_diff_test : public ::testing::Test {
protected:
    // Reference "a1\nb2\nc3\nd4\ne5\n"; then "X" typed inside "b2" and the
    // line "d4" deleted: "a1\nbX2\nc3\ne5\n".
    void SetUp() override {
        b().insert(0, u32("a1\nb2\nc3\nd4\ne5\n"), true, false);
        // Makes the text so far the reference, so only the edits below count as differences.
        b().reset_reference_document();
        b().set_inline_diff_phantom_maker(maker);
        b().insert(4, u32("X"), true, false);
        // With X in place, "d4" and its newline take up 10 to 13. The region is a named variable
        // because erase writes the normalised region back into it.
        SelectionRegion line(10, 13);
        b().erase(line);
        ASSERT_EQ(utf8(f.text()), "a1\nbX2\nc3\ne5\n");
    }

    TextBuffer& b() { return *f.buffer; }
    SelectionSet shown() { return b().inline_diff_regions(); }
    // The buffer's inline-diff phantoms: position and layout kind.
    std::vector<std::pair<int64_t, int>> phantoms() {
        std::vector<std::pair<int64_t, int>> out;
        // The inline diff's phantoms carry the address of their maker as key, which tells them
        // from other phantoms in the storage.
        for (PhantomEntry const& e : b().storage().phantom_entries())
            if (e.key == reinterpret_cast<uintptr_t>(maker.get()))
                out.push_back({e.a, e.run->kind});
        return out;
    }

    buffer_fixture f;
    SP<recording_maker> maker{new recording_maker};
    // The modified hunk covers "bX2" without its newline; the deleted one is empty and sits at 10,
    // where "e5" now starts.
    SelectionRegion const modified_hunk{3, 6};
    SelectionRegion const deleted_hunk{10, 10};
};

TEST_F(inline_diff_test, HunksOfTheEdits) {
    std::vector<hunk_record> records;
    EXPECT_EQ(b().hunks({0, b().size()}, &records),
              SelectionSet(std::vector<SelectionRegion>{modified_hunk, deleted_hunk}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (hunk_record{1, false, false}));
    EXPECT_EQ(records[1], (hunk_record{1, true, false}));
}

// The caret at 4 lies inside the hunk from 3 to 6, which is enough to pick it. Repeating the same
// exclusive toggle must remove the region, the phantom and the styles together.
TEST_F(inline_diff_test, ExclusiveToggleShowsThenHides) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    EXPECT_EQ(shown(), SelectionSet(modified_hunk));
    ASSERT_EQ(maker->calls.size(), 1u);
    EXPECT_EQ(maker->calls[0].text, "b2");
    EXPECT_EQ(maker->calls[0].position, 6);
    EXPECT_EQ(phantoms(), (std::vector<std::pair<int64_t, int>>{{6, 2}}));
    // Nothing before the hunk, its line, the typed character, the rest of
    // its line, then nothing up to the end.
    ScopeName const* line = b().inline_diff_styles()[1].scope;
    ScopeName const* character = b().inline_diff_styles()[2].scope;
    ASSERT_TRUE(line && character);
    EXPECT_EQ(line->text().str(), "diff.inserted.inline");
    EXPECT_EQ(character->text().str(), "diff.inserted.inline diff.inserted.char.inline");
    // Each run gives the position where it ends: "b" is 3 to 4, "X" is 4 to 5, "2" is 5 to 6, and
    // the last plain run goes on to 13.
    EXPECT_EQ(b().inline_diff_styles(), (std::vector<inline_diff_style_run>{
                                            {3, nullptr}, {4, line}, {5, character}, {6, line}, {b().size(), nullptr}}));

    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(phantoms().empty());
    EXPECT_TRUE(b().inline_diff_styles().empty());
}

// An exclusive toggle replaces what was shown, so the modified hunk must lose its region and its
// phantom when the deleted one opens.
TEST_F(inline_diff_test, ExclusiveToggleOnAnotherHunkShowsOnlyThatOne) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    b().toggle_inline_diff(SelectionSet(SelectionRegion(10, 10)), true);
    EXPECT_EQ(shown(), SelectionSet(deleted_hunk));
    EXPECT_EQ(phantoms(), (std::vector<std::pair<int64_t, int>>{{10, 3}}));
}

TEST_F(inline_diff_test, WholeLineDeletionShowsOldTextAtTheNextLine) {
    // The selection covers "e5", and its start at 10 touches the empty hunk there.
    b().toggle_inline_diff(SelectionSet(SelectionRegion(10, 12)), true);
    ASSERT_EQ(maker->calls.size(), 1u);
    // The deleted line without its newline, before the line that followed
    // it, as layout kind 3.
    EXPECT_EQ(maker->calls[0].text, "d4");
    EXPECT_EQ(maker->calls[0].position, 10);
    EXPECT_EQ(phantoms(), (std::vector<std::pair<int64_t, int>>{{10, 3}}));
}

TEST_F(inline_diff_test, NonExclusiveToggleFlipsEachTouchedHunk) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    // The whole buffer touches both hunks: the modified one, shown so far, is hidden, and the
    // deleted one, hidden so far, is shown.
    b().toggle_inline_diff(SelectionSet(SelectionRegion(0, b().size())), false);
    EXPECT_EQ(shown(), SelectionSet(deleted_hunk));
    // A hunk the regions do not touch keeps its state.
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), false);
    EXPECT_EQ(shown(), SelectionSet(std::vector<SelectionRegion>{modified_hunk, deleted_hunk}));
    EXPECT_EQ(phantoms().size(), 2u);
}

TEST_F(inline_diff_test, NoDifferenceInTheRegionsShowsNothing) {
    // 0 to 1 lies in the unchanged "a1", so the maker must not even be asked for a phantom.
    b().toggle_inline_diff(SelectionSet(SelectionRegion(0, 1)), true);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(phantoms().empty());
    EXPECT_TRUE(b().inline_diff_styles().empty());
    EXPECT_TRUE(maker->calls.empty());
}

// The typed Y stretches the hunk from 3 to 6 into 3 to 7. The phantom is made anew from the same
// old text "b2" and moves to the hunk's new end, and the character run grows to cover both X and
// Y, 4 to 6.
TEST_F(inline_diff_test, EditsInsideAShownHunkKeepItShown) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    b().insert(5, u32("Y"), true, false);  // "bXY2"
    EXPECT_EQ(shown(), SelectionSet(SelectionRegion(3, 7)));
    ASSERT_EQ(maker->calls.size(), 2u);
    EXPECT_EQ(maker->calls.back().text, "b2");
    EXPECT_EQ(phantoms(), (std::vector<std::pair<int64_t, int>>{{7, 2}}));
    ScopeName const* character = b().inline_diff_styles()[2].scope;
    EXPECT_EQ(b().inline_diff_styles()[2], (inline_diff_style_run{6, character}));
}

TEST_F(inline_diff_test, UndoingBackToTheReferenceHidesTheHunk) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    b().insert(5, u32("Y"), true, false);
    EXPECT_EQ(shown(), SelectionSet(SelectionRegion(3, 7)));
    // The line deletion and both typed characters.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(b().can_undo());
        b().undo(nullptr);
    }
    ASSERT_EQ(utf8(f.text()), "a1\nb2\nc3\nd4\ne5\n");
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(phantoms().empty());
    EXPECT_TRUE(b().inline_diff_styles().empty());
}

TEST_F(inline_diff_test, HunksThatMergeStayShown) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    // "c3" becomes "cZ3": the changed lines from "bX2" to the deletion
    // before "e5" are one hunk now, ending where "e5" starts.
    b().insert(8, u32("Z"), true, false);
    EXPECT_EQ(shown(), SelectionSet(SelectionRegion(3, 11)));
    ASSERT_FALSE(maker->calls.empty());
    EXPECT_EQ(maker->calls.back().text, "b2\nc3\nd4");
    // 11 is where "e5" starts after Z pushed it on by one. A single phantom now serves the merged
    // hunk, with the layout kind 3 of a deletion instead of the 2 it had for the changed line.
    EXPECT_EQ(phantoms(), (std::vector<std::pair<int64_t, int>>{{11, 3}}));
}

// Without X the line reads "b2" as in the reference. The deletion further down is still a
// difference, but it was never toggled, so nothing is left to show.
TEST_F(inline_diff_test, ErasingTheChangeHidesTheHunk) {
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    SelectionRegion typed(4, 5);
    b().erase(typed);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(phantoms().empty());
}

class inline_diff_lexing_test : public ::testing::Test {
protected:
    // The syntax is set while the buffer is still empty, so all the text is inserted under it.
    void SetUp() override { f.buffer->storage().set_syntax(toy.handle); }

    TextBuffer& b() { return *f.buffer; }

    buffer_fixture f;
    toy_storage::toy_syntax toy;
    SP<recording_maker> maker{new recording_maker};
};

TEST_F(inline_diff_lexing_test, OldTextIsLexedInTheContextOfItsPlace) {
    b().insert(0, u32("/*\nab cd\n*/\nx\n"), true, false);
    b().reset_reference_document();
    b().set_inline_diff_phantom_maker(maker);
    SelectionRegion d(7, 8);
    b().replace(d, u32("Z"), true);  // "ab cZ": inside the comment
    b().toggle_inline_diff(SelectionSet(SelectionRegion(4, 4)), true);
    ASSERT_EQ(maker->calls.size(), 1u);
    EXPECT_EQ(maker->calls[0].text, "ab cd");
    std::string const comment = "source.toy comment.block diff.deleted.inline";
    // The replaced character is cut out of its token and marked deleted.
    EXPECT_EQ(maker->calls[0].tokens,
              (std::vector<std::pair<std::string, std::string>>{
                  {"ab ", comment}, {"c", comment}, {"d", comment + " diff.deleted.char.inline"}}));
}

TEST_F(inline_diff_lexing_test, OldTextAfterAFinalNewlineStartsWhereTheLastLineLeft) {
    b().insert(0, u32("x /*\n"), true, false);
    b().reset_reference_document();
    b().set_inline_diff_phantom_maker(maker);
    // 5 is just past the final newline, so the inserted text becomes a last line without one.
    b().insert(5, u32("new"), true, false);
    SelectionRegion all(0, 3);
    b().erase(all);  // "/*\nnew": the old "x /*" is shown for the first line
    b().toggle_inline_diff(SelectionSet(SelectionRegion(0, b().size())), true);
    ASSERT_FALSE(maker->calls.empty());
    // Each token has to carry the deleted scope, whatever else the lexer made of it; a token
    // without a scope would read "(none)" and fail.
    for (auto const& [text, scope] : maker->calls[0].tokens)
        EXPECT_NE(scope.find("diff.deleted.inline"), std::string::npos) << text;
}

// The old line still has its "!" and must end up in the second alternative. All its tokens are
// checked, the ones in front of the "!" too, so none may be left over from a first attempt.
TEST(inline_diff_branches, AFailedBranchInTheOldTextIsLexedAgain) {
    branching_testing::branching_syntax branch(false);
    SP<SyntaxHandle> const& handle = branch.handle;

    buffer_fixture f;
    f.buffer->storage().set_syntax(handle);
    f.buffer->insert(0, u32("x\na?b!c\ny\n"), true, false);
    f.buffer->reset_reference_document();
    SP<recording_maker> maker(new recording_maker);
    f.buffer->set_inline_diff_phantom_maker(maker);
    SelectionRegion bang(5, 6);
    f.buffer->erase(bang);  // "a?bc": the current line takes the first alternative
    f.buffer->toggle_inline_diff(SelectionSet(SelectionRegion(3, 3)), true);
    ASSERT_EQ(maker->calls.size(), 1u);
    EXPECT_EQ(maker->calls[0].text, "a?b!c");
    // rfind from position 0 can match only at the start, which makes this a prefix test; more
    // scopes may follow.
    for (auto const& [text, scope] : maker->calls[0].tokens)
        EXPECT_EQ(scope.rfind("source.branch second diff.deleted.inline", 0), 0u) << text << ": " << scope;
}

}  // namespace
