// The text control in a native window, typed into from outside: xdotool's
// keys through the default key bindings (Tab through a plug-in command) and
// GTK's input method, undo of a typed run, a read-only buffer and
// "command_mode", the primary selection read and taken by xclip, the window
// as a screenshot shows it, against PangoCairo's drawing of the text, and the
// context menu's spelling corrections from Hunspell.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "render/decode_image.h"
#include "render/geometry.h"
#include "render/geometry_ops.h"
#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/control/display/text_host_fixture.h"

using text_host_testing::TextHostTest;
using text_host_testing::to_column;

namespace {

TEST_F(TextHostTest, typed_keys_edit_the_buffer_and_undo_takes_back_one_run) {
    start("end\n");
    xdotool({"type", "--delay", "30", "hello w\xc3\xb6rld"});
    // Tab runs the host's plug-in "insert_best_completion", which with
    // nothing to complete inserts its default, a tab.
    xdotool({"key", "--delay", "30", "Return", "Tab", "x", "BackSpace"});
    EXPECT_EQ(buffer_text(), "hello w\xc3\xb6rld\n\tend\n");
    xdotool({"key", "ctrl+z"});
    EXPECT_EQ(buffer_text(), "hello w\xc3\xb6rld\n\txend\n");
}

// Rows holding a pixel darker than mid grey, as runs.
std::vector<std::pair<int, int>> ink_bands(std::vector<uint32_t> const& pixels, int width, int height) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < height; ++y) {
        bool inked = false;
        for (int x = 0; x < width && !inked; ++x) inked = (pixels[static_cast<size_t>(y * width + x)] & 0xff) < 128;
        if (!inked) continue;
        if (!bands.empty() && bands.back().second == y) ++bands.back().second;
        else bands.push_back({y, y + 1});
    }
    return bands;
}

TEST_F(TextHostTest, the_window_shows_each_line_once_across_its_width) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    start("int main() {\n    return 0;\n}\n");
    xdotool({"type", "--delay", "30", "hello w\xc3\xb6rld"});
    xdotool({"key", "--delay", "30", "Return"});
    EXPECT_EQ(buffer_text(), "hello w\xc3\xb6rld\nint main() {\n    return 0;\n}\n");
    // Four text lines, four bands of ink, the first as wide as its eleven characters, not broken after each one.
    // The last keys may still be drawing: a few shots are taken.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<std::pair<int, int>> bands;
    for (int tries = 0; tries < 20 && bands.size() != 4; ++tries) {
        if (tries) usleep(100000);
        pixels = screenshot(&width, &height);
        ASSERT_FALSE(pixels.empty());
        bands = ink_bands(pixels, width, height);
    }
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    ASSERT_EQ(bands.size(), 4u);
    int left = width, right = 0;
    for (int y = bands[0].first; y < bands[0].second; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y * width + x)] & 0xff) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(right - left, 5 * (bands[0].second - bands[0].first));
}

// What plain_text_reference.py says of the window against its drawing of
// `text`: "edges E wrong W", then the first wrong pixel. The last keys may
// still be drawing: a few shots are taken.
std::string reference_verdict(TextHostTest& test, std::string const& text) {
    string_buffer json;
    write_json_string(text, &json);
    std::string const script =
        test_support::source_dir() + "/tests/tandril/text/control/display/plain_text_reference.py";
    std::string verdict = "(no shot)";
    for (int tries = 0; tries < 10 && verdict.find(" wrong 0") == std::string::npos; ++tries) {
        if (tries) usleep(100000);
        std::string const png = test.shot();
        if (png.empty()) continue;
        string_buffer input;
        input.append("{\"shot\": ");
        write_json_string(png, &input);
        input.append(", \"text\": ");
        input.append(json.str());
        input.append("}");
        verdict = test_support::run_command({"python3", script}, input.str()).out;
    }
    return verdict;
}

int number_after(std::string const& verdict, std::string const& word) {
    std::size_t const at = verdict.find(word + " ");
    return at == std::string::npos ? -1 : std::atoi(verdict.c_str() + at + word.size() + 1);
}

TEST_F(TextHostTest, typed_text_and_its_undo_look_as_pango_cairo_draws_them) {
    SKIP_WITHOUT_PINNED_FONTS();
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    std::string const probe =
        "import gi, cairo; gi.require_version('PangoCairo', '1.0'); from gi.repository import PangoCairo";
    if (test_support::run_command({"python3", "-c", probe}).exit_status != 0)
        GTEST_SKIP() << "pycairo or PangoCairo's introspection data is not installed for python3";
    start("end\n", "plain-text");
    xdotool({"type", "--delay", "30", "hello w\xc3\xb6rld"});
    xdotool({"key", "--delay", "30", "Return", "Tab", "x", "BackSpace"});
    for (char const* expected : {"hello w\xc3\xb6rld\n\tend\n", "hello w\xc3\xb6rld\n\txend\n"}) {
        if (std::string(expected).find('x') != std::string::npos) xdotool({"key", "ctrl+z"});
        std::string const text = buffer_text();
        ASSERT_EQ(text, expected);
        std::string const verdict = reference_verdict(*this, text);
        EXPECT_EQ(number_after(verdict, "wrong"), 0) << verdict;
        // The glyphs were drawn and compared, not only the background.
        EXPECT_GT(number_after(verdict, "edges"), 500) << verdict;
    }
}

TEST_F(TextHostTest, the_context_menu_opens_in_the_window_and_its_first_correction_replaces_the_word) {
    if (test_support::find_program("hunspell").empty()) GTEST_SKIP() << "hunspell is not installed";
    if (std::FILE* dic = std::fopen("/usr/share/hunspell/en_US.dic", "rb")) std::fclose(dic);
    else GTEST_SKIP() << "hunspell-en-us is not installed";
    // Hunspell's own program names the suggestions, first the one the menu puts on top:
    // "& helo 11 0: hole, help, ...".
    std::string const answer = test_support::run_command({"hunspell", "-d", "en_US", "-a"}, "helo\n").out;
    std::size_t const from = answer.find("& helo ");
    ASSERT_NE(from, std::string::npos) << answer;
    std::size_t const first = answer.find(": ", from) + 2;
    std::string const suggestion = answer.substr(first, answer.find_first_of(",\n", first) - first);
    start("helo world\n", "spelling");
    // The menu opens from the keyboard under the caret, on the misspelled word,
    // as a second window of the host's.
    xdotool({"key", "ctrl+shift+m"});
    std::string windows;
    for (int tries = 0; tries < 50 && std::count(windows.begin(), windows.end(), '\n') < 2; ++tries) {
        if (tries) usleep(100000);
        windows.clear();
        rig->run({"xdotool", "search", "--onlyvisible", "--classname", "text_host"}, &windows);
    }
    ASSERT_EQ(std::count(windows.begin(), windows.end(), '\n'), 2) << windows;
    xdotool({"key", "--delay", "100", "Down", "Return"});
    EXPECT_EQ(buffer_text(), suggestion + " world\n");
}

TEST_F(TextHostTest, without_the_plugin_command_tab_types_nothing) {
    // The control does not have the command Tab is bound to; the key goes on
    // to the input method, which commits no control character.
    start("end", "no-plugins");
    xdotool({"key", "--delay", "30", "Tab", "x"});
    EXPECT_EQ(buffer_text(), "xend");
}

TEST_F(TextHostTest, a_dead_key_composes_through_the_input_method) {
    start("");
    xdotool({"key", "--delay", "50", "dead_acute", "e"});
    EXPECT_EQ(buffer_text(), "\xc3\xa9");
}

TEST_F(TextHostTest, a_read_only_buffer_swallows_typing) {
    start("fixed", "read-only");
    xdotool({"type", "--delay", "30", "abc"});
    EXPECT_EQ(buffer_text(), "fixed");
}

TEST_F(TextHostTest, command_mode_lets_characters_pass) {
    start("fixed", "command-mode");
    xdotool({"type", "--delay", "30", "abc"});
    EXPECT_EQ(buffer_text(), "fixed");
}

TEST_F(TextHostTest, the_selection_is_the_primary_selection) {
    start("ab cd");
    xdotool({"key", "--delay", "30", "shift+Right", "shift+Right"});
    std::string primary;
    ASSERT_EQ(rig->run({"xclip", "-o", "-selection", "primary"}, &primary), 0) << primary;
    EXPECT_EQ(primary, "ab");
}

TEST_F(TextHostTest, another_program_taking_the_primary_selection_collapses_it_with_clear_selection) {
    for (bool clear : {false, true}) {
        start("ab cd", clear ? "clear-selection" : "");
        xdotool({"key", "--delay", "30", "shift+Right", "shift+Right"});
        std::string const taken = folder.path() + "/taken.txt";
        FILE* file = std::fopen(taken.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("other", file);
        std::fclose(file);
        std::string output;
        // xclip stays behind to serve the selection: not on our pipe.
        ASSERT_EQ(rig->run({"sh", "-c", "xclip -selection primary \"$0\" >/dev/null 2>&1", taken}, &output), 0)
            << output;
        std::string primary;
        for (int tries = 0; tries < 50 && primary != "other"; ++tries)
            rig->run({"xclip", "-o", "-selection", "primary"}, &primary);
        ASSERT_EQ(primary, "other");
        xdotool({"type", "--delay", "30", "Z"});
        // A collapsed selection types beside the text, a kept one over it.
        EXPECT_EQ(buffer_text(), clear ? "abZ cd" : "Z cd") << clear;
        stop();
    }
}

}  // namespace

namespace {

TEST_F(TextHostTest, the_caret_stands_after_the_text_and_blinks_in_its_own_column) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    start("hello world\n");
    xdotool({"key", "End"});
    int32_t width = 0, height = 0;
    std::vector<uint32_t> const first = screenshot(&width, &height);
    ASSERT_FALSE(first.empty());
    // The columns where a later shot differs from the first: the caret's,
    // as it fades out and in again.
    int left = width, right = -1, top = height, bottom = -1;
    for (int tries = 0; tries < 20; ++tries) {
        usleep(100000);
        int32_t w = 0, h = 0;
        std::vector<uint32_t> const later = screenshot(&w, &h);
        if (w != width || h != height) continue;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (later[static_cast<size_t>(y * width + x)] != first[static_cast<size_t>(y * width + x)]) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
    }
    ASSERT_GE(right, 0) << "the caret never changed";
    EXPECT_LE(right - left, 2);
    EXPECT_LT(bottom - top, 30);
    // Right of "hello world": every column left of the caret holds glyphs
    // or gutter, none to its right on that line.
    for (int y = top; y <= bottom; ++y)
        for (int x = right + 2; x < width; ++x)
            EXPECT_EQ(first[static_cast<size_t>(y * width + x)], first[static_cast<size_t>(y * width + width - 1)])
                << x << "," << y;
}

}  // namespace

namespace {

TEST_F(TextHostTest, a_pointer_drag_selects_exactly_from_the_press_to_the_release) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("abcdefghijklmnop\n", "plain-text");
    xdotool(to_column(2));
    xdotool({"mousedown", "1"});
    xdotool(to_column(9));
    usleep(100000);
    xdotool({"mouseup", "1"});
    // Typing replaces exactly what the drag selected.
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "abXjklmnop\n");
}

TEST_F(TextHostTest, a_double_click_selects_a_word_and_a_triple_click_a_line) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one two three\nnext\n", "plain-text");
    xdotool(to_column(5));
    xdotool({"click", "--repeat", "2", "--delay", "50", "1"});
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "one X three\nnext\n");
    // Past the double-click time, so that the clicks count afresh.
    usleep(1000000);
    xdotool({"click", "--repeat", "3", "--delay", "50", "1"});
    xdotool({"type", "Y"});
    EXPECT_EQ(buffer_text(), "Ynext\n");
}

TEST_F(TextHostTest, a_shift_right_button_drag_selects_a_column_over_five_rows) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("abcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\n", "plain-text");
    xdotool(to_column(1));
    xdotool({"keydown", "shift", "mousedown", "3"});
    xdotool(to_column(4, 4));
    usleep(100000);
    xdotool({"mouseup", "3", "keyup", "shift"});
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "aXefgh\naXefgh\naXefgh\naXefgh\naXefgh\nabcdefgh\n");
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The row of the first "X" in the text, -1 without one.
int row_of_x(std::string const& text) {
    std::size_t const at = text.find('X');
    if (at == std::string::npos) return -1;
    return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

TEST_F(TextHostTest, wheel_notches_scroll_the_text_under_the_pointer) {
    SKIP_WITHOUT_PINNED_FONTS();
    start(numbered_lines(300), "plain-text");
    xdotool(to_column(0, 3));
    xdotool({"click", "--repeat", "4", "--delay", "40", "5"});
    // Past the smooth scroll.
    usleep(600000);
    // A click at the top row now lands on a later line.
    xdotool(to_column(0));
    xdotool({"click", "1"});
    xdotool({"type", "X"});
    std::string const text = buffer_text();
    EXPECT_GT(row_of_x(text), 2) << text.substr(0, 200);
    // Scrolling back up shows the first line again.
    xdotool({"click", "--repeat", "40", "--delay", "10", "4"});
    usleep(600000);
    xdotool(to_column(0));
    xdotool({"click", "1"});
    xdotool({"type", "Y"});
    EXPECT_EQ(buffer_text().substr(0, 7), "Yline 0");
}

TEST_F(TextHostTest, holding_the_pointer_below_the_view_extends_the_selection_while_it_scrolls) {
    SKIP_WITHOUT_PINNED_FONTS();
    start(numbered_lines(300), "plain-text");
    xdotool(to_column(0));
    xdotool({"mousedown", "1"});
    // The window is 300 pixels high: about 16 rows show.
    xdotool({"search", "--name", "Text host", "mousemove", "--window", "%1", "20", "360"});
    usleep(1500000);
    xdotool({"mouseup", "1"});
    xdotool({"type", "X"});
    std::string const text = buffer_text();
    ASSERT_EQ(text.substr(0, 1), "X");
    // The selection ran past the rows the window showed.
    auto const lines_left = std::count(text.begin(), text.end(), '\n');
    EXPECT_LT(lines_left, 300 - 20) << text.substr(0, 80);
}

TEST_F(TextHostTest, the_minimap_box_covers_the_shown_rows_in_the_viewport_colour) {
    SKIP_WITHOUT_PINNED_FONTS();
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    start("a\nb\nc\n", "plain-text+minimap");
    int32_t width = 0, height = 0;
    std::vector<uint32_t> const pixels = screenshot(&width, &height);
    ASSERT_FALSE(pixels.empty());
    ASSERT_EQ(height, 300);
    // Rows of 18 pixels make the scale divisor 9: the box over the 300
    // shown pixels is 33 high, below the three miniature rows.
    int const x = width - 20;
    auto const at = [&](int y) { return pixels[static_cast<size_t>(y * width + x)]; };
    uint32_t const background = at(100);
    double const alpha = 96 / 255.0;
    for (int y : {10, 20, 31}) {
        for (int shift : {0, 8, 16}) {
            double const under = (background >> shift) & 0xFF;
            double const expected = under * (1 - alpha) + 0x44 * alpha;
            EXPECT_NEAR(static_cast<double>((at(y) >> shift) & 0xFF), expected, 4) << y << " " << shift;
        }
    }
    for (int y : {36, 60, 290}) EXPECT_EQ(at(y), background) << y;
}

TEST_F(TextHostTest, a_middle_click_pastes_the_primary_selection_at_the_click) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("abcdefgh\n", "plain-text");
    std::string output;
    // xclip stays behind to serve the selection: not on our pipe.
    ASSERT_EQ(rig->run({"sh", "-c", "printf PASTED | xclip -selection primary >/dev/null 2>&1"}, &output), 0)
        << output;
    xdotool(to_column(3));
    xdotool({"click", "2"});
    // One caret after the pasted text.
    xdotool({"type", "!"});
    EXPECT_EQ(buffer_text(), "abcPASTED!defgh\n");
}

}  // namespace

namespace {

// The host's popup at the caret, shown with the flags of its "popup=FLAGS"
// mode; `popup` is its rectangle in the window.
struct TextHostPopupTest : TextHostTest {
    void show(uint32_t flags, std::string const& text = "one two three\nfour five six\n") {
        start(text, "popup=" + std::to_string(flags));
        xdotool({"key", "ctrl+shift+o"});
        ASSERT_TRUE(host->wait_for_output("popup ", 20000)) << host->out() << host->err();
        std::string const& out = host->out();
        std::size_t const at = out.find("popup ") + 6;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "%lf %lf %lf %lf", &popup.x0, &popup.y0, &popup.x1, &popup.y1), 4);
    }
    // Whether the popup shows, and the wheel turns the window's root saw.
    std::pair<bool, int> state() {
        std::string const n = std::to_string(++prints);
        xdotool({"key", "ctrl+shift+s"});
        if (!host->wait_for_output("state " + n + ": ", 20000)) return {false, -1};
        host->wait_for_output("state " + n + ": x x\n", 300);  // the rest of the line
        std::string const& out = host->out();
        std::size_t const at = out.find("state " + n + ": ") + n.size() + 8;
        int shown = 0, turns = 0;
        std::sscanf(out.c_str() + at, "%d %d", &shown, &turns);
        return {shown == 1, turns};
    }
    bool shown() { return state().first; }
    std::vector<std::string> to(double x, double y) {
        return {"search", "--name", "Text host", "mousemove", "--window", "%1", std::to_string(int(x)),
                std::to_string(int(y))};
    }

    rect popup;
};

TEST_F(TextHostPopupTest, it_opens_below_the_caret_s_line) {
    SKIP_WITHOUT_PINNED_FONTS();
    show(0);
    // The caret at the text's left edge on the first line, which is 18
    // pixels high.
    EXPECT_EQ(popup, (rect{0, 18, 160, 78}));
    EXPECT_TRUE(shown());
}

TEST_F(TextHostPopupTest, each_flag_hides_it_on_its_own_event) {
    SKIP_WITHOUT_PINNED_FONTS();
    struct {
        char const* what;
        uint32_t flags;
        std::vector<std::string> steps;
        bool hides;
    } const cases[] = {
        {"flag 1, the focus leaves the text", 1, {"key", "ctrl+shift+u"}, true},
        {"flag 2, the focus leaves the text", 2, {"key", "ctrl+shift+u"}, false},
        {"flag 2, the caret moves", 2, {"key", "Right"}, true},
        {"flag 32, a character typed", 32, {"type", "x"}, true},
        {"flag 2, a character typed moves the caret", 2, {"type", "x"}, true},
        {"flag 1, a character typed", 1, {"type", "x"}, false},
        {"flag 4, any motion over the text", 4, to(300, 200), true},
        {"flag 1, motion over the text", 1, to(300, 200), false},
        {"flag 8, far from the popup", 8, to(300, 200), true},
    };
    for (auto const& c : cases) {
        show(c.flags);
        xdotool(to(250, 10));  // over the text beside the popup's line, settled
        usleep(100000);
        if (c.flags & 4) {
            // The move to the settling point is motion already.
            EXPECT_FALSE(shown()) << c.what;
        } else {
            ASSERT_TRUE(shown()) << c.what;
            xdotool(c.steps);
            usleep(100000);
            EXPECT_EQ(shown(), !c.hides) << c.what;
        }
        if (c.hides) {
            EXPECT_TRUE(host->wait_for_output("popup hidden\n", 5000)) << c.what;
        }
        stop();
    }
}

TEST_F(TextHostPopupTest, flag_8_hides_it_575_ms_after_the_pointer_leaves_unless_it_comes_back) {
    SKIP_WITHOUT_PINNED_FONTS();
    show(8);
    double const mid_x = (popup.x0 + popup.x1) / 2;
    xdotool(to(mid_x, popup.y0 + 20));
    usleep(100000);
    // Just below it: nearer than half an em, so only the timer can hide it.
    xdotool(to(mid_x, popup.y1 + 1));
    usleep(200000);
    xdotool(to(mid_x, popup.y0 + 20));
    usleep(800000);
    EXPECT_TRUE(shown()) << "coming back within 575 ms keeps it";
    xdotool(to(mid_x, popup.y1 + 1));
    usleep(1000000);
    EXPECT_FALSE(shown());
}

TEST_F(TextHostPopupTest, clicks_and_wheel_turns_hide_a_flag_8_popup_and_wheel_turns_over_it_stay_there) {
    SKIP_WITHOUT_PINNED_FONTS();
    show(1);
    xdotool(to(popup.x0 + 20, popup.y0 + 20));
    xdotool({"click", "5"});
    usleep(100000);
    EXPECT_EQ(state(), (std::pair<bool, int>{true, 0})) << "the popup took the wheel turn";
    // Up at the top: the text does not move, so only the flags could hide it
    // (a scroll that takes its line out of view would).
    xdotool(to(300, 200));
    xdotool({"click", "4"});
    usleep(100000);
    EXPECT_EQ(state(), (std::pair<bool, int>{true, 1})) << "flag 1 keeps it over the text";
    stop();

    show(8);
    xdotool(to(popup.x0 + 20, popup.y0 + 20));
    usleep(100000);
    xdotool(to(popup.x0 + 20, popup.y1 + 2));
    xdotool({"click", "5"});
    usleep(100000);
    EXPECT_FALSE(shown()) << "a wheel turn over the text";
    stop();

    show(8);
    xdotool(to(popup.x0 + 20, popup.y1 + 2));
    xdotool({"click", "1"});
    usleep(100000);
    EXPECT_FALSE(shown()) << "a click on the text";
}

}  // namespace

namespace {

// Completion of the buffer's words in the host's "completion" mode.
struct TextHostCompletionTest : TextHostTest {
    // Whether the completion list shows.
    bool list_shown() {
        std::string const n = std::to_string(++prints);
        xdotool({"key", "ctrl+shift+s"});
        if (!host->wait_for_output("state " + n + ": ", 20000)) return false;
        host->wait_for_output("state " + n + ": x x x\n", 300);  // the rest of the line
        std::string const& out = host->out();
        std::size_t const at = out.find("state " + n + ": ") + n.size() + 8;
        int popup = 0, turns = 0, list = 0;
        std::sscanf(out.c_str() + at, "%d %d %d", &popup, &turns, &list);
        return list == 1;
    }
    // Dark pixels where the list's first row stands, under the second line
    // of text, or -1 without a screenshot.
    int dark_pixels_below_second_line() {
        int32_t width = 0, height = 0;
        std::vector<uint32_t> const pixels = screenshot(&width, &height);
        if (pixels.empty() || height < 44) return -1;
        int dark = 0;
        for (int32_t y = 30; y < 44; ++y)
            for (int32_t x = 0; x < std::min(width, 120); ++x)
                if ((pixels[size_t(y) * size_t(width) + size_t(x)] & 0xff) < 100) ++dark;
        return dark;
    }
};

TEST_F(TextHostCompletionTest, typed_letters_show_the_list_tab_commits_and_escape_hides_it) {
    SKIP_WITHOUT_PINNED_FONTS();
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    start("print\n", "completion");
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "pri"});
    usleep(300000);
    EXPECT_TRUE(list_shown());
    EXPECT_GT(dark_pixels_below_second_line(), 0) << "the list's row is drawn";
    xdotool({"key", "Tab"});
    usleep(100000);
    EXPECT_EQ(buffer_text(), "print\nprint");
    EXPECT_FALSE(list_shown());
    EXPECT_EQ(dark_pixels_below_second_line(), 0) << "the list is gone from the window";

    xdotool({"type", " pri"});
    usleep(300000);
    ASSERT_TRUE(list_shown());
    xdotool({"key", "Escape"});
    usleep(100000);
    EXPECT_FALSE(list_shown());
    EXPECT_EQ(buffer_text(), "print\nprint pri");
}

}  // namespace
