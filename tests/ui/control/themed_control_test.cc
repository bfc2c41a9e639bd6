// The themed control's margin, icon colour, opacity and hover attribute,
// and the tool tip control's lines.

#include <gtest/gtest.h>

#include "render/ui_scale.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/control/themed_control.h"
#include "ui/control/tool_tip.h"

namespace {

struct size_watcher : control {
    void child_size_changed(control* c) override { changed.push_back(c); }
    std::vector<control*> changed;
};

TEST(ThemedControl, a_new_margin_asks_for_layout_and_tells_the_parent) {
    double const scale_before = set_ui_scale(2);
    SP<size_watcher> parent(new size_watcher);
    SP<themed_control> c(new themed_control);
    parent->add_child(c.get());
    parent->layout_if_needed();

    c->set_content_margin({1, 2, 3, 4.2});
    EXPECT_EQ(c->content_margin(), (rect{2, 4, 6, 8})) << "logical lengths in device pixels";
    EXPECT_TRUE(c->needs_layout());
    EXPECT_EQ(parent->changed, std::vector<control*>{c.get()});

    parent->layout_if_needed();
    c->set_content_margin({1, 2, 3, 4.1});  // the same in pixels
    EXPECT_FALSE(c->needs_layout());
    EXPECT_EQ(parent->changed.size(), 1u);
    set_ui_scale(scale_before);
}

TEST(ThemedControl, hover_sets_the_attribute_and_opacity_invalidates_on_change) {
    fake_window w;
    SP<themed_control> c(new themed_control);
    c->set_frame({0, 0, 10, 10});
    w.attach_root(c.get());
    EXPECT_TRUE(c->on_hover_enter());
    EXPECT_TRUE(c->attributes() & attr_hover);
    EXPECT_TRUE(c->on_hover_leave());
    EXPECT_FALSE(c->attributes() & attr_hover);
    EXPECT_FALSE(c->draws_outside_frame());

    w.invalidations.clear();
    c->set_opacity(0.5f);
    EXPECT_EQ(w.invalidations.size(), 1u);
    c->set_opacity(0.5f);
    EXPECT_EQ(w.invalidations.size(), 1u);

    c->set_icon_color(0xFF0000FFu);
    EXPECT_EQ(c->icon_channels().r, 1.0f);
    EXPECT_EQ(c->icon_channels().b, 0.0f);
    EXPECT_EQ(c->icon_channels().a, 1.0f);
}

TEST(ThemedControl, a_theme_sets_the_declared_margin_and_opacity) {
    ensure_theme_class(&themed_control_class);  // as start-up's run of the class callbacks does
    SP<test_theme> t(new test_theme({{"themed_control", 0, "opacity", value::make_double(0.25)},
                                     {"themed_control", attr_hover, "content_margin", value::make_int(3)}}));
    SP<themed_control> c(new themed_control);
    c->set_theme(t.get());
    EXPECT_EQ(c->opacity(), 0.25f);
    EXPECT_EQ(c->content_margin(), (rect{}));
    c->on_hover_enter();
    EXPECT_EQ(c->content_margin(), (rect{3, 3, 3, 3}));
    c->on_hover_leave();
    EXPECT_EQ(c->content_margin(), (rect{3, 3, 3, 3})) << "restyling applies over the current values";
}

TEST(ToolTip, one_label_per_line_and_nothing_for_no_text) {
    SP<test_theme> t(new test_theme);
    EXPECT_EQ(create_tool_tip_control(t.get(), ""), nullptr);
    struct tip_case {
        char const* text;
        std::vector<std::string> lines;
    };
    std::vector<tip_case> const cases = {
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"trailing\n", {"trailing", ""}},
    };
    for (tip_case const& k : cases) {
        SP<control> tip = create_tool_tip_control(t.get(), k.text);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->theme_classes().to_string(), "tool_tip_control");
        EXPECT_EQ(tip->current_theme(), t.get());
        std::vector<std::string> lines;
        for (control* label = tip->first_child(); label; label = label->next_sibling()) {
            EXPECT_EQ(label->theme_classes().to_string(), "tool_tip_label_control");
            EXPECT_EQ(label->current_theme(), t.get());
            lines.push_back(tool_tip_line(label));
        }
        EXPECT_EQ(lines, k.lines) << k.text;
    }
}

}  // namespace
