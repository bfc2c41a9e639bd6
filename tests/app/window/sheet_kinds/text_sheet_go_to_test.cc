// Going to a position in a text sheet and asking it for its symbols: the
// move waits for the load and for a view with a size, clamps to the line
// and marks the jump target; the definitions and references come from the
// team's Tern package and follow edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"

namespace {

class text_sheet_go_to_threads : public text_sheet_test::text_sheet_fixture {
protected:
    static SelectionSet const& selection(text_sheet& s) { return s.view()->edit_selection(); }
    static void give_size(text_sheet& s) { s.view()->viewport_size = {800, 600}; }
    static bool jump_marked(text_sheet& s, int64_t point) {
        auto const& regions = s.view()->regions();
        auto const found = regions.find(region_key_jump_ignore_selection);
        if (found == regions.end()) return false;
        for (SelectionRegion const& r : found->second.regions)
            if (r.a == point && r.b == point) return true;
        return false;
    }

    std::string const lines = "zero\none line\ntwo lines here\n";
};

TEST_F(text_sheet_go_to_threads, the_move_clamps_to_the_line_and_marks_the_jump_target) {
    SP<text_sheet> s = opened(write("f.txt", lines));
    give_size(*s);
    struct {
        int64_t row, column, point;
    } const cases[] = {
        {1, 4, 9},     // "one |line"
        {0, 99, 4},    // the end of "zero"
        {2, 0, 14},    // the start of the third line
        {9, 0, 29},    // past the last line: the end of the text
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.row * 100 + c.column);
        s->go_to(c.row, c.column, false, false);
        ASSERT_EQ(selection(*s).size(), 1u);
        EXPECT_EQ(selection(*s)[0], SelectionRegion(c.point, c.point));
        EXPECT_TRUE(jump_marked(*s, c.point));
    }
    // A recorded move is no jump target of its own.
    s->go_to(1, 1, false, true);
    EXPECT_EQ(selection(*s)[0], SelectionRegion(6, 6));
    EXPECT_FALSE(jump_marked(*s, 6));
    // Going there leaves no undo step.
    EXPECT_FALSE(s->buffer()->is_dirty());
}

TEST_F(text_sheet_go_to_threads, a_move_asked_while_loading_happens_after_the_load) {
    SP<text_sheet> s = make_sheet();
    s->load_file(write("f.txt", lines), 0);
    ASSERT_TRUE(s->is_loading());
    give_size(*s);
    s->go_to(2, 4, true, false);
    ASSERT_TRUE(loaded(*s));
    drain();
    ASSERT_EQ(selection(*s).size(), 1u);
    EXPECT_EQ(selection(*s)[0], SelectionRegion(18, 18));
}

TEST_F(text_sheet_go_to_threads, a_view_without_a_size_moves_on_a_later_turn) {
    SP<text_sheet> s = opened(write("f.txt", lines));
    s->go_to(1, 2, false, false);
    EXPECT_EQ(selection(*s)[0], SelectionRegion(0, 0));
    drain();
    EXPECT_EQ(selection(*s)[0], SelectionRegion(7, 7));
    // A sheet closed before that turn is skipped.
    s->go_to(2, 2, false, false);
    s = nullptr;
    drain();
}

// A move left waiting (for the load, or for a size) gives way to a newer
// one and to a drop: an Escape after a line typed during the load must not
// see the caret land there afterwards.
TEST_F(text_sheet_go_to_threads, only_the_newest_waiting_move_is_made_and_a_dropped_one_never) {
    SP<text_sheet> s = make_sheet();
    s->load_file(write("f.txt", lines), 0);
    ASSERT_TRUE(s->is_loading());
    give_size(*s);
    s->go_to(2, 4, false, false);
    s->drop_pending_go_to();
    ASSERT_TRUE(loaded(*s));
    drain();
    EXPECT_EQ(selection(*s)[0], SelectionRegion(0, 0)) << "dropped during the load";

    SP<text_sheet> t = opened(write("g.txt", lines));
    t->go_to(1, 2, false, false);
    give_size(*t);
    t->go_to(2, 2, false, false);
    EXPECT_EQ(selection(*t)[0], SelectionRegion(16, 16));
    drain();
    EXPECT_EQ(selection(*t)[0], SelectionRegion(16, 16)) << "the older move waiting for a size came after";

    t->view()->viewport_size = {0, 0};
    t->go_to(1, 2, false, false);
    t->drop_pending_go_to();
    drain();
    EXPECT_EQ(selection(*t)[0], SelectionRegion(16, 16)) << "dropped while waiting for a size";
}

class text_sheet_symbols_threads : public text_sheet_test::text_sheet_fixture {
protected:
    text_sheet_symbols_threads() {
        std::map<std::string, std::string> const files = tern_test::tern_package_files(false);
        for (auto const& [path, bytes] : files) resources.touch(path, bytes);
        sample = files.at("Packages/Tern/sample.tern");
        start("{}");
    }
    static std::vector<std::string> names(std::vector<symbol_region> const& list) {
        std::vector<std::string> found;
        for (symbol_region const& s : list) found.push_back(s.name);
        return found;
    }
    static bool has(std::vector<std::string> const& list, std::string const& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    std::string sample;
};

TEST_F(text_sheet_symbols_threads, definitions_and_references_follow_edits) {
    SP<text_sheet> s = make_sheet();
    s->new_file("Packages/Tern/Tern.corvane-syntax");
    s->buffer()->insert(0, convert_utf8_to_utf32(substring(sample)), true, true);
    s->refresh_status();
    std::vector<std::string> const definitions = names(s->symbols(1));
    std::vector<std::string> const references = names(s->symbols(2));
    EXPECT_TRUE(has(definitions, "area"));
    EXPECT_TRUE(has(definitions, "Point"));
    EXPECT_FALSE(has(definitions, "restart"));
    EXPECT_TRUE(has(references, "area"));
    EXPECT_FALSE(has(references, "perimeter")) << "a comment is no reference";
    for (symbol_region const& d : s->symbols(1)) EXPECT_EQ(d.type, symbol_type::definition);
    for (symbol_region const& r : s->symbols(2)) EXPECT_EQ(r.type, symbol_type::reference);
    EXPECT_TRUE(s->symbols(0).empty());
    EXPECT_TRUE(s->symbols(3).empty());

    // An edit refreshes the status, after which the lists are made anew.
    s->buffer()->insert(s->buffer()->size(), U"fn volume(\n", true, true);
    EXPECT_TRUE(has(names(s->symbols(1)), "volume"));
    EXPECT_EQ(names(s->symbols(2)), references);
}

}  // namespace
