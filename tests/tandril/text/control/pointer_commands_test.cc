// The pointer commands: the web address under the pointer (from the link
// scope or the address pattern, only web addresses ever reaching the
// desktop), the context menu's position, and mouse selection by its "by"
// forms.

#include "tandril/text/view/commands/pointer_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "render/ui_scale.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/view/url_at_point.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// Everything between < and > is a link, spaces and all.
char const link_syntax[] = R"(%YAML 1.2
---
name: Links
scope: text.links
contexts:
  main:
    - match: '<'
      push: link
  link:
    - match: '>'
      pop: true
    - match: '[^>]+'
      scope: markup.underline.link.links
)";

// The real control, recording its pointer calls one line each instead of
// opening menus or handing drags to a window.
class pointer_recorder : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // The numbers are recorded as the control receives them, after the command has worked them out
    // from the event, so the tests compare pixels here and not the event's own figures.
    void show_context_menu(double x, double y) override { record("context_menu", {x, y}); }
    void drag_select(int button, bool additive, bool subtractive, bool extend, bool by_lines, double x,
                     double y) override {
        // The flags become 0 or 1, which lets one list carry them along with the coordinates. The
        // order is button, additive, subtractive, extend, by lines, x, y, so "drag 1 0 0 0 0 3 4"
        // is button 1 at (3, 4) with no flag set.
        record("drag", {double(button), double(additive), double(subtractive), double(extend), double(by_lines), x, y});
    }
    // A drag by words takes neither an extend nor a lines flag, so its line has five numbers where
    // a plain drag has seven. The same holds for columns.
    void drag_select_words(int button, bool additive, bool subtractive, double x, double y) override {
        record("words", {double(button), double(additive), double(subtractive), x, y});
    }
    void drag_select_columns(int button, bool additive, bool subtractive, double x, double y) override {
        record("columns", {double(button), double(additive), double(subtractive), x, y});
    }

    std::vector<std::string> pointer_calls;

private:
    // Joins the name and the numbers with single spaces. "%g" drops trailing zeros, so 15.0 reads
    // "15" and a flag reads "0" or "1", which is what lets the expected strings in the tests stay
    // short.
    void record(char const* name, std::initializer_list<double> numbers) {
        std::string line = name;
        for (double n : numbers) {
            // "%g" writes at most six significant digits with a sign and an exponent, so a number
            // and its leading space fit well within 32 characters.
            char text[32];
            std::snprintf(text, sizeof text, " %g", n);
            line += text;
        }
        pointer_calls.push_back(line);
    }
};

// The base is built before the member, so the recorder is shown in a rig that already has its
// text. The rig keeps only a reference to the recorder and must not be used to destroy it.
struct pointer_rig : control_command_rig {
    explicit pointer_rig(std::u32string const& text)
        : control_command_rig(text), recording(show_in<pointer_recorder>()) {}
    pointer_recorder& recorder() { return recording; }
    pointer_recorder& recording;
};

// A control over a buffer that has the link syntax set, so that both ways to an address can be
// tested: the link scope for text in angle brackets, and the address pattern for bare text.
struct link_rig {
    explicit link_rig(std::u32string const& text) : rig(text) {
        register_plist_keys();
        // The syntax has to be in the in-memory files before the next line asks the loader for it
        // by the same path.
        files.files["Packages/Test/Links.corvane-syntax"].bytes = link_syntax;
        rig.buffer->set_syntax(loader.get_syntax("Packages/Test/Links.corvane-syntax"));
    }

    command* open_url() { return rig.find_command("open_context_url"); }

    // The command's caption and visibility with the pointer at `point`.
    std::string caption_at(int64_t point) {
        // The arguments are built as text and parsed, so they have the shape a key or mouse
        // binding would give. Point 10 becomes {"event":{"text_point":10}}. The command is asked
        // directly here, without being run.
        return open_url()->caption(json(("{\"event\":{\"text_point\":" + std::to_string(point) + "}}").c_str()),
                                   nullptr);
    }
    // Uses the same arguments as caption_at, but runs the command by name through the rig. A test
    // can thus compare what the caption offers with what is opened at the same point.
    void open_at(int64_t point) {
        rig.run("open_context_url", ("{\"event\":{\"text_point\":" + std::to_string(point) + "}}").c_str());
    }

    // The order of these three matters. The loader keeps a pointer to the files, and the rig's
    // buffer is given a syntax from the loader, so each is declared before what uses it and is
    // destroyed after it.
    test_support::memory_resource_loader files;
    SyntaxLoader loader{&files};
    control_command_rig rig;
};

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

}  // namespace

// Each row is checked twice: by calling url_at_point on the buffer, and through the command's
// caption, which must agree with it.
TEST(open_context_url, finds_the_address_under_the_point) {
    struct row {
        char const* text;
        int64_t point;
        char const* url;  // empty: none
    };
    row const rows[] = {
        {"see https://example.com/a, then", 10, "https://example.com/a"},
        // The last character class leaves a trailing comma or full stop out.
        {"see https://example.com/a, then", 25, "https://example.com/a"},
        {"go to www.example.org.", 8, "www.example.org"},
        {"http://localhost:8080/x?y=1#z here", 3, "http://localhost:8080/x?y=1#z"},
        // A closing parenthesis may not end an address.
        {"(http://example.com/(paren))", 5, "http://example.com/(paren"},
        // Two addresses joined without white space give none, even from the
        // second; joined by a character the path takes, they read as one.
        {"https://a.example.com>https://b.example.com", 3, ""},
        {"https://a.example.com>https://b.example.com", 30, ""},
        {"https://a.example.com/https://b.example.com/", 3, "https://a.example.com/https://b.example.com/"},
        // The point must lie in the match, ends included.
        {"xx https://example.com yy", 22, "https://example.com"},
        {"xx https://example.com yy", 23, ""},
        {"xx https://example.com yy", 1, ""},
        {"file:///etc/passwd", 5, ""},
        {"ftp://example.com/file", 5, ""},
        {"http://", 3, ""},
        {"https://nodot", 3, ""},
        {"", 0, ""},
        {"https://example.com", 0, "https://example.com"},
        {"https://example.com", 19, "https://example.com"},
    };
    for (row const& r : rows) {
        // A new rig for each row keeps an address found in one text from showing up in the next.
        // The buffer starts empty, so the syntax is already set when the row's text is inserted.
        link_rig links(U"");
        links.rig.buffer->insert(0, u32(r.text), true, true);
        EXPECT_EQ(url_at_point(*links.rig.buffer, r.point), r.url) << r.text << " @" << r.point;
        std::string const caption = links.caption_at(r.point);
        // An expected address is told from none by its first character: the empty string starts
        // with its terminator, which is zero. Without an address the caption falls back to the
        // plain "Open URL".
        EXPECT_EQ(caption, *r.url ? std::string("Open ") + r.url : "Open URL") << r.text;
    }
}

// The lengths lie on both sides of the limit. A word of 2040 characters counts as 2041 with the
// space before it and is still found. One of 2047 counts as 2048 and is not.
TEST(open_context_url, a_word_of_2048_characters_or_more_holds_no_address) {
    for (size_t extra : {2000u, 2040u, 2047u, 2048u, 3000u}) {
        std::string const word = "https://example.com/" + std::string(extra - 20, 'a');
        ASSERT_EQ(word.size(), extra);
        link_rig links(u32("x " + word + " y"));
        bool const short_enough = extra + 1 < 2048;  // the span counts the white space before it
        // The word starts at 2, after "x ", so point 5 is inside it for each length.
        EXPECT_EQ(url_at_point(*links.rig.buffer, 5), short_enough ? word : "") << extra;
    }
}

// The first link covers points 5 to 30. Point 28 lies behind two spaces, where the address pattern
// alone would have ended at 26, so the full caption there can only come from the scope's region.
TEST(open_context_url, a_link_scope_gives_its_whole_region_even_with_spaces) {
    link_rig links(U"see <https://example.com/a b c> and <file:///etc/passwd> or <www.ex.com>");
    EXPECT_EQ(links.caption_at(10), "Open https://example.com/a b c");
    EXPECT_EQ(links.caption_at(28), "Open https://example.com/a b c");
    // A linked file is never offered.
    EXPECT_EQ(links.caption_at(40), "Open URL");
    // The backend has to exist before the first open, since it collects the addresses that reach
    // the desktop. It is not passed to the command.
    recording_uri_backend desktop;
    links.open_at(10);
    links.open_at(40);
    links.open_at(65);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://example.com/a b c", "https://www.ex.com"}));
}

// The four points fall in the four addresses in turn. The last two hold x.example.com, which looks
// like a host, behind a scheme that is not a web one. Point 85 is the first character after
// "javascript:", so the scheme must be noticed even though the pointer is past it.
TEST(open_context_url, opens_web_addresses_only_and_www_as_https) {
    link_rig links(U"a https://x.example.com/p b www.example.com c file://host/x.example.com d javascript:x.example.com");
    recording_uri_backend desktop;
    links.open_at(5);
    links.open_at(30);
    links.open_at(50);
    links.open_at(85);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://x.example.com/p", "https://www.example.com"}));
}

// One command object answers all the questions here. It first finds an address, and the later
// calls without an event must not give that address again.
TEST(open_context_url, without_an_event_it_is_hidden_and_forgets_its_answer) {
    link_rig links(U"https://example.com");
    command* c = links.open_url();
    EXPECT_EQ(links.caption_at(3), "Open https://example.com");
    // Asked with an event first, so that the hidden answers below are due to the missing event and
    // not to the text.
    EXPECT_TRUE(c->is_visible(json("{\"event\":{\"text_point\":3}}"), nullptr));
    EXPECT_FALSE(c->is_visible(json("{}"), nullptr));
    EXPECT_FALSE(c->is_visible(json("null"), nullptr));
    EXPECT_EQ(c->caption(json("{}"), nullptr), "Open URL");
    recording_uri_backend desktop;
    links.rig.run("open_context_url", "{}");
    // An event that is an array and not an object carries no point, and is treated like a missing
    // one.
    links.rig.run("open_context_url", R"({"event":[]})");
    EXPECT_TRUE(desktop.opened.empty());
}

// The same point is asked about three times while the text changes under it, so an answer
// remembered by point alone would fail.
TEST(open_context_url, a_changed_text_is_searched_again) {
    link_rig links(U"https://example.com");
    EXPECT_EQ(links.caption_at(3), "Open https://example.com");
    links.rig.buffer->insert(0, U"file://", true, true);
    EXPECT_EQ(links.caption_at(3), "Open URL");
    SelectionRegion added(0, 7);
    links.rig.buffer->erase(added);
    EXPECT_EQ(links.caption_at(3), "Open https://example.com");
}

// Here the event has a position in pixels and no text point, so the command has to find the point
// itself.
TEST(open_context_url, the_pointer_position_is_hit_tested_in_the_text_area) {
    link_rig links(U"ab https://example.com");
    double const gutter = links.rig.view->gutter_width();
    vec2 const inside = links.rig.view->text_to_layout(8);
    // text_to_layout measures from the start of the text area, while the event's x also counts the
    // gutter, so the gutter's width is added. The extra pixel each way moves the position off the
    // edge of the character and line. Point 8 is inside "https:", since the address starts at 3.
    std::string const args = "{\"event\":{\"x\":" + std::to_string(inside.x + gutter + 1) +
                             ",\"y\":" + std::to_string(inside.y + 1) + "}}";
    EXPECT_EQ(links.open_url()->caption(json(args.c_str()), nullptr), "Open https://example.com");
    // One pixel into the text area on the first line is the "a" of "ab", which is outside the
    // address.
    std::string const before = "{\"event\":{\"x\":" + std::to_string(gutter + 1) + ",\"y\":1}}";
    EXPECT_EQ(links.open_url()->caption(json(before.c_str()), nullptr), "Open URL");
}

// The texts without brackets go through the address pattern. Those in angle brackets take the link
// scope's way, where a bare scheme, a line break or a tab inside the link must also be refused.
TEST(open_context_url, malformed_addresses_open_nothing) {
    char const* const texts[] = {"http://.", "https://-", "www.", "www.x", "http:/example.com", "https//example.com",
                                 "<http://>", "<https://\n>", "<www.>", "<>", "<http://exa\tmple.com>"};
    for (char const* text : texts) {
        link_rig links(u32(text));
        recording_uri_backend desktop;
        // Tries each point, the end of the text included, so no single position can open part of a
        // malformed address.
        for (int64_t p = 0; p <= links.rig.buffer->size(); ++p) links.open_at(p);
        // The message reads opened[0] only when the expectation fails, and then the list has at
        // least one entry.
        EXPECT_TRUE(desktop.opened.empty()) << text << ": " << desktop.opened[0];
    }
}

// With a scale of 2 the event's (10, 7.5) arrives as (20, 15). A missing event, or one that is a
// string, gives (-1, -1), the pair that stands for no pointer position.
TEST(context_menu, opens_at_the_event_in_pixels_or_under_the_caret) {
    pointer_rig rig(U"text");
    // The scale is shared by the whole process. set_ui_scale hands back the former value, which is
    // put back before the check so that later tests don't run at 2.
    double const scale = set_ui_scale(2);
    rig.run("context_menu", R"({"event":{"x":10,"y":7.5,"text_point":2}})");
    rig.run("context_menu");
    rig.run("context_menu", R"({"event":"x"})");
    set_ui_scale(scale);
    EXPECT_EQ(rig.recorder().pointer_calls, (std::vector<std::string>{"context_menu 20 15", "context_menu -1 -1",
                                                                    "context_menu -1 -1"}));
}

// A missing "by" means the same as "normal", and a missing button is 0. Adding and subtracting at
// once is refused in each form tried, as are an unknown form and an event that is missing or not
// an object. A flag that is not a boolean, such as "yes", counts as false.
TEST(drag_select, each_by_form_reaches_its_drag) {
    struct row {
        char const* args;
        char const* call;  // empty: nothing
    };
    row const rows[] = {
        {R"({"event":{"x":3,"y":4,"button":1}})", "drag 1 0 0 0 0 3 4"},
        {R"({"event":{"x":3,"y":4},"by":"normal","extend":true})", "drag 0 0 0 1 0 3 4"},
        {R"({"event":{"x":3,"y":4},"by":"lines","additive":true})", "drag 0 1 0 0 1 3 4"},
        {R"({"event":{"x":3,"y":4},"by":"words","subtractive":true,"extend":true})", "words 0 0 1 3 4"},
        {R"({"event":{"x":3,"y":4,"button":2},"by":"columns"})", "columns 2 0 0 3 4"},
        {R"({"event":{"x":3,"y":4},"additive":true,"subtractive":true})", ""},
        {R"({"event":{"x":3,"y":4},"by":"lines","additive":true,"subtractive":true})", ""},
        {R"({"event":{"x":3,"y":4},"by":"words","additive":true,"subtractive":true})", ""},
        {R"({"event":{"x":3,"y":4},"by":"paragraphs"})", ""},
        {R"({"by":"words"})", ""},
        {R"({"event":7})", ""},
        {R"({"event":{"x":3,"y":4},"additive":"yes"})", "drag 0 0 0 0 0 3 4"},
    };
    for (row const& r : rows) {
        // A new rig for each row, so the recorder holds only this row's calls and an empty list
        // means that no drag was started.
        pointer_rig rig(U"text");
        rig.run("drag_select", r.args);
        std::vector<std::string> const expected =
            *r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{};
        EXPECT_EQ(rig.recorder().pointer_calls, expected) << r.args;
        // Selecting with the mouse must not leave a step to undo.
        EXPECT_TRUE(rig.undo_groups().empty());
    }
}
