// The completion popup's logic over recorded drawing parts: its width
// within its limits and its reluctance to shrink, the rows it shows beside
// a details pane, where it hangs, the details texts and their links.

#include "tandril/text/view/auto_complete/auto_complete_window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "render/ui_scale.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "tests/tandril/text/view/recording_popup_parts.h"
#include "ui/rows/table_control_handler.h"

using namespace popup_testing;

namespace {

// Ignores what the list reports. It only gives a list some handler, so that a test can see it
// taken away.
class null_handler : public table_control_handler {
public:
    void on_selection_changed(int) override {}
    bool on_row_event(int, input_event const&) override { return false; }
};

// The services capture this rig by pointer and read its rows and definitions at the time of the
// call, so a test may change them after the popup is made. For the same reason a rig must stay
// where it was built: a copy's popup would still read the first one.
struct popup_rig {
    popup_rig() : list(new recording_list), window(new recording_popup_window) {
        auto_complete_popup_services services;
        services.row_texts = [this](int row) { return rows.at(row); };
        services.definitions = [this](substring trigger, uint8_t origin) {
            // Each lookup is logged before it is answered, as trigger and origin such as "call/2",
            // so a test can also prove that none was made.
            asked.push_back(trigger.str() + "/" + std::to_string(origin));
            auto found = definitions.find(trigger.str());
            // A trigger the test didn't define gets an empty answer, which the popup has to treat
            // as no definitions.
            return found == definitions.end() ? completion_definitions{} : found->second;
        };
        services.run_command = [this](std::string const& command) { commands.push_back(command); };
        popup = SP<auto_complete_window>(new auto_complete_window(
            list, window, std::move(services), popup_font{"Fixed", 12, 4, 0xff336699}, 7, popup_visible_rows));
    }

    // One row per trigger, no annotation.
    void set_triggers(std::vector<std::string> const& triggers) {
        // This changes only what the services will answer. The popup takes notice at the next
        // layout.
        rows.clear();
        for (std::string const& t : triggers) rows.push_back({.trigger = t});
    }
    std::vector<int32_t> all_rows() const {
        std::vector<int32_t> out;
        for (size_t i = 0; i < rows.size(); ++i) out.push_back(static_cast<int32_t>(i));
        return out;
    }
    // The full row list is passed for both row arguments. The result tells whether the popup is
    // open, and is false when the window refuses to open.
    bool layout(double view_width) { return popup->update_layout(all_rows(), all_rows(), view_width); }

    SP<recording_list> list;
    SP<recording_popup_window> window;
    SP<auto_complete_window> popup;
    std::vector<completion_row_texts> rows;
    std::map<std::string, completion_definitions> definitions;
    std::vector<std::string> asked;
    std::vector<std::string> commands;
};

// The rig's parts: bar 12, insets 3 + 5, badge 16, 7 pixels a byte.
double const chrome = 12 + 3 + 5;
// Thirty bytes make 16 + 210 = 226, and 246 with the chrome added.
double row_width(size_t bytes) { return 16 + 7.0 * bytes; }

// The scale is shared by the whole process, so the guard puts the former one back at the end of
// its scope, also when an assertion leaves the test early.
class scaled {
public:
    // set_ui_scale hands back the scale it replaces, which is what the destructor restores.
    explicit scaled(double scale) : previous(set_ui_scale(scale)) {}
    ~scaled() { set_ui_scale(previous); }

private:
    double previous;
};

}  // namespace

TEST(auto_complete_popup, width_stays_within_its_limits) {
    struct row {
        double scale;
        bool details;
        size_t trigger_bytes;
        double view_width;
        double width;
    };
    // The least width is 150, or 250 with the details pane, times the scale. So 30 bytes, 246
    // wide, are raised to 250 beside the pane, while 40 bytes, 316 wide, are not. At scale 2, 400
    // bytes need 2836: a view of 4000 would allow 3200, so the limit of 2400 decides, and a view
    // of 2000 allows only 1600.
    row const rows[] = {
        {1, false, 2, 1000, 150},
        {2, false, 2, 1000, 300},
        {1, true, 2, 1000, 250},
        {1.5, true, 2, 1000, 375},
        {1, false, 30, 1000, chrome + row_width(30)},
        {1, true, 30, 1000, 250},
        {1, true, 40, 1000, chrome + row_width(40)},
        // Wide rows stop at 0.8 of the view, and at 1200 (scaled) at most.
        {1, false, 200, 1000, 800},
        {1, false, 400, 4000, 1200},
        {2, false, 400, 4000, 2400},
        {2, false, 400, 2000, 1600},
    };
    for (row const& r : rows) {
        scaled scale(r.scale);
        // Each case needs its own popup, as a width remembered from the case before could keep a
        // narrower one from showing. It is built after the scale is set and destroyed before the
        // scale is restored.
        popup_rig rig;
        rig.set_triggers({std::string(r.trigger_bytes, 'x')});
        rig.popup->show_details_pane(r.details);
        EXPECT_TRUE(rig.layout(r.view_width));
        EXPECT_DOUBLE_EQ(rig.popup->remembered_width(), r.width)
            << r.scale << " " << r.details << " " << r.trigger_bytes << " " << r.view_width;
        EXPECT_DOUBLE_EQ(rig.window->area->largest.x, r.width);
    }
}

TEST(auto_complete_popup, grows_at_once_and_shrinks_only_by_more_than_100) {
    // One popup goes through all the steps, because each width depends on the one remembered from
    // the steps before.
    popup_rig rig;
    struct step {
        size_t trigger_bytes;
        double width;
    };
    // The shrink is measured from the remembered width and not from the last one asked for: 358 is
    // compared with 456, though 386 came in between. In the last step two bytes need only 50,
    // which the least width raises to 150, still more than 100 below 351.
    step const steps[] = {
        {60, chrome + row_width(60)},  // 456
        {50, chrome + row_width(60)},  // 386 is 70 less: kept
        {46, chrome + row_width(60)},  // 358 is 98 less: kept
        {40, chrome + row_width(40)},  // 316 is 140 less: shrinks
        {45, chrome + row_width(45)},  // grows at once
        {2, 150},
    };
    for (step const& s : steps) {
        rig.set_triggers({std::string(s.trigger_bytes, 'y'), "z"});
        // A view of 2000 would allow 1600 and the fixed limit is 1200, so no step is cut short by
        // either.
        rig.layout(2000);
        EXPECT_DOUBLE_EQ(rig.popup->remembered_width(), s.width) << s.trigger_bytes;
    }
}

TEST(auto_complete_popup, the_widest_annotation_and_trigger_set_the_width) {
    popup_rig rig;
    // The longest note, 18 bytes, and the longest trigger, 10 bytes, are on different rows. The
    // expected width is 20 + 16 + 7 * 28 = 232, wider than either row needs alone.
    rig.rows = {{.trigger = "abc", .annotation = "a much longer note"}, {.trigger = "abcdefghij", .annotation = "x"}};
    rig.layout(2000);
    // The longest annotation is measured beside each trigger.
    EXPECT_DOUBLE_EQ(rig.popup->remembered_width(), chrome + row_width(10 + 18));
    // The sample rows are made with the popup's font.
    ASSERT_FALSE(rig.window->sample_fonts.empty());
    EXPECT_EQ(rig.window->sample_fonts[0].face, "Fixed");
    EXPECT_EQ(rig.window->sample_fonts[0].colour, 0xff336699u);
}

TEST(auto_complete_popup, shows_twelve_or_sixteen_rows_less_the_details_pane) {
    struct row {
        uint32_t visible;
        bool details;
        double details_height;
        double rows;
    };
    // A shown pane costs as many whole rows of 20 as its height touches: 41 and 60 both cost
    // three, 61 costs four. A hidden pane costs nothing, whatever its height, and a shown pane of
    // height 0 costs nothing either.
    row const rows[] = {
        {popup_visible_rows, false, 45, 12},
        {popup_tall_visible_rows, false, 0, 16},
        {popup_visible_rows, true, 0, 12},
        {popup_visible_rows, true, 20, 11},
        {popup_visible_rows, true, 41, 9},
        {popup_visible_rows, true, 60, 9},
        {popup_visible_rows, true, 61, 8},
        {popup_tall_visible_rows, true, 45, 13},
    };
    for (row const& r : rows) {
        popup_rig rig;
        // The list is swapped for itself just to set the number of visible rows. This has to come
        // before the pane is shown, because a replacement hides the pane.
        rig.popup->replace_list(rig.list, 7, r.visible);
        rig.window->pane->height = r.details_height;
        rig.popup->show_details_pane(r.details);
        rig.set_triggers({"a"});
        rig.layout(1000);
        EXPECT_DOUBLE_EQ(rig.window->area->largest.y, 20 * r.rows) << r.visible << " " << r.details_height;
        // However many rows fit, the popup may be squeezed down to a single one.
        EXPECT_DOUBLE_EQ(rig.window->area->smallest.y, 20);
        EXPECT_DOUBLE_EQ(rig.popup->row_height(), 20);
    }
}

TEST(auto_complete_popup, hangs_the_trigger_text_at_its_anchor_and_reveals_on_opening) {
    popup_rig rig;
    rig.set_triggers({"print"});
    rig.list->selected = 3;
    EXPECT_TRUE(rig.layout(1000));
    // The badge of 16 and the first inset of 3 stand before the trigger text, so a shift of 19
    // puts the text itself at the anchor.
    EXPECT_DOUBLE_EQ(rig.window->shift, 16 + 3);
    // The popup is already open here, so this layout must not reveal the selected row a second
    // time: the list below still holds a single 3.
    rig.layout(1000);
    EXPECT_EQ(rig.list->revealed, std::vector<int>{3});
    rig.popup->close();
    // The window now refuses to open. The layout has to report that and must not reveal anything
    // in a popup that isn't there.
    rig.window->opens = false;
    EXPECT_FALSE(rig.layout(1000));
    EXPECT_EQ(rig.list->revealed, std::vector<int>{3});
}

TEST(auto_complete_popup, details_texts) {
    struct row {
        completion_row_texts texts;
        completion_definitions definitions;
        char const* html;
    };
    // The command's JSON sits inside a single-quoted attribute, so double quotes, apostrophes and
    // angle brackets are all escaped. One definition drops the number, several show it, and zero
    // leaves out the link. Details and link are joined by a bar. "No details" appears only when
    // the kind is missing too: a row with just a kind name gives an empty text.
    row const rows[] = {
        {{.trigger = "foo"}, {"foo", 2}, R"(<a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;foo&quot;}'>2 Definitions</a>)"},
        {{.trigger = "foo"}, {"foo", 1}, R"(<a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;foo&quot;}'>Definition</a>)"},
        {{.trigger = "bar", .details = "<b>int</b> bar()"}, {"bar", 12},
         R"(<b>int</b> bar() | <a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;bar&quot;}'>12 Definitions</a>)"},
        {{.trigger = "it's"}, {"it's", 1}, R"(<a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;it&#39;s&quot;}'>Definition</a>)"},
        {{.trigger = "a<b>"}, {"a<b>", 1}, R"(<a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;a&lt;b&gt;&quot;}'>Definition</a>)"},
        {{.trigger = "plain"}, {}, "<em>No details</em>"},
        {{.trigger = "plain", .kind_name = "Function"}, {}, ""},
        {{.trigger = "plain", .details = "text"}, {"plain", 0}, "text"},
    };
    for (row const& r : rows) EXPECT_EQ(completion_details_html(r.texts, r.definitions), r.html) << r.texts.trigger;
}

TEST(auto_complete_popup, show_details_fills_the_pane_from_the_lookup) {
    popup_rig rig;
    rig.rows = {{.trigger = "call()", .kind_name = "Function", .origin = 2}, {.trigger = "word", .origin = 3}};
    // The key is the trigger without its parentheses, since "call()" is looked up as "call".
    rig.definitions["call"] = {"call", 2};
    rig.popup->show_details(0);
    EXPECT_TRUE(rig.asked.empty());  // the pane is hidden
    rig.popup->show_details_pane(true);
    EXPECT_TRUE(rig.window->pane_shown);
    // No row is selected at -1. The popup has to stop before it asks for the row's texts, because
    // the rig's rows.at would throw.
    rig.popup->show_details(-1);
    EXPECT_TRUE(rig.asked.empty());
    rig.popup->show_details(0);
    EXPECT_EQ(rig.asked, std::vector<std::string>{"call/2"});
    EXPECT_EQ(rig.window->pane->kind_name, "Function");
    EXPECT_NE(rig.window->pane->html.html.find(">2 Definitions</a>"), std::string::npos);
    // This row has no kind, details or definitions. The pane must lose what the row before it left
    // there, the kind name included.
    rig.popup->show_details(1);
    EXPECT_EQ(rig.window->pane->kind_name, "");
    EXPECT_EQ(rig.window->pane->html.html, "<em>No details</em>");
    EXPECT_EQ(rig.window->pane->font.face, "Fixed");
    EXPECT_EQ(rig.window->pane->font.flags, 4u);
    EXPECT_EQ(rig.window->pane->font.colour, 0xff336699u);
}

TEST(auto_complete_popup, lookups_get_the_trigger_without_trailing_punctuation) {
    struct row {
        char const* trigger;
        char const* looked_up;
    };
    // Only the run at the end is removed, spaces included: "v[] " becomes "v", while the dot
    // within "a.b." and the parentheses within "a(b)c" stay. A trigger made of punctuation alone
    // becomes empty.
    row const rows[] = {{"print()", "print"}, {"a.b.", "a.b"}, {"v[] ", "v"}, {"p->", "p"}, {"x:", "x"},
                        {"()", ""},           {"plain", "plain"}, {"", ""},   {"a(b)c", "a(b)c"}};
    for (row const& r : rows) EXPECT_EQ(trigger_for_lookup(r.trigger), r.looked_up) << r.trigger;
}

TEST(auto_complete_popup, the_pane_changes_only_when_wanted_changes) {
    popup_rig rig;
    // The pane starts hidden, so hiding it is no change and must not reach the window. The same
    // goes for the second of the two calls that show it.
    rig.popup->show_details_pane(false);
    EXPECT_EQ(rig.window->pane_changes, 0);
    rig.popup->show_details_pane(true);
    rig.popup->show_details_pane(true);
    EXPECT_EQ(rig.window->pane_changes, 1);
    rig.popup->show_details_pane(false);
    EXPECT_EQ(rig.window->pane_changes, 2);
}

TEST(auto_complete_popup, open_link_runs_commands_and_opens_web_links_only) {
    recording_uri_backend desktop;
    popup_rig rig;
    // The prefix "corv:" marks a command and is taken off before the rest is run. The http and
    // https targets go to the desktop. The other schemes and the empty target must leave no trace
    // in either list.
    char const* const targets[] = {"corv:auto_complete_goto_definition {\"symbol\":\"x\"}", "https://example.com/doc",
                                   "http://example.com", "file:///etc/passwd", "javascript:alert(1)", ""};
    for (char const* target : targets) {
        rig.window->pane->html.link_target = target;
        rig.popup->open_link();
    }
    EXPECT_EQ(rig.commands, std::vector<std::string>{"auto_complete_goto_definition {\"symbol\":\"x\"}"});
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://example.com/doc", "http://example.com"}));
    // The four numbers are corners rather than a corner and a size, so x1 is 3 and not 1 + 3.
    rig.window->pane->html.link = {1, 2, 3, 4};
    EXPECT_DOUBLE_EQ(rig.popup->link_rect().x1, 3);
}

TEST(auto_complete_popup, replacing_the_list_starts_a_fresh_body) {
    popup_rig rig;
    null_handler handler;
    // The old list is given a handler so that its removal can be seen. The rig still holds that
    // list after the swap, and a handler left on it would go on getting its events.
    rig.list->set_handler(&handler);
    rig.popup->show_details_pane(true);
    SP<recording_list> next(new recording_list);
    rig.popup->replace_list(next, 11, popup_tall_visible_rows);
    EXPECT_EQ(rig.list->handler, nullptr);
    EXPECT_FALSE(rig.window->pane_shown);
    EXPECT_FALSE(rig.popup->details_shown());
    EXPECT_EQ(rig.window->list, next.get());
    // The first scroll area was made with the popup and the second for the new list, so the body
    // is built anew rather than refilled.
    EXPECT_EQ(rig.window->scroll_areas_made, 2);
    EXPECT_FALSE(next->press_takes_focus);
    // Only the replacement's anchor is recorded here. The 7 given on construction does not show up
    // as a move.
    EXPECT_EQ(rig.window->anchors, std::vector<int64_t>{11});
    EXPECT_EQ(rig.popup->visible_rows(), popup_tall_visible_rows);
    EXPECT_EQ(&rig.popup->list(), next.get());
}

TEST(auto_complete_popup, the_base_colour_reaches_the_list_and_the_body) {
    popup_rig rig;
    rig.popup->set_base_colour(0xff202020);
    EXPECT_EQ(rig.list->base_colour, 0xff202020u);
    EXPECT_EQ(rig.window->base_colour, 0xff202020u);
}

// The real control with recorded list parts in place of the drawn ones, and
// the command strings it was asked to run.
class parts_control : public command_testing::rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // The data source is ignored: the recorded list draws no rows, so the row texts checked below
    // come from the completion source itself. The list is kept for the test to inspect.
    SP<list_control_interface> make_completion_list(table_data_source*) override {
        made_list = SP<popup_testing::recording_list>(new popup_testing::recording_list);
        return made_list;
    }
    SP<text_control_popup_window> make_completion_popup(double, int64_t) override {
        made_popup = SP<popup_testing::recording_popup_window>(new popup_testing::recording_popup_window);
        return made_popup;
    }
    // Commands are noted and not run, so a link's exact command string can be compared.
    void run_command_string(substring command) override { ran.push_back(command.str()); }

    // Both parts stay null until the popup is opened for this control and asks for them.
    SP<popup_testing::recording_list> made_list;
    SP<popup_testing::recording_popup_window> made_popup;
    std::vector<std::string> ran;
};

TEST(auto_complete_popup, made_for_a_control_it_reads_the_source_rows_and_hangs_after_the_gutter) {
    command_testing::control_command_rig rig(U"pri");
    parts_control& control = rig.show_in<parts_control>();
    std::vector<filter_entry> entries;
    std::vector<completion_row_info> infos;
    // The entries are made with this arena, so it is moved into the source along with them and
    // lives as long as they do.
    memory_arena arena(256);
    for (char const* trigger : {"print", "private"}) {
        entries.push_back(make_filter_entry(trigger, trigger, false, 0, true, &arena));
        completion_row_info info;
        info.annotation = "note";
        info.kind_description = "Function";
        info.origin = 2;
        infos.push_back(info);
    }
    SP<auto_complete_source> source(new auto_complete_source(std::move(entries), std::move(infos), std::move(arena),
                                                             "auto_complete", {}, {}, {}));
    // Both triggers begin with "pri", so both rows remain, and the first three letters are the
    // matched ones checked at the end.
    source->set_filter("pri", 0);
    // The lookup finds exactly one definition for any symbol, which is why the link reads
    // "Definition" without a number.
    SP<auto_complete_window> popup = auto_complete_window::open_for(
        source, &control, [](substring symbol, uint8_t) { return completion_definitions{symbol.str(), 1}; },
        2, popup_visible_rows);
    ASSERT_TRUE(popup);
    popup->set_list_classes();
    EXPECT_EQ(control.made_list->theme_class, "auto_complete");
    EXPECT_TRUE(control.made_list->fills_width);
    EXPECT_EQ(control.made_popup->theme_class, "popup_control auto_complete_popup");
    popup->show_details_pane(true);
    popup->show_details(0);
    EXPECT_EQ(control.made_popup->pane->kind_name, "Function");
    EXPECT_EQ(control.made_popup->pane->html.html,
              "<a href='corv:auto_complete_goto_definition {&quot;symbol&quot;: &quot;print&quot;}'>Definition</a>");
    // The recorded pane has no link target yet, so this call must run nothing. Only the second
    // one, after the target is set, may leave a command behind.
    popup->open_link();
    control.made_popup->pane->html.link_target = "corv:auto_complete_goto_definition {\"symbol\":\"print\"}";
    popup->open_link();
    EXPECT_EQ(control.ran, std::vector<std::string>{"auto_complete_goto_definition {\"symbol\":\"print\"}"});
    completion_row_texts const texts = completion_row_texts_of(*source, 0);
    EXPECT_EQ(texts.trigger, "print");
    EXPECT_EQ(texts.annotation, "note");
    // Bits 0 to 2 stand for the letters of "pri" in "print". The two letters after them must stay
    // unmarked.
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(texts.matched.test(i), i < 3) << i;
}
