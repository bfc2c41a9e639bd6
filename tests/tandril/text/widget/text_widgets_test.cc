// Text widgets: their settings layers in order, single-line widgets that
// keep only the first line of what is typed or pasted, the frame that
// tints the widget's scheme, writes the theme's font into its settings and
// marks it highlighted with the focus, plug-in widgets that hand their
// events to the installed handler, and the scroll area of output text that
// tints again when the scheme changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "render/ui_scale.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/widget/tandril_scroll_area_control.h"
#include "tandril/text/widget/tandril_widget_control.h"
#include "tandril/text/widget/text_line_control.h"
#include "tests/core/run_queue_until.h"
#include "tests/platform/test_clipboard_backend.h"
#include "tests/support/json_values.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/services/services_test_loader.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

// Posts a task with no delay and turns the main work queue until that task has run, so work queued
// ahead of it gets its turn. The assertion is inside a helper: a failure ends drain() but not the
// test that called it.
void drain() {
    bool ran = false;
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
}

// The text services start their threads, hence the suite's name. The
// four settings files set keys "a" to "d", each from its own letter on, to
// its name, so a key's answer names the layer that won.
// The widgets measure their text, so the fonts are the pinned ones.
struct text_widgets_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

// Builds the text services over settings files held in memory and takes them down again. Tests
// declare it before their widgets, so the widgets, destroyed in reverse order, go before the
// services they were built on.
struct widget_rig {
    widget_rig() {
        register_plist_keys();
        set_notification_manager(new NotificationManager(true));
        char const* const keys[] = {"a", "b", "c", "d"};
        char const* const files[] = {"Base File", "Preferences", "Widget", "Widget - Theme"};
        // File 0 sets "a" to "d", file 1 "b" to "d", file 2 "c" and "d", file 3 "d" alone. For
        // file 2 the text is {"c": "Widget", "d": "Widget"}; the comma goes in front of each key
        // but the first.
        for (int file = 0; file < 4; ++file) {
            std::string json = "{";
            for (int key = file; key < 4; ++key)
                json += std::string(key > file ? ", " : "") + "\"" + keys[key] + "\": \"" + files[file] + "\"";
            resources.files["Packages/Default/" + std::string(files[file]) + ".corvane-settings"].bytes = json + "}";
        }
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, false);
        drain();
    }
    // Takes things down against the order of making: the services go before the loader they point
    // to, the queue is drained while the notification manager is still there, and the manager goes
    // last.
    ~widget_rig() {
        services.reset();
        settings_files.reset();
        drain();
        destroy_notification_manager();
    }

    services_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
};

// A control of one fixed size.
class sized_box : public control {
public:
    explicit sized_box(vec2 size) : size(size) {}
    // The same size stands for all three answers, so layout has no room to stretch or shrink the
    // box, whatever width and height it offers.
    size_constraints_answer size_constraints(double, double) override { return {size, size, size}; }
    vec2 size;
};

// Reads through the view's settings, so the answer is the winning layer's entry. A missing key and
// a value that is not a string both come back as "(none)".
std::string setting(tandril_text_control& widget, char const* key) {
    value const* v = widget.current_view()->get_settings()->get(key);
    return v && v->kind() == vkSTRING ? v->as_string() : "(none)";
}

TEST_F(text_widgets_threads, the_settings_layers_come_in_order_with_the_theme_s_widget_settings_winning) {
    widget_rig rig;
    // No own layer here and the last argument true: the four files stack up, and each key names
    // the last file that sets it, such as "c", which files 0 to 2 set and "Widget" wins.
    SP<tandril_widget_control> widget(new tandril_widget_control(*rig.services, true, nullptr, true));
    drain();
    EXPECT_EQ(setting(*widget, "a"), "Base File");
    EXPECT_EQ(setting(*widget, "b"), "Preferences");
    EXPECT_EQ(setting(*widget, "c"), "Widget");
    EXPECT_EQ(setting(*widget, "d"), "Widget - Theme");
    EXPECT_EQ(widget->theme_classes().to_string(), "text_area_control");

    // Without the widget layers "d" would come from "Preferences", so reading "own" shows that the
    // given layer beats the files, while "c", which it does not set, still falls through to them.
    SP<settings> own(new settings);
    own->set("d", value("own"));
    SP<tandril_widget_control> plain(new tandril_widget_control(*rig.services, true, own, false));
    drain();
    EXPECT_EQ(setting(*plain, "c"), "Preferences") << "no widget layers";
    EXPECT_EQ(setting(*plain, "d"), "own") << "the given layer's own entries first";
}

TEST_F(text_widgets_threads, a_single_line_widget_keeps_only_the_first_line_typed_or_pasted) {
    widget_rig rig;
    SP<tandril_widget_control> line(new tandril_widget_control(*rig.services, false, nullptr, true));
    EXPECT_FALSE(line->is_multi_line());
    line->run_command("insert", test_support::json(R"({"characters": "one\ntwo"})"), nullptr);
    EXPECT_EQ(line->text(), "one");

    test_support::test_clipboard_backend clipboard;
    clipboard.set_foreign_text(px_clipboard, " pasted\nnext line\nlast");
    // The paste waits for the clipboard's answer, which the test backend gives on request, so the
    // text is checked after that. Added behind "one", " pasted" keeps its leading space and loses
    // the two lines after it.
    line->run_command("paste", value(), nullptr);
    EXPECT_TRUE(clipboard.answer_pending());
    EXPECT_EQ(line->text(), "one pasted");

    SP<tandril_widget_control> area(new tandril_widget_control(*rig.services, true, nullptr, true));
    area->run_command("insert", test_support::json(R"({"characters": "one\ntwo"})"), nullptr);
    EXPECT_EQ(area->text(), "one\ntwo");
}

TEST_F(text_widgets_threads, the_frame_tints_the_scheme_again_on_every_settings_change) {
    widget_rig rig;
    SP<tandril_widget_control> widget(new tandril_widget_control(*rig.services, false, nullptr, true));
    // A reference, so later reads show what the frame does to the live style; the colour on the
    // next line is a copy taken before there is a frame.
    ViewStyle& style = widget->current_view()->style;
    color const untinted = style.globals.background;
    SP<text_line_control> frame = create_text_line_control(widget);
    auto* const area = dynamic_cast<scroll_area_control*>(frame->first_child());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->content(), widget.get());
    EXPECT_EQ(widget->scroll_container(), area);
    EXPECT_FALSE(frame->applied()) << "no tint in the theme";

    frame->set_scheme_tint({0x80ff0000});  // blue at half strength, red in the low byte
    frame->on_style_changed();
    EXPECT_TRUE(frame->applied());
    color const tinted = style.globals.background;
    EXPECT_NE(tinted.to_rgba32(), untinted.to_rgba32());
    EXPECT_EQ(tinted.to_rgba32(), apply_tints(untinted, frame->tint, {0}).to_rgba32());
    // The view re-reads its settings: tinted once more, not twice.
    widget->current_view()->get_settings()->set("tab_size", value::make_int(3));
    widget->current_view()->get_settings()->notify_changed();
    EXPECT_EQ(style.globals.background.to_rgba32(), tinted.to_rgba32());
}

TEST_F(text_widgets_threads, the_theme_s_font_goes_into_the_widget_s_settings_and_a_font_without_face_erases_it) {
    widget_rig rig;
    SP<tandril_widget_control> widget(new tandril_widget_control(*rig.services, false, nullptr, true));
    SP<text_line_control> frame = create_text_line_control(widget);
    // The buffer's own layer is where the frame writes the font; get_own() looks at that layer
    // alone, without falling back to the files.
    settings& own = *widget->current_view()->buffer->get_settings();
    frame->writable_font().set_face("DejaVu Sans");
    frame->writable_font().set_size({15, font_size_t::px});
    frame->on_style_changed();
    ASSERT_NE(own.get_own("font_face"), nullptr);
    EXPECT_EQ(own.get_own("font_face")->as_string(), "DejaVu Sans");
    ASSERT_NE(own.get_own("font_size"), nullptr);
    EXPECT_EQ(own.get_own("font_size")->as_double(), 15);
    EXPECT_EQ(widget->current_view()->get_settings()->get("font_face")->as_string(), "DejaVu Sans");

    // A style change that keeps the font tells the view nothing.
    int told = 0;
    // The address of the counter doubles as the listener's tag, by which clear_on_change() removes
    // it again below, before the counter goes out of scope.
    own.add_on_change(&told, [&told] { ++told; });
    frame->on_style_changed();
    EXPECT_EQ(told, 0);
    frame->writable_font().set_size({16, font_size_t::px});
    frame->on_style_changed();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(own.get_own("font_size")->as_double(), 16);
    own.clear_on_change(&told);

    // An empty face and a default size take both entries out of the layer instead of leaving empty
    // ones there, so that lower layers can answer for the font again.
    frame->writable_font().set_face("");
    frame->writable_font().set_size({});
    frame->on_style_changed();
    EXPECT_EQ(own.get_own("font_face"), nullptr);
    EXPECT_EQ(own.get_own("font_size"), nullptr);
}

TEST_F(text_widgets_threads, the_widget_is_highlighted_while_it_has_the_focus) {
    widget_rig rig;
    SP<tandril_widget_control> widget(new tandril_widget_control(*rig.services, false, nullptr, true));
    SP<text_line_control> frame = create_text_line_control(widget);
    EXPECT_FALSE(widget->attributes() & attr_highlighted);
    // Focus is sent straight to the widget, so no window is needed; the mark has to follow both
    // the gain and the loss.
    widget->send_focus_gained();
    EXPECT_TRUE(widget->attributes() & attr_highlighted);
    widget->send_focus_lost();
    EXPECT_FALSE(widget->attributes() & attr_highlighted);
}

TEST_F(text_widgets_threads, a_framed_input_puts_the_other_control_at_its_right_and_gives_the_widget_the_rest) {
    widget_rig rig;
    SP<tandril_widget_control> widget(new tandril_widget_control(*rig.services, false, nullptr, true));
    SP<sized_box> beside(new sized_box({30, 10}));
    SP<text_line_control> frame = framed_input_with_control(widget, beside);
    EXPECT_EQ(frame->widget(), widget.get());
    frame->set_frame({0, 0, 300, 60});
    frame->layout_if_needed();
    auto* const area = dynamic_cast<scroll_area_control*>(widget->scroll_container());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->content(), widget.get());
    // The chain is frame, grid, then scroll area and box side by side. Positions are relative to
    // the parent, which is why the edges below are checked against the grid's width and not its
    // x1.
    control* const grid = area->parent();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parent(), frame.get());
    EXPECT_EQ(beside->parent(), grid);
    rect const input = area->frame();
    rect const other = beside->frame();
    rect const cell = grid->frame();
    EXPECT_EQ(input.x0, 0);
    EXPECT_EQ(input.y0, 0);
    // If the grid were 300 wide at a scale of 1, the box would span 270 to 300 and the input 0 to
    // 266, leaving the gap of 4.
    EXPECT_EQ(other.x0 - input.x1, 4 * ui_scale());
    EXPECT_EQ(other.x1, cell.x1 - cell.x0);
    EXPECT_EQ(other.x1 - other.x0, 30);
    // Centred across the row.
    EXPECT_EQ(other.y0, ((cell.y1 - cell.y0) - 10) / 2);

    widget->send_focus_gained();
    EXPECT_TRUE(widget->attributes() & attr_highlighted);
}

// Writes to a log it does not own, so the vector has to outlive the handler; the test declares the
// log ahead of the control, which is then destroyed first.
class recording_handler : public plugin_handler {
public:
    explicit recording_handler(std::vector<std::string>* log) : log(log) {}
    void on_modified() override { log->push_back("modified"); }
    // Returning false turns the query down, and the callback is dropped uncalled.
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }
    std::vector<std::string>* log;
};

TEST_F(text_widgets_threads, a_plugin_widget_hands_its_modifications_to_the_installed_handler) {
    widget_rig rig;
    std::vector<std::string> log;
    std::vector<tandril_text_control*> made_for;
    // The factory serves later plug-in widgets too and captures locals of this test by reference,
    // so it has to be replaced before they go out of scope.
    set_plugin_widget_handler_factory([&](tandril_text_control& control) {
        made_for.push_back(&control);
        return std::make_unique<recording_handler>(&log);
    });
    SP<plugin_text_widget_control> entry(new plugin_text_widget_control(*rig.services, false, nullptr, true));
    // One call, made during construction and given the new control itself.
    ASSERT_EQ(made_for, (std::vector<tandril_text_control*>{entry.get()}));
    entry->run_command("insert", test_support::json(R"({"characters": "x"})"), nullptr);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "modified");

    set_plugin_widget_handler_factory(nullptr);
    SP<plugin_text_widget_control> bare(new plugin_text_widget_control(*rig.services, false, nullptr, true));
    EXPECT_EQ(bare->handler(), nullptr);
}

}  // namespace

namespace {

// Counts the redraws the scroll area asks of its text.
class counting_text_control : public tandril_text_control {
public:
    using tandril_text_control::tandril_text_control;
    void invalidate_rect(rect r) override {
        ++redraws;
        tandril_text_control::invalidate_rect(r);
    }
    int redraws = 0;
};

// A scroll target that moves when told to and otherwise ignores the scroller. The scroll area is
// given its address, so the test declares it first and it outlives the area.
class still_target : public scroll_target {
public:
    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override {}
    void set_position(vec2 p) override { at = p; }
    vec2 position() override { return at; }
    vec2 step_size() override { return {10, 10}; }
    bool background_is_light() override { return true; }
    bool scroll_bar_color(uint32_t*) override { return false; }
    vec2 at;
};

TEST(text_widgets, a_text_scroll_area_tints_again_when_its_view_s_scheme_changes) {
    command_testing::command_rig rig(U"output\n");
    SP<counting_text_control> text(new counting_text_control(rig.view, TextServicesContext{}));
    still_target target;
    SP<tandril_scroll_area_control> area(new tandril_scroll_area_control(text, &target));
    EXPECT_EQ(area->theme_classes().to_string(), "scroll_area_control text_output_control");
    ViewStyle& style = rig.view->style;
    color const scheme_background = style.globals.background;

    // Building the area may already have asked for redraws, so the count starts again at zero
    // here.
    text->redraws = 0;
    area->on_theme_changed();
    EXPECT_EQ(text->redraws, 0) << "no tint, nothing to redraw";
    area->set_scheme_tint({0x800000ff});  // red at half strength
    area->on_theme_changed();
    color const tinted = style.globals.background;
    EXPECT_EQ(tinted.to_rgba32(), apply_tints(scheme_background, area->tint, {0}).to_rgba32());
    EXPECT_GT(text->redraws, 0);

    // Another scheme with its own background (the rig has no scheme store,
    // so the test puts it in place): the area tints the new colours once and
    // does not bring back the old ones.
    text->redraws = 0;
    color const other_background{0.2f, 0.2f, 0.2f, 1};
    // The new background goes in before the change is announced, so that the area finds it when
    // the notification arrives.
    style.globals.background = other_background;
    rig.view->get_settings()->set("color_scheme", value("Packages/Other/Other.corvane-color-scheme"));
    rig.view->get_settings()->notify_changed();
    EXPECT_EQ(style.color_scheme, "Packages/Other/Other.corvane-color-scheme");
    EXPECT_TRUE(area->applied());
    // The expected value starts from the new background, not from the one the area tinted first.
    EXPECT_EQ(style.globals.background.to_rgba32(), apply_tints(other_background, area->tint, {0}).to_rgba32());
    EXPECT_GT(text->redraws, 0);
}

}  // namespace
