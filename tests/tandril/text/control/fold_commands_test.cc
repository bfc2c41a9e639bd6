// The fold commands through a control's table, over the team-written demo
// syntax whose braces fold: folding everything and opening it all again
// gives the view back as it was, folding by level replaces the folds there
// were, and the unfold commands are enabled only while something is folded.

#include "tandril/text/view/commands/fold_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/json_values.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/tandril/text/view/nested_blocks_view.h"

using test_support::json;

namespace {

using regions = std::vector<SelectionRegion>;

struct fold_rig : nested_blocks_view {
    fold_rig() {
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
    }
    bool run(char const* name, char const* args = "null") { return control->run_command(name, json(args), nullptr); }
    bool enabled(char const* name) { return control->find_command(name)->is_enabled(value()); }
    void select(regions r) { view->edit_selection() = SelectionSet(r); }
    // Where every point of the text is laid out.
    std::vector<std::pair<double, double>> placements() const {
        std::vector<std::pair<double, double>> out;
        for (int64_t point = 0; point <= buffer->size(); ++point) {
            vec2 const at = view->text_to_layout(point);
            out.push_back({at.x, at.y});
        }
        return out;
    }

    SP<tandril_text_control> control;
};

TEST(fold_commands, folding_everything_then_unfolding_everything_restores_the_view) {
    fold_rig rig;
    auto const unfolded = rig.placements();
    EXPECT_FALSE(rig.enabled("unfold"));
    EXPECT_FALSE(rig.enabled("unfold_all"));

    ASSERT_TRUE(rig.run("fold_all"));
    // Only the outermost blocks fold; what they hold goes with them.
    regions const folded = rig.folds();
    ASSERT_EQ(folded.size(), 3u);
    EXPECT_EQ(regions(folded.begin(), folded.begin() + 2), (regions{{5, 60}, {70, 76}}));
    EXPECT_NE(rig.placements(), unfolded);
    EXPECT_TRUE(rig.enabled("unfold"));
    EXPECT_TRUE(rig.enabled("unfold_all"));

    ASSERT_TRUE(rig.run("unfold_all"));
    EXPECT_EQ(rig.folds(), regions{});
    EXPECT_EQ(rig.placements(), unfolded);
    EXPECT_EQ(rig.buffer->storage().text(), nested_blocks);
    EXPECT_FALSE(rig.enabled("unfold_all"));
    EXPECT_FALSE(rig.run("unfold_all"));
}

TEST(fold_commands, folding_by_level_replaces_the_folds_there_were) {
    struct level_case {
        char const* args;
        regions carets;
        regions folds;
    };
    // Beforehand the line of "x" is folded inside alpha, and other's block.
    regions const before = {{19, 25}, {70, 76}};
    level_case const cases[] = {
        {R"({"level": 2})", {{0, 0}}, {{17, 27}, {44, 54}}},
        // A caret inside a block spares it.
        {R"({"level": 2})", {{20, 20}}, {{44, 54}}},
        {R"({"level": 1})", {{0, 0}}, {{5, 60}, {70, 76}}},
        // Deeper blocks than the level fold too, unless a caret is in them.
        {R"({"level": 1})", {{30, 30}}, {{17, 27}, {44, 54}, {70, 76}}},
        {R"({"level": 1})", {{20, 20}, {50, 50}, {72, 72}}, {}},
        {R"({"level": 3})", {{0, 0}}, {}},
        // Without a level nothing changes.
        {R"({})", {{0, 0}}, before},
        {R"({"level": "2"})", {{0, 0}}, before},
    };
    for (level_case const& c : cases) {
        fold_rig rig;
        ASSERT_TRUE(fold(*rig.view, before));
        rig.select(c.carets);
        ASSERT_TRUE(rig.run("fold_by_level", c.args));
        EXPECT_EQ(rig.folds(), c.folds) << c.args << " " << c.carets[0];
        EXPECT_EQ(rig.view->selection().regions(), c.carets) << c.args;
    }
}

TEST(fold_commands, fold_and_unfold_select_what_they_changed) {
    fold_rig rig;
    rig.select({{20, 20}, {74, 74}});
    ASSERT_TRUE(rig.run("fold"));
    EXPECT_EQ(rig.folds(), (regions{{17, 27}, {70, 76}}));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{17, 27}, {70, 76}}));

    // A caret at alpha's fold opens that one only.
    rig.select({{17, 17}});
    ASSERT_TRUE(rig.run("unfold"));
    EXPECT_EQ(rig.folds(), (regions{{70, 76}}));
    EXPECT_EQ(rig.view->selection().regions(), (regions{{17, 27}}));
    EXPECT_EQ(rig.buffer->storage().text(), nested_blocks);
}

}  // namespace
