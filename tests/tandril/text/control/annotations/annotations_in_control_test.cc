// Annotations in the text control: the first of a line inline at the
// visible right edge (or after a long line, cut), the popup that lists all
// of the line's annotations and dims the inline ones until it hides, and
// the close button's callback.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "render/ui_scale.h"
#include "tandril/text/control/annotations/annotation_html_control.h"
#include "tandril/text/control/annotations/annotation_popup_window.h"
#include "tandril/text/control/annotations/annotation_style.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/tandril/text/view/fake_plugin_handler.h"
#include "ui/button/button_control.h"

namespace {

// The text control at (0, 0) of a 600 x 400 window showing 400 x 200, in a
// fixed font of 8 px per character.
struct annotation_rig {
    // The control is built on the view that the command rig made, joins the root that is already
    // attached to the window, and then gets a frame and a viewport of equal size, so view and
    // window coordinates agree until a test scrolls.
    explicit annotation_rig(std::u32string const& text) : commands(text) {
        root->set_frame({0, 0, 600, 400});
        window.attach_root(root.get());
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        root->add_child(control.get());
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
    }
    ~annotation_rig() {
        // The popup is hidden while the window is still attached, then the window and the root let
        // go of each other. Queued work is cleared last, so that nothing queued by these steps is
        // left behind for a later test when the members are gone.
        control->hide_popup();
        window.root = nullptr;
        root->set_window(nullptr);
        px_main_work_queue().clear();
    }

    // One region set with annotations at these points.
    void annotate(uint32_t key, std::vector<std::pair<int64_t, std::string>> const& at, std::string colour = "") {
        // Each call builds a new set object and replaces whatever the key held before. A region is
        // added for every annotation at its own point, so regions and entries match one to one.
        SP<region_annotations> notes(new region_annotations);
        region_entry entry;
        for (auto const& [point, html] : at) {
            entry.regions.add(SelectionRegion(point, point));
            // Serials run on across calls, so annotations of different sets never share one unless
            // a test winds next_serial back.
            notes->entries.push_back({point, html, next_serial++});
        }
        notes->color = std::move(colour);
        notes->callbacks = callbacks;
        entry.annotations = notes;
        entry.flags = region_has_annotations;
        commands.view->regions()[key] = entry;
        layout();
    }
    void layout() {
        // The region map is written directly, so the annotations are marked dirty by hand before
        // the layout pass.
        control->mark_dirty(tandril_text_control::dirty_annotations);
        control->layout_if_needed();
    }
    // The pointers are borrowed from the control. A test that compares them after annotations were
    // dropped holds its own reference to the old ones.
    std::vector<annotation_html_control*> inline_ones() const {
        std::vector<annotation_html_control*> out;
        for (auto const& [id, shown] : control->inline_annotations()) out.push_back(shown.get());
        return out;
    }
    // Null both when no popup shows and when the one showing is of another type.
    annotation_popup_window* popup() const {
        return control->popup_visible() ? dynamic_cast<annotation_popup_window*>(control->popups().current())
                                        : nullptr;
    }
    // The event goes straight to the given control, without hit testing through the window.
    void click(control* on) {
        input_event event;
        event.kind = input_event_kind::mouse_button;
        event.data.mouse_button.button = 1;
        event.data.mouse_button.clicks = 1;
        on->on_input(event);
    }

    // Declared first and so destroyed last: the text control is built on this view and must go
    // before it.
    command_testing::command_rig commands;
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
    // One object shared by every set that annotate makes, so a handler put on it reaches them all.
    SP<region_annotation_callbacks> callbacks{new region_annotation_callbacks};
    int64_t next_serial = 1;
};

// Annotations are HTML drawn in real fonts: the pinned set keeps the leak
// checker quiet about fontconfig's caches.
class annotations_in_control_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(annotations_in_control_threads, three_on_a_line_show_the_first_inline_and_resting_on_it_lists_all_dimming_the_rest) {
    annotation_rig rig(U"short\nnext line\n");
    rig.control->set_handler(std::make_unique<fake_plugin_handler>());
    // The first line holds points 0 to 5 and the next starts at 6, so points 1, 2 and 3 share a
    // line although they come from two sets, and point 8 stands alone on the second.
    rig.annotate(1, {{1, "first"}, {3, "second"}});
    rig.annotate(2, {{2, "third"}, {8, "other line"}});
    std::vector<annotation_html_control*> const shown = rig.inline_ones();
    ASSERT_EQ(shown.size(), 2u);
    annotation_html_control& first = *shown[0];
    EXPECT_EQ(first.html(), "first");
    EXPECT_TRUE(first.several);
    EXPECT_EQ(first.right_space, 27 * ui_scale());
    EXPECT_TRUE(first.shows_more_mark());
    annotation_html_control& alone = *shown[1];
    EXPECT_EQ(alone.html(), "other line");
    EXPECT_FALSE(alone.several);
    EXPECT_EQ(alone.right_space, 6 * ui_scale());
    // Both end at the visible right edge.
    EXPECT_EQ(first.frame().x1, 400);
    EXPECT_EQ(alone.frame().x1, 400);
    EXPECT_LT(first.frame().y0, alone.frame().y0);

    // The rest is reported to the annotation and then to the text control, at a point just inside
    // the annotation's left edge.
    first.on_hover_rest(1, 1);
    EXPECT_TRUE(rig.control->on_hover_rest(first.frame().x0 + 1, 1));
    annotation_popup_window* const popup = rig.popup();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> listed;
    for (SP<annotation_html_control> const& a : popup->annotations()) listed.push_back(a->html());
    // The list goes set by set, not by point: "third" at point 2 comes after "second" at point 3.
    EXPECT_EQ(listed, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(first.dimmed());
    // Dimming covers the inline annotations of other lines too, not just those the popup lists.
    EXPECT_TRUE(alone.dimmed());
    EXPECT_EQ(rig.control->popups().flags(), 0x1Bu);

    rig.control->hide_popup();
    EXPECT_FALSE(first.dimmed());
    EXPECT_FALSE(alone.dimmed());
}

TEST_F(annotations_in_control_threads, a_click_on_an_inline_annotation_opens_the_popup_and_leaving_the_popup_hides_it) {
    annotation_rig rig(U"short\n");
    rig.annotate(1, {{1, "note"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    rig.click(rig.inline_ones()[0]);
    ASSERT_NE(rig.popup(), nullptr);
    EXPECT_TRUE(rig.inline_ones()[0]->dimmed());
    // Leaving the popup is enough to hide it and undim the annotation; the test never calls
    // hide_popup itself.
    rig.popup()->on_hover_leave();
    EXPECT_FALSE(rig.control->popup_visible());
    EXPECT_FALSE(rig.inline_ones()[0]->dimmed());
}

TEST_F(annotations_in_control_threads, a_line_reaching_the_edge_puts_its_annotation_10_pixels_after_its_end_cut) {
    annotation_rig rig(U"w\n");
    double const left = rig.control->text_left_edge();
    // The line's end plus 10 px stands 20 px before the visible right edge,
    // less than the annotation's width.
    int const characters = static_cast<int>((400 - left - 10 - 20) / 8);
    // The buffer already holds one "w", so one character fewer is inserted.
    rig.commands.buffer->insert(0, std::u32string(characters - 1, U'w'), true, false);
    rig.annotate(1, {{0, "a note of some length"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    annotation_html_control& shown = *rig.inline_ones()[0];
    double const after_line = left + characters * 8 + 10;
    // If the annotation fitted into the room that is left, it would not be cut and the checks
    // below would test the wrong case.
    ASSERT_GT(shown.preferred_width(), 400 - after_line);
    EXPECT_TRUE(shown.cut);
    EXPECT_TRUE(shown.shows_more_mark());
    EXPECT_EQ(shown.frame().x0, after_line);
    EXPECT_EQ(shown.overhang, shown.frame().x1 - 400);
    EXPECT_GT(shown.overhang, 0);
}

TEST_F(annotations_in_control_threads, a_short_line_s_annotation_is_right_aligned_and_whole) {
    annotation_rig rig(U"w\n");
    rig.annotate(1, {{0, "note"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    annotation_html_control& shown = *rig.inline_ones()[0];
    EXPECT_FALSE(shown.cut);
    EXPECT_FALSE(shown.shows_more_mark());
    EXPECT_EQ(shown.frame().x1, 400);
    // The frame is exactly as wide as the annotation asks for, so nothing of it is hidden.
    EXPECT_EQ(shown.frame().x1 - shown.frame().x0, shown.preferred_width());
    // The frame is one scaled pixel higher than the line.
    EXPECT_EQ(shown.frame().y1 - shown.frame().y0, rig.commands.view->line_height().first + ui_scale());
}

TEST_F(annotations_in_control_threads, a_line_ending_just_before_the_edge_puts_its_annotation_4_pixels_before_it) {
    annotation_rig rig(U"w\n");
    double const left = rig.control->text_left_edge();
    // A line whose end plus 10 px lies 2 px before the visible right edge.
    int characters = static_cast<int>((400 - left - 10) / 8);
    // The gap after rounding is 0 to 8 px. When it is 4 or more, another character brings it to
    // between -4 and 0. With a left edge of 40, 43 characters leave 6 px, so a 44th makes it -2.
    if (400 - (left + characters * 8 + 10) >= 4) ++characters;
    double const end = left + characters * 8;
    ASSERT_LT(400 - (end + 10), 4);
    ASSERT_GT(400 - (end + 10), -8);
    rig.commands.buffer->insert(0, std::u32string(characters - 1, U'w'), true, false);
    rig.annotate(1, {{0, "note"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    // The start is held 4 px before the edge, whichever side of it the line's end plus 10 px fell
    // on.
    EXPECT_EQ(rig.inline_ones()[0]->frame().x0, 400 - 4);
}

TEST_F(annotations_in_control_threads, a_popup_taller_than_the_room_below_stops_35_pixels_short_and_scrolls) {
    annotation_rig rig(U"short\n");
    std::vector<std::pair<int64_t, std::string>> many;
    // All of them at one point, so they share a line: one shows inline and the popup lists all 60.
    for (int i = 0; i < 60; ++i) many.push_back({1, "note " + std::to_string(i)});
    rig.annotate(1, many);
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    annotation_html_control& shown = *rig.inline_ones()[0];
    rig.click(&shown);
    annotation_popup_window* const popup = rig.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->annotations().size(), 60u);
    rect const placed = popup->placed_rect();
    // The room is measured to the bottom of the 400 high root, not to that of the 200 high text
    // control. The control stands at (0, 0), so the annotation's top needs no conversion.
    EXPECT_LE(placed.y1 - placed.y0, 400 - shown.frame().y0 - 35 * ui_scale());
    EXPECT_GT(placed.y1 - placed.y0, 0);
}

TEST_F(annotations_in_control_threads, an_open_popup_does_not_keep_its_text_control_alive) {
    annotation_rig rig(U"short\n");
    rig.annotate(1, {{1, "note"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    auto const before = rig.control->reference_count();
    rig.click(rig.inline_ones()[0]);
    ASSERT_NE(rig.popup(), nullptr);
    // The control holds its popups, so a counted reference back from the popup would make a cycle
    // and neither would be freed.
    EXPECT_EQ(rig.control->reference_count(), before);
}

TEST_F(annotations_in_control_threads, the_close_button_calls_the_close_callback_once_a_click) {
    annotation_rig rig(U"short\n");
    int closed = 0;
    rig.callbacks->on_close = [&closed] { ++closed; };
    rig.annotate(1, {{1, "note"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    button_control* const close = rig.inline_ones()[0]->close();
    ASSERT_NE(close, nullptr);
    // The click is run on the button itself, and the counter shows that the callback ran exactly
    // once.
    close->run_click(0, false);
    EXPECT_EQ(closed, 1);
}

TEST_F(annotations_in_control_threads, annotations_leaving_the_view_are_dropped_and_hide_a_dimming_popup) {
    std::u32string text;
    for (int i = 0; i < 100; ++i) text += U"line\n";
    annotation_rig rig(text);
    rig.annotate(1, {{0, "top"}});
    ASSERT_EQ(rig.inline_ones().size(), 1u);
    rig.click(rig.inline_ones()[0]);
    ASSERT_NE(rig.popup(), nullptr);
    // The first line leaves the view, and with it the annotation that the popup was opened from.
    // The layout pass alone must drop the one and hide the other.
    rig.control->set_viewport({0, 1000, 400, 1200});
    rig.control->layout_if_needed();
    EXPECT_TRUE(rig.inline_ones().empty());
    EXPECT_FALSE(rig.control->popup_visible());
}

TEST_F(annotations_in_control_threads, an_unreadable_or_one_character_colour_leaves_the_theme_s_colour) {
    struct row {
        char const* text;
        // Whether the text gives the annotation a colour of its own; a colour() of 0 stands for
        // the theme's.
        bool kept;
    };
    for (row const r : {row{"r", false}, row{"not a colour", false}, row{"#102030", true}, row{"red", true}}) {
        SCOPED_TRACE(r.text);
        annotation_rig rig(U"short\n");
        rig.annotate(1, {{1, "<b>note"}}, r.text);
        ASSERT_EQ(rig.inline_ones().size(), 1u);
        EXPECT_EQ(rig.inline_ones()[0]->colour() != 0, r.kept);
    }
}


TEST_F(annotations_in_control_threads, a_scroll_keeps_the_controls_still_in_view_and_shows_what_a_fresh_control_shows) {
    std::u32string text;
    for (int i = 0; i < 300; ++i) text += U"line\n";
    // Ids out of the lines' order, so that the order a pass meets them in
    // is not theirs.
    auto annotate = [](annotation_rig& rig) {
        SP<region_annotations> notes(new region_annotations);
        region_entry entry;
        for (int line = 0; line < 300; ++line) {
            int64_t const point = rig.commands.view->buffer->text_point(line, 0, true);
            entry.regions.add(SelectionRegion(point, point));
            notes->entries.push_back({point, "note " + std::to_string(line), (line * 37) % 307 + 1});
        }
        entry.annotations = notes;
        entry.flags = region_has_annotations;
        rig.commands.view->regions()[1] = entry;
        rig.layout();
    };
    // The frame is copied because a later scroll moves the control that the pointer leads to.
    auto shown_by_id = [](annotation_rig& rig) {
        std::map<int64_t, std::pair<annotation_html_control*, rect>> out;
        for (auto const& [id, shown] : rig.control->inline_annotations()) out[id] = {shown.get(), shown->frame()};
        return out;
    };
    // Counted among the real children, so that a control dropped from the list but left in the
    // tree is noticed.
    auto children = [](annotation_rig& rig) {
        size_t count = 0;
        for (control* c = rig.control->first_child(); c; c = c->next_sibling())
            count += dynamic_cast<annotation_html_control*>(c) != nullptr;
        return count;
    };
    // Tall, so that many show.
    auto show = [](annotation_rig& rig, double top) {
        rig.control->set_frame({0, 0, 400, 600});
        rig.control->set_viewport({0, top, 400, top + 600});
        rig.control->layout_if_needed();
    };
    annotation_rig scrolled(text);
    annotate(scrolled);
    show(scrolled, 0);
    double const line = scrolled.commands.view->line_height().first;
    auto before = shown_by_id(scrolled);
    for (double const top : {3 * line, 3.5 * line, 10 * line, 2 * line, 140 * line, 138.25 * line, 0.0}) {
        SCOPED_TRACE(top);
        show(scrolled, top);
        annotation_rig fresh(text);
        annotate(fresh);
        show(fresh, top);
        // The first annotation of each line in view, and where a control
        // that never scrolled puts it.
        annotation_line_memo memo;
        std::vector<annotated_line> const lines = visible_line_annotations(*fresh.commands.view, &memo);
        ASSERT_GT(lines.size(), 50u);
        auto const now = shown_by_id(scrolled);
        auto const placed = shown_by_id(fresh);
        // Together with the lookups below, this shows that each line in view has its control and
        // that no others are listed.
        ASSERT_EQ(now.size(), lines.size());
        for (annotated_line const& l : lines) {
            int64_t const id = l.annotations.front().record().serial;
            ASSERT_EQ(now.count(id), 1u) << id;
            ASSERT_EQ(placed.count(id), 1u) << id;
            EXPECT_EQ(now.at(id).second, placed.at(id).second) << id;
            // Only annotations that showed in the previous pass must keep their control. The old
            // pointers are compared but never followed, since some of those controls may be gone.
            if (before.count(id)) {
                EXPECT_EQ(now.at(id).first, before.at(id).first) << "kept " << id;
            }
        }
        // Controls that left the view must have left the tree too, not just the list.
        EXPECT_EQ(children(scrolled), now.size());
        before = now;
    }
}

}  // namespace

TEST_F(annotations_in_control_threads, an_annotation_scrolled_back_into_view_keeps_its_control_and_place) {
    std::u32string text;
    for (int i = 0; i < 100; ++i) text += U"line\n";
    annotation_rig rig(text);
    rig.annotate(1, {{0, "top"}, {5, "second line"}});
    ASSERT_EQ(rig.inline_ones().size(), 2u);
    // Held, so that a new control cannot take its address.
    SP<annotation_html_control> const top(rig.inline_ones()[0]);
    rect const placed = top->frame();
    rig.control->set_viewport({0, 1000, 400, 1200});
    rig.control->layout_if_needed();
    ASSERT_TRUE(rig.inline_ones().empty());
    rig.control->set_viewport({0, 0, 400, 200});
    rig.control->layout_if_needed();
    ASSERT_EQ(rig.inline_ones().size(), 2u);
    EXPECT_EQ(rig.inline_ones()[0], top.get());
    // Being the same object is not enough: it must be a child of the text control again, or it
    // would not be shown.
    EXPECT_EQ(rig.inline_ones()[0]->parent(), rig.control.get());
    EXPECT_EQ(rig.inline_ones()[0]->frame(), placed);
    EXPECT_FALSE(rig.inline_ones()[0]->dimmed());
}

TEST_F(annotations_in_control_threads, a_record_replaced_while_out_of_view_shows_its_new_text) {
    struct row {
        char const* what;
        // Both rows build a new set object; true means that its text and serial equal those of the
        // old one.
        bool same_set;
    };
    for (row const r : {row{"new text, same serial", false}, row{"same text and serial, new set", true}}) {
        std::u32string text;
        for (int i = 0; i < 100; ++i) text += U"line\n";
        annotation_rig rig(text);
        rig.annotate(1, {{0, "old"}});
        ASSERT_EQ(rig.inline_ones().size(), 1u) << r.what;
        // Held, so that a new control cannot take its address.
        SP<annotation_html_control> const old(rig.inline_ones()[0]);
        rig.control->set_viewport({0, 1000, 400, 1200});
        rig.control->layout_if_needed();
        // Winds the counter back so that the new record gets serial 1 again, the same as the one
        // it replaces.
        rig.next_serial = 1;
        // The layout inside annotate runs while the line is still out of view, so the record
        // changes behind the control that was set aside.
        rig.annotate(1, {{0, r.same_set ? "old" : "new"}});
        rig.control->set_viewport({0, 0, 400, 200});
        rig.control->layout_if_needed();
        ASSERT_EQ(rig.inline_ones().size(), 1u) << r.what;
        // Neither an equal serial nor equal text is enough to bring the old control back: it
        // belongs to a set that has been replaced.
        EXPECT_NE(rig.inline_ones()[0], old.get()) << r.what;
        EXPECT_EQ(rig.inline_ones()[0]->html(), r.same_set ? "old" : "new") << r.what;
        EXPECT_EQ(rig.inline_ones()[0]->set, rig.commands.view->regions()[1].annotations) << r.what;
    }
}

TEST_F(annotations_in_control_threads, annotations_scrolled_a_screen_or_two_away_come_back_made_and_farther_ones_anew) {
    struct row {
        int screens_away;
        bool kept;
    };
    for (row const r : {row{1, true}, row{2, true}, row{5, false}}) {
        SCOPED_TRACE(r.screens_away);
        std::u32string text;
        std::vector<std::pair<int64_t, std::string>> notes;
        for (int i = 0; i < 200; ++i) {
            // The text's length before the line is added is the point where that line starts: note
            // 3 stands at 15.
            notes.push_back({static_cast<int64_t>(text.size()), "note " + std::to_string(i)});
            text += U"line\n";
        }
        annotation_rig rig(text);
        rig.annotate(1, notes);
        double const screen = 200;
        // Held, so that a new control cannot take their addresses.
        std::vector<SP<annotation_html_control>> first;
        for (annotation_html_control* shown : rig.inline_ones()) first.emplace_back(shown);
        ASSERT_GT(first.size(), 5u);
        // A screen at a time, so that each screen's annotations are parked
        // as the next shows.
        for (int away = 1; away <= r.screens_away; ++away) {
            rig.control->set_viewport({0, away * screen, 400, (away + 1) * screen});
            rig.control->layout_if_needed();
        }
        rig.control->set_viewport({0, 0, 400, screen});
        rig.control->layout_if_needed();
        std::vector<annotation_html_control*> const back = rig.inline_ones();
        ASSERT_EQ(back.size(), first.size());
        for (size_t i = 0; i < back.size(); ++i) {
            // Compares addresses: the same object must come back from one or two screens away, and
            // a different one from five.
            EXPECT_EQ(back[i] == first[i].get(), r.kept) << i;
            EXPECT_EQ(back[i]->parent(), rig.control.get()) << i;
            // Kept or made anew, the annotations return in the same order and with the same text.
            EXPECT_EQ(back[i]->html(), "note " + std::to_string(i)) << i;
        }
    }
}

TEST_F(annotations_in_control_threads, a_changed_font_reaches_the_annotations_already_shown_and_those_scrolled_back) {
    std::u32string text;
    std::vector<std::pair<int64_t, std::string>> notes;
    for (int i = 0; i < 60; ++i) {
        notes.push_back({static_cast<int64_t>(text.size()), "note " + std::to_string(i)});
        text += U"line\n";
    }
    annotation_rig rig(text);
    rig.annotate(1, notes);
    ASSERT_GT(rig.inline_ones().size(), 5u);
    // Each change in its own pass, the second with the view scrolled away
    // and back between, so that parked annotations come back to it.
    struct row {
        char const* key;
        value setting;
        bool scroll_away;
    };
    std::string before = annotation_css(*rig.commands.view);
    // The changes add up: size 17 first, then the new face at size 17, then size 9 in that face.
    for (row const& r : {row{"font_size", value::make_double(17), false}, row{"font_face", value("DejaVu Sans"), false},
                         row{"font_size", value::make_double(9), true}}) {
        SCOPED_TRACE(r.key);
        settings& own = *rig.commands.view->get_settings();
        own.set(r.key, value(r.setting));
        own.notify_changed();
        if (r.scroll_away) {
            // The setting has already changed, so this pass sets the old controls aside with the
            // old sheet, and the next one must give them the new sheet as they return.
            rig.control->set_viewport({0, 600, 400, 800});
            rig.layout();
        }
        rig.control->set_viewport({0, 0, 400, 200});
        rig.layout();
        std::string const css = annotation_css(*rig.commands.view);
        // Without a real change in the sheet, the checks below would pass even if nothing had
        // reached the annotations.
        ASSERT_NE(css, before);
        before = css;
        ASSERT_FALSE(rig.inline_ones().empty());
        for (annotation_html_control* shown : rig.inline_ones()) {
            // Having the new sheet does not prove a new layout, so the width is compared as well.
            EXPECT_EQ(shown->stylesheet().css, css) << shown->html();
            // Laid out again in the new sheet: as wide as one made with it.
            annotation_html_control fresh(false);
            fresh.set_css(css);
            fresh.set_html(shown->html());
            EXPECT_EQ(shown->content_size().x, fresh.content_size().x) << shown->html();
        }
    }
}
