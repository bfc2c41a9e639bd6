// The control a text sheet's tab shows: its text in a scroll area that
// scrolls the view, the minimap at the right while it is shown, and the
// focus passed down to the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet_container_control.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"

namespace {

// Puts a text sheet's container into a fake window at a fixed size and checks how the text
// viewport, scroll bars and minimap share that space, and where scrolling and focus end up. Tests
// open a file through the base fixture, show the sheet, then compare frames and parents read from
// the container with the state of the sheet's view. Frames are only current after a layout, so a
// test that changes what is shown lays out again before reading them.
class text_sheet_container_threads : public text_sheet_test::text_sheet_fixture {
protected:
    std::string long_text() const {
        std::string text;
        // With 2000 lines the text is far taller than the 300 high frame, so a scroll to 1500
        // stays within its range.
        for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
        return text;
    }
    // The sheet's tab shown 600 by 300 in a window, as a pane holds it.
    void show(text_sheet& s) {
        window.attach_root(pane.get());
        pane->add_child(s.container_control());
        s.container_control()->set_frame({0, 0, 600, 300});
        s.container_control()->layout_if_needed();
    }
    // Declared before the pane, so the pane member is released first when the fixture is
    // destroyed.
    text_sheet_test::native_fake_window window;
    SP<control> pane{new control};
};

TEST_F(text_sheet_container_threads, the_text_scrolls_in_the_area_beside_the_minimap) {
    SP<text_sheet> s = opened(write("long.txt", long_text()));
    text_sheet_container_control* area = s->container();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(s->container_control(), area);
    EXPECT_EQ(s->content_control(), s->text_control());
    EXPECT_EQ(area->content(), s->text_control());
    show(*s);
    tandril_minimap_control* minimap = area->minimap();
    ASSERT_EQ(minimap->parent(), area);
    EXPECT_GT(minimap->frame().x1 - minimap->frame().x0, 0);
    EXPECT_LE(area->viewport()->frame().x1, minimap->frame().x0) << "the text stops where the minimap starts";
    // The view gets the full 300 of height unless a horizontal bar is shown, which takes its own
    // height off.
    EXPECT_EQ(s->view()->viewport_size.y, 300 - (area->horizontal_bar_shown() ? area->measure_horizontal_bar() : 0));

    area->scroll_to({0, 1500}, false, true);
    // The scroll was asked of the area, so the view's target shows that it was passed on, and the
    // area must report the same position back.
    EXPECT_DOUBLE_EQ(s->view()->viewport_target.y, 1500);
    EXPECT_DOUBLE_EQ(area->scroll_position(true).y, 1500);
}

TEST_F(text_sheet_container_threads, the_minimap_comes_and_goes_and_clones_keep_the_choice) {
    SP<text_sheet> s = opened(write("long.txt", long_text()));
    show(*s);
    // The pointer is kept across hiding and showing: the minimap is detached, not destroyed, and
    // the same object must return to the container.
    tandril_minimap_control* minimap = s->container()->minimap();
    s->show_minimap(false);
    EXPECT_EQ(minimap->parent(), nullptr);
    s->container_control()->layout_if_needed();
    // With the minimap gone, the viewport and the vertical bar together must fill the whole width
    // of 600.
    EXPECT_DOUBLE_EQ(s->container()->viewport()->frame().x1 + s->container()->vertical_bar_width(), 600);

    SP<sheet> copy = s->clone();
    auto* twin = dynamic_cast<text_sheet*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->minimap_shown());
    EXPECT_EQ(twin->container()->minimap()->parent(), nullptr);
    EXPECT_NE(twin->container()->minimap(), minimap) << "each view has its own minimap";

    s->show_minimap(true);
    EXPECT_EQ(minimap->parent(), s->container());
    // A new buffer keeps the choice.
    s->show_minimap(false);
    s->load_file(write("other.txt", "x\n"), 0);
    ASSERT_TRUE(loaded(*s));
    EXPECT_EQ(s->container()->minimap()->parent(), nullptr);
}

TEST_F(text_sheet_container_threads, focusing_the_tab_focuses_the_text_and_tells_the_holder) {
    SP<text_sheet> s = opened(write("f.txt", "text\n"));
    text_sheet_test::recording_holder holder;
    s->set_holder(&holder);
    show(*s);
    s->container_control()->focus(nullptr);
    EXPECT_TRUE(s->text_control()->has_focus());
    // The holder may hear other things as well, so the word is searched for instead of comparing
    // the whole list.
    EXPECT_NE(std::find(holder.heard.begin(), holder.heard.end(), "focused"), holder.heard.end());
    // The holder is declared after the sheet and so is destroyed before it; detaching keeps the
    // sheet from holding a pointer to a dead object.
    s->set_holder(nullptr);
}

}  // namespace
