#include "html/control/html_control.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/url_protocol.h"
#include "platform/interfaces/input_event.h"
#include "render/texture_loader.h"
#include "tests/html/control/link_recorders.h"
#include "ui/commands/event_arguments.h"
#include "tests/support/log_lines.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/scroll/scroll_area_control.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"

namespace {

// A 2 x 3 red PNG.
char const png_base64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAIAAAA2iEnWAAAAEElEQVR4nGP4z8AARAwoFABE0AX7pM/egAAAAABJRU5ErkJggg==";

// Reads wait here until the test completes them, as the I/O workers would.
class held_protocol : public url_protocol {
public:
    char const* scheme() override { return "file://"; }
    bool read(substring, string_buffer*, unsigned long, read_file_error*) override { return false; }
    // Keeps its own copy of the URL text, but the bare pointer of the callback. Nothing here calls
    // or deletes it: the test that completes the read has to do both, once.
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override {
        held.push_back({url.str(), callback, max_size});
    }
    struct held_read {
        std::string url;
        read_file_callback* callback;
        unsigned long max_size;
    };
    std::vector<held_read> held;
};

struct html_control_threads : ::testing::Test {
    void SetUp() override {
        previous_loader = process_texture_loader();
        set_process_texture_loader(&textures);
        window.attach_root(control.get());
        control->set_frame({0, 0, 400, 300});
        control->set_stylesheet({"body { margin: 0 } html { font-size: 16px; line-height: 19px }", "", 0});
    }
    // The control and the window's root are let go while textures is still the process loader, and
    // the previous loader returns after that.
    void TearDown() override {
        control = nullptr;
        window.root = nullptr;
        set_process_texture_loader(previous_loader);
    }

    input_event release(double x, double y, int button = 1) {
        input_event e;
        e.kind = mouse_button;
        e.data.mouse_button = {x, y, 1, button, 0, 0};
        return e;
    }
    // A click at the middle of the first link.
    std::vector<std::string> click_first_link(char const* href) {
        // The href stands in single quotes so that a command's JSON may contain double quotes.
        control->set_html(std::string("<html><body><div>see <a href='") + href + "'>the link</a></div></body></html>");
        rect const r = control->link_rect(0);
        // An empty rectangle would mean that the link was not laid out, and its middle would be no
        // point on it.
        EXPECT_LT(r.x0, r.x1);
        std::vector<std::string> events;
        EXPECT_TRUE(control->on_input(release((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2)));
        return events;
    }

    texture_loader textures;
    texture_loader* previous_loader = nullptr;
    fake_window window;
    SP<html_control> control{new html_control};
};

// The address of the document tells whether it was rebuilt. The same text again keeps it, while
// the same text passed as plain text replaces it, so the kind of content counts as well as the
// text.
TEST_F(html_control_threads, the_same_text_twice_builds_once) {
    control->set_html("<html><body>a</body></html>");
    auto const* first = control->document();
    control->set_html("<html><body>a</body></html>");
    EXPECT_EQ(control->document(), first);
    control->set_html("<html><body>a</body></html>", html_content_plain_text);
    EXPECT_NE(control->document(), nullptr);
    EXPECT_NE(control->document(), first);
}

TEST_F(html_control_threads, a_corv_link_runs_through_the_delegate_with_the_click_then_navigates) {
    SKIP_WITHOUT_PINNED_FONTS();
    test_support::recording_menu_delegate delegate;
    recording_uri_backend uris;
    std::vector<std::string> navigated;
    // The handler is told of the whole href, scheme included, whereas the delegate gets the
    // command behind "corv:" with the click added.
    control->on_navigate = [&](substring target) { navigated.push_back(target.str()); };
    control->set_html("<html><body><div>see <a href='corv:show_panel {\"panel\": \"console\"}'>the link</a></div></body></html>");
    rect const r = control->link_rect(0);
    ASSERT_LT(r.x0, r.x1);
    double const x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
    EXPECT_TRUE(control->on_input(release(x, y)));
    ASSERT_EQ(delegate.runs.size(), 1u);
    std::string const command = add_event_to_command_string("show_panel {\"panel\": \"console\"}", 0, 1, x, y);
    // The expected command comes from the same helper that adds the event. Had the helper added
    // nothing, the comparison below could still pass, so its effect is checked here first.
    EXPECT_NE(command.find("\"event\""), std::string::npos);
    EXPECT_EQ(delegate.runs[0], command + " 1 0");
    EXPECT_EQ(navigated, std::vector<std::string>{"corv:show_panel {\"panel\": \"console\"}"});
    EXPECT_TRUE(uris.opened.empty());
}

TEST_F(html_control_threads, https_opens_the_uri_and_ftp_does_nothing) {
    SKIP_WITHOUT_PINNED_FONTS();
    test_support::recording_menu_delegate delegate;
    recording_uri_backend uris;
    click_first_link("https://example.org/a");
    EXPECT_EQ(uris.opened, std::vector<std::string>{"https://example.org/a"});
    click_first_link("ftp://example.org/b");
    // The count is still the 1 from the https link, so the second click opened nothing.
    EXPECT_EQ(uris.opened.size(), 1u);
    EXPECT_TRUE(delegate.runs.empty());
    // Beside the link the click is taken and does nothing.
    EXPECT_TRUE(control->on_input(release(390, 290)));
    EXPECT_EQ(uris.opened.size(), 1u);
}

TEST_F(html_control_threads, an_unparsable_command_runs_nothing) {
    SKIP_WITHOUT_PINNED_FONTS();
    test_support::recording_menu_delegate delegate;
    recording_uri_backend uris;
    // The JSON breaks off after its key, so there are no arguments to run the command with. The
    // click still counts as handled, which click_first_link checks.
    click_first_link("corv:show_panel {\"panel\": ");
    EXPECT_TRUE(delegate.runs.empty());
    EXPECT_TRUE(uris.opened.empty());
}

// At 500 the centred image starts at (500 - 350) / 2 = 75. At 400 a new layout would move it to
// 25, but the known answer of 350 fits and the old layout stays, still at 75. At 300 the image is
// too wide: a new layout puts it at 0, and the preferred width is reported as 300, not 350.
TEST_F(html_control_threads, sizes_reuse_a_wider_answer_that_already_fitted) {
    control->set_html("<html><body><div style=\"text-align: center\"><img style=\"width: 350px; height: 10px\">"
                      "</div></body></html>");
    auto at = [&](double w) { return control->size_constraints(w, 0).preferred.x; };
    EXPECT_EQ(at(500), 350);
    EXPECT_EQ(control->laid_out().lines.at(0).runs.at(0).r.x0, 75);
    EXPECT_EQ(at(400), 350);
    EXPECT_EQ(control->laid_out().lines.at(0).runs.at(0).r.x0, 75);  // not laid out again
    EXPECT_EQ(at(300), 300);
    EXPECT_EQ(control->laid_out().lines.at(0).runs.at(0).r.x0, 0);
}

TEST_F(html_control_threads, the_cursor_and_the_tool_tip_follow_the_document) {
    SKIP_WITHOUT_PINNED_FONTS();
    control->set_html("<html><body><div>x</div><div title=\"the tip\">second <a href=\"h\">line</a></div></body></html>");
    rect const link = control->link_rect(0);
    int cursor = 0;
    EXPECT_TRUE(control->cursor(&cursor, (link.x0 + link.x1) / 2, (link.y0 + link.y1) / 2));
    EXPECT_EQ(cursor, 3);
    // The point (1, 5) lies on the first line, which has neither a link nor a title.
    EXPECT_FALSE(control->cursor(&cursor, 1, 5));
    EXPECT_EQ(control->has_tool_tip(1, 5), nullptr);
    ASSERT_NE(control->has_tool_tip(5, 25), nullptr);
    // The size stays 400 by 300 and just the origin moves, so the anchor below differs from the
    // control's own coordinates by exactly 10 and 20.
    control->set_frame({10, 20, 410, 320});
    create_tool_tip_message m;
    m.x = 5;
    m.y = 25;
    ASSERT_TRUE(control->handle_message(message_create_tool_tip, &m));
    ASSERT_NE(m.created, nullptr);
    auto const& line = control->laid_out().lines.at(1);
    // 5 + 10: the anchor starts at the x of the pointer, while its top and bottom are those of the
    // whole line.
    EXPECT_EQ(m.anchor.x0, 15);
    EXPECT_EQ(m.anchor.y0, line.r.y0 + 20);
    EXPECT_EQ(m.anchor.y1, line.r.y1 + 20);
}

TEST_F(html_control_threads, a_data_image_is_there_at_once_and_the_root_background_fills_the_control) {
    control->set_html(std::string("<html><body><img src=\"data:image/png;base64,") + png_base64 + "\"></body></html>");
    control->request_images();
    // A data URL carries its bytes with it, so the image is decoded within request_images and
    // there is no read to wait for.
    EXPECT_FALSE(control->images_pending());
    EXPECT_EQ(control->size_constraints(400, 0).preferred, (vec2{2, 3}));
    recording_render_context context;
    control->draw(&context, {0, 0, 400, 300});
    ASSERT_FALSE(context.log.empty());
    // 4294967295 is 0xffffffff, opaque white. The fill covers the full frame although the content
    // measures just 2 by 3.
    EXPECT_EQ(context.log[0], "fill 4294967295 0 0 400 300");
    // The image is a texture fill: a colour of opaque white.
    EXPECT_NE(std::find(context.log.begin(), context.log.end(), "fill 4294967295 0 0 2 3"), context.log.end());
}

TEST_F(html_control_threads, bad_data_logs_and_counts_as_failed) {
    test_support::log_lines log;
    // The three sources fail at different points: the first is not valid base64, the second yields
    // bytes that are no image, and the third has a scheme that nothing serves.
    control->set_html("<html><body><img src=\"data:image/png;base64,*!\"><img src=\"data:,aGVsbG8=\">"
                      "<img src=\"gopher://x/y.png\"></body></html>");
    control->request_images();
    EXPECT_TRUE(log.has("base64 decode failed"));
    EXPECT_TRUE(log.has("decode image failed"));
    // No protocol serves the last one: it fails at once, and no read stays in flight.
    EXPECT_FALSE(control->images_pending());
    // Each failed image keeps a place 20 wide and 18 high, so three in a row take 60 by 18.
    EXPECT_EQ(control->size_constraints(400, 0).preferred, (vec2{60, 18}));
    recording_render_context context;
    // Drawing with nothing but failed images must get through as well; the log it makes is not
    // looked at.
    control->draw(&context, control->bounds());
}

TEST_F(html_control_threads, a_file_image_is_laid_out_again_when_read_and_a_fifo_fails_at_once) {
    held_protocol* protocol = new held_protocol;
    register_url_protocol(protocol);
    test_support::temporary_folder folder;
    // Opening a FIFO for reading blocks until someone writes to it, and nobody does here.
    std::string const fifo = folder.path() + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string const file = folder.path() + "/red.png";
    // The content does not matter, since the bytes of the image are handed to the callback below.
    std::ofstream(file) << "not read from disk here";
    int loaded = 0;
    control->on_images_loaded = [&] { ++loaded; };
    control->set_html("<html><body><img src=\"file://" + fifo + "\"><img src=\"file://" + file + "\"></body></html>");
    // Both images still have the 20 pixel placeholder, the failed one and the one being read. No
    // request_images call was needed to start the read.
    EXPECT_EQ(control->size_constraints(400, 0).preferred, (vec2{40, 18}));
    // Just the regular file reached the protocol; the FIFO was turned down before any read.
    ASSERT_EQ(protocol->held.size(), 1u);
    EXPECT_EQ(protocol->held[0].url, "file://" + file);
    EXPECT_EQ(protocol->held[0].max_size, 16777216u);
    EXPECT_TRUE(control->images_pending());

    // The padding is dropped so that the decoded size is worked out from the data characters
    // alone.
    std::string text = png_base64;
    while (text.back() == '=') text.pop_back();
    std::string png(base64_decoded_size(text.size()), '\0');
    ASSERT_TRUE(base64_decode(text.data(), text.size(), png.data(), true));
    // Plays the part of the I/O worker: hand the bytes over, then delete the callback. The images
    // are no longer pending as soon as on_requester returns.
    read_file_callback* done = protocol->held[0].callback;
    done->on_requester(substring(file), png.data(), png.size());
    delete done;
    EXPECT_FALSE(control->images_pending());
    EXPECT_EQ(loaded, 1);
    // The placeholder of the failed FIFO is still 20 wide and the image that was read is 2, which
    // makes 22.
    EXPECT_EQ(control->size_constraints(400, 0).preferred, (vec2{22, 18}));
    // Protocols are registered for the whole process, so the held one must not stay behind for
    // other tests.
    clear_url_protocols();
}

TEST_F(html_control_threads, body_text_is_proportional_without_falling_back) {
    SKIP_WITHOUT_PINNED_FONTS();
    test_support::log_lines log;
    control->set_html("<html><body><p>iiiiiiii</p><p>MMMMMMMM</p></body></html>");
    control->layout(400);
    auto const& lines = control->laid_out().lines;
    ASSERT_EQ(lines.size(), 2u);
    // In a monospace face eight narrow and eight wide letters would be equally long; here the
    // first line is less than half of the second.
    EXPECT_LT(lines[0].r.x1 * 2, lines[1].r.x1);
    EXPECT_TRUE(log.containing("Monospace").empty());
}

// The area places the content's frame; the position it set must read back
// as it was, or clamping against it jumps past the end to the top.
TEST_F(html_control_threads, in_a_scroll_area_its_position_reads_back_as_set_and_its_frame_moves_opposite) {
    SKIP_WITHOUT_PINNED_FONTS();
    // The fixture's own control leaves the window so that the scroll area can become its root.
    window.root = nullptr;
    SP<html_control> content(new html_control);
    content->set_stylesheet({"body { margin: 0 } p { margin: 0; height: 20px }", "", 0});
    std::string html = "<html><body>";
    for (int i = 0; i < 30; ++i) html += "<p>line</p>";
    content->set_html(html + "</body></html>");
    SP<scroll_area_control> area(new scroll_area_control(content.get(), content.get()));
    window.attach_root(area.get());
    area->set_frame({0, 0, 200, 100});
    area->layout_if_needed();
    // 30 paragraphs of 20 pixels make 600, less a viewport of at most 100 leaves 500 or more to
    // scroll.
    double const end = area->scroll_extent().y - area->viewport_size().y;
    EXPECT_GE(end, 500);
    for (double y : {50.0, 300.0, end}) {
        area->scroll_to({0, y}, false, true);
        EXPECT_EQ(area->scroll_position(true).y, y);
        // Scrolling down by y moves the content's frame up by y, so its top is the negative of the
        // position.
        EXPECT_EQ(content->frame().y0, -y);
    }
    area->scroll_to({0, end + 80}, false, true);
    EXPECT_EQ(area->scroll_position(true).y, end) << "clamped at the end";
    window.root = nullptr;
}

}  // namespace

TEST_F(html_control_threads, the_background_follows_the_document_the_sheet_and_the_modifier) {
    color_modifier lighter;
    // Sets the lightness to 0.8 whatever it was, so it gives a visible change on the dark colours
    // below.
    lighter.adjustments.push_back({color_adjustment::lightness, color(), 0.8f, color_adjustment::set});
    struct step {
        char const* html;
        char const* css;
        color_modifier const* modifier;
    };
    // Each step changes one thing from the one before.
    step const steps[] = {
        {"<html><body>a</body></html>", "html { background-color: #102030 }", nullptr},
        {"<html><body>a</body></html>", "html { background-color: #405060 }", nullptr},
        {"<html><body>a</body></html>", "html { background-color: #405060 }", &lighter},
        {"<html class='x'><body>a</body></html>", ".x { background-color: #802010 }", &lighter},
        {"<html class='x'><body>a</body></html>", ".x { background-color: #802010 }", nullptr},
        {"<html class='y'><body>a</body></html>", ".x { background-color: #802010 }", nullptr},
    };
    uint32_t before = 0;
    // One control goes through all the steps, and after each it must show what a fresh control
    // makes of that step alone; a colour kept from an earlier document, sheet or modifier would
    // differ.
    for (step const& s : steps) {
        SCOPED_TRACE(std::string(s.html) + s.css + (s.modifier ? " lighter" : ""));
        control->set_stylesheet({s.css, "", 0});
        control->set_html(s.html);
        // A default color_modifier takes the one from the step before away again.
        control->set_background_modifier(s.modifier ? *s.modifier : color_modifier());
        uint32_t shown = 0;
        ASSERT_TRUE(control->background_color(&shown));
        // A control made with this step alone.
        html_control fresh;
        fresh.set_stylesheet({s.css, "", 0});
        fresh.set_html(s.html);
        fresh.set_background_modifier(s.modifier ? *s.modifier : color_modifier());
        uint32_t expected = 0;
        ASSERT_TRUE(fresh.background_color(&expected));
        EXPECT_EQ(shown, expected);
        // If two steps in a row gave the same colour, a stale one would go unnoticed, so each step
        // has to change it.
        EXPECT_NE(shown, before);
        before = shown;
    }
}
