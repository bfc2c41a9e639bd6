// A sideways scroll moves the pixels already painted, so the text control's
// row tracker must not take the scroll alone for a change of the other
// rows: typed into a line wider than the view, with the view scrolled
// sideways, only the typed row's band is redrawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/renderer/installed_renderer.h"
#include "tests/tandril/text/renderer/tracked_view.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using renderer_testing::installed_renderer;
using renderer_testing::tracked_view;
using view_drawing_testing::line_height;

TEST(changed_rows_sideways, typing_while_scrolled_sideways_redraws_only_the_typed_rows_band) {
    installed_renderer installed;
    std::string const wide(300, 'w');
    tracked_view v(wide + "\n" + wide + "\n" + wide + "\n" + wide + "\n");
    v.view->viewport_size = {200, 4 * line_height - 1};
    v.view->layout_extents();
    int64_t const second_line_end = 2 * static_cast<int64_t>(wide.size()) + 1;
    v.select({SelectionRegion(second_line_end, second_line_end)});
    v.rows.band_to_redraw(*v.view);

    struct scroll_step {
        char const* what;
        double x;
    };
    scroll_step const steps[] = {{"scrolled a little", 64}, {"scrolled on", 72}, {"scrolled far", 1200}};
    int64_t at = second_line_end;
    for (scroll_step const& s : steps) {
        v.view->set_viewport_state({s.x, 0}, {s.x, 0});
        v.buffer->insert(at, U"w", true, false);
        ++at;
        v.select({SelectionRegion(at, at)});
        EXPECT_TRUE(v.rows.band_to_redraw(*v.view)) << s.what;
    }
    // A change in a row other than the typed one still redraws everything.
    v.buffer->insert(0, U"x", true, false);
    EXPECT_FALSE(v.rows.band_to_redraw(*v.view)) << "an edit in another row";
}

}  // namespace
