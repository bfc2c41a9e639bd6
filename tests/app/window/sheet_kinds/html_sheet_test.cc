// HTML sheets over the text services of the fixture packages: the window's
// settings become the document's font rule, font flags and colours, a
// change of them styles it again, and the sheet never asks anything.

#include "app/window/sheet_kinds/html_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "render/font_options.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using text_sheet_test::recording_holder;

constexpr char dusk_path[] = "Packages/A/Dusk.corvane-color-scheme";
constexpr char dusk[] = R"({"globals": {"background": "#102030", "foreground": "#a0b0c0", "accent": "#ff8800",
                                        "sheet_css": "p { margin: 3px }"}})";

// Gives the tests one settings layer shared with the sheets they make, so a test can change a
// setting under a living sheet.
class html_sheet_threads : public text_sheet_test::text_sheet_fixture {
protected:
    // The scheme is in the resources before any test body runs, so naming its path in the settings
    // is enough to use it.
    html_sheet_threads() { resources.touch(dusk_path, dusk); }

    SP<html_sheet> make(std::string const& contents = "<p>hello</p>") {
        return SP<html_sheet>(new html_sheet(services.get(), layer, "Notes", contents));
    }
    // Sets the value and then tells the listeners. A living sheet takes up the change on the
    // notice, so a bare layer->set would not be enough for it.
    void set(char const* key, value v) {
        layer->set(key, std::move(v));
        layer->notify_changed();
    }

    SP<settings> layer{new settings};
};

TEST_F(html_sheet_threads, the_font_settings_become_the_css_prefix_and_the_font_flags) {
    // Sizes are clamped to 2 to 128 points and multiplied by 4/3: 1 becomes 2 and gives 2.6666667,
    // 200 becomes 128 and gives 170.66667, and 12 gives 16. The third face also loses its weight,
    // "Bold".
    struct {
        char const* face;
        double size;
        char const* prefix;
    } const cases[] = {
        {"Monospace", 1, "html { font-family: \"Monospace\"; font-size: 2.6666667 }html { --background: "},
        {"Monospace", 200, "html { font-family: \"Monospace\"; font-size: 170.66667 }html { --background: "},
        {"DejaVu Sans Mono Bold", 12, "html { font-family: \"DejaVu Sans Mono\"; font-size: 16 }html { --background: "},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.prefix);
        // A new layer for each case keeps the values of the one before out of it. No notice is
        // needed, since the sheet is made after the values are set.
        layer = SP<settings>(new settings);
        layer->set("font_face", value(c.face));
        layer->set("font_size", value::make_double(c.size));
        // The number among the names is skipped: the flags expected below are those of the two
        // strings alone.
        layer->set("font_options", value(value_array{value("no_antialias"), value("gray_antialias"), value::make_int(5)}));
        SP<html_sheet> s = make();
        html_stylesheet const& style = s->control()->stylesheet();
        EXPECT_EQ(style.css.substr(0, std::string(c.prefix).size()), c.prefix);
        EXPECT_EQ(style.font_flags, font_style::no_antialias | font_style::gray_antialias);
    }
}

TEST_F(html_sheet_threads, without_font_settings_the_defaults_hold) {
    // A null settings layer is allowed. The default of 10 points gives 13.333334 pixels.
    SP<html_sheet> s(new html_sheet(services.get(), nullptr, "Plain", ""));
    std::string const prefix = "html { font-family: \"Monospace\"; font-size: 13.333334 }html { --background: ";
    EXPECT_EQ(s->control()->stylesheet().css.substr(0, prefix.size()), prefix);
    EXPECT_EQ(s->control()->stylesheet().font_flags, 0u);
}

TEST_F(html_sheet_threads, the_colour_scheme_gives_the_colours_css_and_tab_colours) {
    set("color_scheme", value(dusk_path));
    SP<html_sheet> s = make();
    html_stylesheet const& style = s->control()->stylesheet();
    // Looks for the colours anywhere in the text, because the font rule comes before them.
    EXPECT_NE(style.css.find("html { --background: #102030; --foreground: #a0b0c0; --accent: #ff8800"),
              std::string::npos);
    EXPECT_NE(style.css.find("p { margin: 3px }"), std::string::npos);
    EXPECT_EQ(style.root_classes, "dark");
    // The colour value holds alpha in the top byte, then blue, green and red, the reverse of the
    // CSS order: #a0b0c0 becomes 0xffc0b0a0.
    EXPECT_EQ(s->text_color().rgba, 0xffc0b0a0u);
    EXPECT_EQ(s->accent_color().rgba, 0xff0088ffu);
    // The tab takes the document's own background.
    EXPECT_EQ(s->tint_color().rgba, 0xff302010u);
}

TEST_F(html_sheet_threads, a_settings_change_styles_the_sheet_again_and_tells_the_tab) {
    SP<html_sheet> s = make();
    recording_holder holder;
    // Attached after the sheet is made, so the holder hears only of the changes that follow.
    s->set_holder(&holder);
    std::string const before = s->control()->stylesheet().css;
    set("color_scheme", value(dusk_path));
    EXPECT_EQ(holder.heard, std::vector<std::string>{"status"});
    EXPECT_NE(s->control()->stylesheet().css, before);
    EXPECT_EQ(s->text_color().rgba, 0xffc0b0a0u);
    set("font_size", value::make_int(30));
    // 30 points times 4/3 is 40 pixels.
    EXPECT_NE(s->control()->stylesheet().css.find("font-size: 40 }"), std::string::npos);
    s->set_holder(nullptr);
    // Destroys the sheet while the layer lives on, so the notice that follows finds one listener
    // fewer. The count stays at the two changes made while the holder was attached.
    s = nullptr;
    // A sheet gone hears no more of the settings.
    set("font_size", value::make_int(31));
    EXPECT_EQ(holder.heard.size(), 2u);
}

TEST_F(html_sheet_threads, saving_and_closing_succeed_at_once_and_nothing_is_modified) {
    SP<html_sheet> s = make();
    std::vector<bool> answers;
    // Neither call asks for a window, so null will do. The answers are checked with no queue run
    // between, so both callables must have been called before save and close returned.
    s->save(nullptr, [&answers](bool ok) { answers.push_back(ok); });
    s->close(nullptr, [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(s->can_close_without_prompt());
    EXPECT_EQ(s->modified_state(), 0u);
    EXPECT_EQ(s->file_name(), "");
    EXPECT_EQ(s->file_name_or_untitled(), "");
    // The control sits two levels below the control that the window puts into its pane.
    EXPECT_EQ(s->container_control(), static_cast<control*>(s->control()->parent()->parent()));
}

TEST_F(html_sheet_threads, session_entries_round_trip_and_missing_keys_give_empty_ones) {
    // 3 << 20 is 3145728 characters, enough to show that the session entry holds long contents
    // uncut.
    std::string const large(3 << 20, 'x');
    SP<html_sheet> s = make("<p>" + large + "</p>");
    sheet_session_writer writer;
    value entry;
    ASSERT_TRUE(s->to_session(&entry, writer));
    std::string type, file, contents;
    ASSERT_TRUE(entry.get_member("type", &type));
    ASSERT_TRUE(entry.get_member("file", &file));
    ASSERT_TRUE(entry.get_member("contents", &contents));
    EXPECT_EQ(type, "html");
    // The entry's "file" holds the sheet's name here, since an HTML sheet has no file of its own.
    EXPECT_EQ(file, "Notes");
    EXPECT_EQ(contents, "<p>" + large + "</p>");

    SP<html_sheet> restored(new html_sheet(services.get(), layer, "", ""));
    recording_holder holder;
    restored->set_holder(&holder);
    restored->from_session(entry, sheet_session_reader{});
    EXPECT_EQ(restored->name(), substring("Notes"));
    EXPECT_EQ(restored->control()->html(), contents);
    // Restoring goes through the usual notices: the rename is told first, then the status.
    EXPECT_EQ(holder.heard, (std::vector<std::string>{"renamed", "status", "status"}));

    value empty;
    // An entry with only its type has to clear the name and contents restored before, not leave
    // them standing.
    empty.set_object()["type"] = value("html");
    restored->from_session(empty, sheet_session_reader{});
    EXPECT_EQ(restored->name(), substring(""));
    EXPECT_EQ(restored->control()->html(), "");
}

TEST_F(html_sheet_threads, a_clone_shows_the_same_document_under_the_same_name) {
    SP<html_sheet> s = make("<b>one</b>");
    // Changes the contents after construction, so a clone made from the constructor's text would
    // be caught.
    s->set_contents("<b>two</b>");
    SP<sheet> copy = s->clone();
    auto* html_copy = dynamic_cast<html_sheet*>(copy.get());
    ASSERT_NE(html_copy, nullptr);
    EXPECT_EQ(html_copy->control()->html(), "<b>two</b>");
    EXPECT_EQ(html_copy->name(), substring("Notes"));
    EXPECT_NE(html_copy->control(), s->control());
}

TEST_F(html_sheet_threads, closing_runs_the_callables_once) {
    int closes = 0;
    {
        SP<html_sheet> s = make();
        s->add_on_close([&closes] { ++closes; });
        s->run_on_close();
        // Added after the first run, so only the sheet's destruction at the end of the block can
        // run it. That adds 10 to the 1 from before; a first callable run twice would make it 12.
        s->add_on_close([&closes] { closes += 10; });
    }
    EXPECT_EQ(closes, 11);
}

TEST_F(html_sheet_threads, the_control_tells_the_tab_when_it_takes_the_focus_and_a_closed_sheet_is_forgotten) {
    SP<html_sheet> s = make();
    recording_holder holder;
    s->set_holder(&holder);
    // A second reference keeps the control alive when the sheet goes, as a view still on show
    // would.
    SP<sheet_html_control> shown(s->control());
    shown->send_focus_gained();
    EXPECT_EQ(holder.heard, std::vector<std::string>{"focused"});
    s = nullptr;
    // The control outlives its sheet, which it no longer names.
    EXPECT_EQ(shown->owner, nullptr);
    // With no owner the control has nobody to tell, so this must neither reach the destroyed sheet
    // nor add to what the holder heard.
    shown->send_focus_gained();
    EXPECT_EQ(holder.heard.size(), 1u);
}

}  // namespace
