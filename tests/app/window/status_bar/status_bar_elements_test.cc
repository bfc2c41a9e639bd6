/*
 * Checks the status bar elements on their own, without a bar: the text they give for a sheet and
 * the notices they send. A test opens a sheet, wraps an element in a watched, points it at the
 * sheet and then changes the buffer or its settings. The watched counts notices and is the
 * element's subscriber, so its end is also the element's end and no test deletes one. The spelling
 * tests add a small dictionary served from the fixture's resources.
 */
#include "app/window/status_bar/status_bar_elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window/status_bar/status_bar.h"
#include "core/line_ending.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/res_urls.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/button/button_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/observe/observer.h"

namespace {

// An element kept alive by one subscriber that counts its notices; the
// subscriber's leaving ends the element.
struct watched {
    explicit watched(view_status_bar_element* e) : element(e), listener([this] { ++notices; }) {
        listener.observe(element);
    }
    std::string text() const { return element->text(); }
    // Not owned directly: the pointer is good for as long as the listener observes the element.
    view_status_bar_element* element;
    int notices = 0;
    // Declared last, so it is built after the members its callback uses and destroyed before them.
    observer listener;
};

// Gives back a pointer because the listener's callback holds the address of its watched, which
// therefore must not be moved or copied.
template <class E>
std::unique_ptr<watched> watch() {
    return std::make_unique<watched>(new E());
}

// Sending the notice is a step of its own, so a test can first put other keys into the layer and
// then announce them all with one call.
void set(settings& layer, char const* key, value v) {
    layer.set(key, std::move(v));
    layer.notify_changed();
}

// Sheets load through the main queue and fonts start threads.
struct status_bar_elements_threads : text_sheet_test::text_sheet_fixture {
    TextBuffer& buffer(text_sheet& s) { return *s.view()->buffer; }
    settings& buffer_settings(text_sheet& s) { return *buffer(s).get_settings(); }
};

TEST_F(status_bar_elements_threads, the_elements_come_in_column_order_with_their_menus_and_settings) {
    std::vector<view_status_bar_element*> const made = make_status_bar_elements();
    // A null menu stands for an element whose click opens nothing, which holds for spelling alone.
    struct row {
        char const* menu;
        char const* setting;
    } const expected[] = {
        {nullptr, "show_spelling_errors"},
        {"Encoding.corvane-menu", "show_encoding"},
        {"Line Endings.corvane-menu", "show_line_endings"},
        {"Indentation.corvane-menu", "show_indentation"},
        {"Syntax.corvane-menu", "show_syntax"},
    };
    ASSERT_EQ(made.size(), std::size(expected));
    for (std::size_t i = 0; i < made.size(); ++i) {
        watched w(made[i]);  // ends the element at the end of the round
        // The listener is the one subscriber, so its leaving at the end of the round ends the
        // element.
        EXPECT_EQ(made[i]->subscription_count(), 1);
        // EXPECT_STREQ takes two null pointers as equal, which the spelling row needs.
        EXPECT_STREQ(made[i]->menu_file(), expected[i].menu) << i;
        EXPECT_STREQ(made[i]->visibility_setting(), expected[i].setting) << i;
        EXPECT_EQ(made[i]->text(), "") << i;  // no sheet followed
        made[i]->set_sheet(nullptr);
        EXPECT_EQ(w.notices, 0);  // already none
    }
}

TEST_F(status_bar_elements_threads, line_endings_are_named_and_unknown_codes_read_as_unix) {
    struct row {
        char const* bytes;
        int code;  // set after the load; -1 keeps the detected one
        char const* expected;
    } const rows[] = {
        {"a\r\nb\r\n", -1, "Windows"}, {"a\nb\n", -1, "Unix"}, {"a\rb\r", -1, "CR"},
        {"a\n", 1, "LFCR"},            {"a\n", 0, "Windows"},  {"a\r\n", 7, "Unix"},
        {"a\r\n", -3, "Unix"},
    };
    // Gives the rows files of their own, e0.txt, e1.txt and so on, so that each load detects the
    // endings from its own bytes.
    int file = 0;
    for (row const& r : rows) {
        SP<text_sheet> s = opened(write("e" + std::to_string(file++) + ".txt", r.bytes));
        auto w = watch<line_ending_element>();
        w->element->set_sheet(s.get());
        // The one notice is for the switch from no sheet to this one.
        EXPECT_EQ(w->notices, 1);
        // The cast lets in codes without a name. In the row with "a\r\n" and 7 the load detects
        // Windows, then 7 replaces it and the text has to read Unix.
        if (r.code != -1) buffer(*s).set_line_endings(static_cast<line_ending>(r.code));
        EXPECT_EQ(w->text(), r.expected) << r.bytes << " " << r.code;
        // Also holds the element to the shared description function, so the two cannot drift
        // apart.
        EXPECT_EQ(w->text(), line_ending_description(buffer(*s).line_endings()).str());
    }
}

TEST_F(status_bar_elements_threads, a_buffer_never_read_or_saved_shows_its_default_encoding_or_utf8) {
    // No value, an unknown name and a value of another kind all end at UTF-8. A known name is
    // shown in its own spelling and not as the setting wrote it.
    struct row {
        value setting;
        char const* expected;
    } const rows[] = {
        {value(), "UTF-8"},
        {value("Western (Windows 1252)"), "Western (Windows 1252)"},
        {value("cyrillic (koi8-r)"), "Cyrillic (KOI8-R)"},  // names match ignoring case
        {value("No Such Encoding"), "UTF-8"},
        {value::make_int(25), "UTF-8"},
    };
    for (row const& r : rows) {
        // Made as a new file and not opened from disk, because a load would give the buffer an
        // encoding and the default would not be consulted.
        SP<text_sheet> s = make_sheet();
        s->new_file(text_sheet_test::plain_syntax);
        // The fallback is reached just while the buffer has no encoding of its own, so the rows
        // mean nothing without this.
        ASSERT_EQ(buffer(*s).encoding(), encoding_undefined);
        set(buffer_settings(*s), "default_encoding", value(r.setting));
        auto w = watch<encoding_element>();
        w->element->set_sheet(s.get());
        EXPECT_EQ(w->text(), r.expected) << test_support::compact(r.setting);
    }
}

TEST_F(status_bar_elements_threads, the_buffers_own_encoding_comes_first_and_is_followed) {
    // The two escaped bytes are one UTF-8 character, so the file is valid UTF-8 but not plain
    // ASCII.
    SP<text_sheet> s = opened(write("u.txt", "caf\xc3\xa9\n"));
    auto w = watch<encoding_element>();
    w->element->set_sheet(s.get());
    set(buffer_settings(*s), "default_encoding", value("Western (Windows 1252)"));
    EXPECT_EQ(w->text(), "UTF-8");
    // Counted after the settings change, which may have sent notices too.
    int const before = w->notices;
    buffer(*s).set_encoding(encoding_utf16_le);
    EXPECT_EQ(w->notices, before + 1);
    EXPECT_EQ(w->text(), encoding_name(encoding_utf16_le).str());
    // A number without an encoding name still gives a text to show instead of an empty one.
    buffer(*s).set_encoding(45);
    EXPECT_EQ(w->text(), "Bad File Encoding");
}

TEST_F(status_bar_elements_threads, indentation_follows_the_view_settings) {
    // The size is printed as it is, with no singular form: 1 gives "Spaces: 1". Which of the two
    // wordings appears depends on the first setting.
    struct row {
        bool spaces;
        int size;
        char const* expected;
    } const rows[] = {{true, 4, "Spaces: 4"}, {false, 8, "Tab Size: 8"}, {true, 1, "Spaces: 1"}};
    SP<text_sheet> s = opened(write("i.txt", "\tx\n"));
    auto w = watch<indentation_element>();
    w->element->set_sheet(s.get());
    for (row const& r : rows) {
        int const before = w->notices;
        // Set without a notice; the call below announces both keys together, so the text is not
        // read with one new and one old value.
        buffer_settings(*s).set("translate_tabs_to_spaces", value::make_bool(r.spaces));
        set(buffer_settings(*s), "tab_size", value::make_int(r.size));
        // Asks for growth and not for an exact count, which leaves open how many notices one
        // settings change sends.
        EXPECT_GT(w->notices, before);
        EXPECT_EQ(w->text(), r.expected);
    }
}

TEST_F(status_bar_elements_threads, the_syntax_element_names_the_buffers_syntax) {
    SP<text_sheet> python = opened(write("p.py", "x = 1\n"));
    SP<text_sheet> plain = opened(write("t.txt", "x\n"));
    auto w = watch<syntax_element>();
    w->element->set_sheet(python.get());
    EXPECT_EQ(w->text(), "Python");
    w->element->set_sheet(plain.get());
    EXPECT_EQ(w->text(), buffer(*plain).syntax_name().str());
    // The check above compares with whatever the buffer reports, so this one makes sure that the
    // earlier sheet's name is gone.
    EXPECT_NE(w->text(), "Python");
}

TEST_F(status_bar_elements_threads, switching_sheets_leaves_no_callback_on_the_old_buffer) {
    SP<text_sheet> first = opened(write("a.txt", "one\n"));
    SP<text_sheet> second = opened(write("b.txt", "two\n"));
    // The element's text is empty while spelling is off, yet its notices still come, and they are
    // what is counted here.
    auto w = watch<spell_check_element>();
    w->element->set_sheet(first.get());
    buffer(*first).set_encoding(encoding_utf16_be);
    EXPECT_EQ(w->notices, 2);  // the switch, then the buffer's info
    // Setting the same sheet again must not subscribe twice either, or later changes would count
    // double.
    w->element->set_sheet(first.get());
    EXPECT_EQ(w->notices, 2);  // the same sheet: nothing

    w->element->set_sheet(second.get());
    EXPECT_EQ(w->notices, 3);
    // An encoding change, an edit and a settings change on the old sheet; a subscription left
    // behind would push the count past 3.
    buffer(*first).set_encoding(encoding_utf8);
    first->view()->buffer->insert(0, U"more ", true, true);
    set(*first->view()->get_settings(), "tab_size", value::make_int(2));
    EXPECT_EQ(w->notices, 3);
    // Shows that the element is still listening, so the unchanged count above was not just
    // silence.
    buffer(*second).set_encoding(encoding_utf16_be);
    EXPECT_EQ(w->notices, 4);

    // An element that ends while following a sheet leaves nothing behind.
    w.reset();
    // There is no count left to read. A callback that stayed behind would run on the destroyed
    // element.
    buffer(*second).set_encoding(encoding_utf8);
    second->view()->buffer->insert(0, U"more ", true, true);
}

// Spelling through a one-word dictionary that the packages serve.
struct status_bar_spelling_threads : status_bar_elements_threads {
    status_bar_spelling_threads() {
        test_support::serve_res_urls(&resources);
        // A dictionary starts with its number of words, here 1, followed by the words.
        resources.touch("Packages/Dict/en.dic", "1\nhello\n");
        resources.touch("Packages/Dict/en.aff", "SET UTF-8\n");
    }
    // Runs before the base fixture is torn down, so the server lets go of the resources while they
    // still exist.
    ~status_bar_spelling_threads() override { test_support::serve_res_urls(nullptr); }
};

TEST_F(status_bar_spelling_threads, the_count_of_misspelled_words_with_its_plural) {
    // One is the singular case and zero takes the plural, so the rows cross from 0 to 1, from 1 to
    // 2 and from 2 to 3.
    struct row {
        char const* text;
        char const* expected;
        char const* after_one_more;
    } const rows[] = {
        {"hello hello\n", "0 misspelled words", "1 misspelled word"},
        {"hello zorblat\n", "1 misspelled word", "2 misspelled words"},
        {"zorblat hello quux\n", "2 misspelled words", "3 misspelled words"},
    };
    int file = 0;
    for (row const& r : rows) {
        SP<text_sheet> s = opened(write("s" + std::to_string(file++) + ".txt", r.text));
        auto w = watch<spell_check_element>();
        w->element->set_sheet(s.get());
        EXPECT_EQ(w->text(), "");  // not checking spelling
        // The dictionary goes in before the notice is sent, so listeners hear of spell_check when
        // it can already be used.
        settings& layer = buffer_settings(*s);
        layer.set("dictionary", value("Packages/Dict/en.dic"));
        layer.set("spelling_selector", value(""));
        set(layer, "spell_check", value::make_bool(true));
        // Without a loaded dictionary the counts below would say nothing about the words.
        ASSERT_TRUE(buffer(*s).has_dictionaries());
        EXPECT_EQ(w->text(), r.expected) << r.text;
        int const before = w->notices;
        // The trailing space keeps the new word apart from the first one. "zorblat hello quux"
        // becomes "blorp zorblat hello quux", which raises the count from 2 to 3.
        buffer(*s).insert(0, U"blorp ", true, true);
        EXPECT_GT(w->notices, before);
        EXPECT_EQ(w->text(), r.after_one_more);
    }
}

}  // namespace
