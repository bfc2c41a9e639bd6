/*
 * Builds popups from small HTML texts and places them against a fake text control, checking when
 * they open, where they land and when they stay shut. The style comes from a callback over the
 * test's own string, and the body's left margin in it sets the content offset that moves the popup
 * left of the anchor point. A popup whose image is still being read accepts a placement and
 * carries it out when the read completes. An open popup sits in a shadow inside the host, and
 * close takes it out again.
 */
#include "html/popup/html_popup_window.h"
#include "html/popup/text_control_popup_shadow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/url_protocol.h"
#include "platform/interfaces/input_event.h"
#include "render/texture_loader.h"
#include "tests/html/popup/fake_popup_anchor.h"
#include "tests/support/pinned_fonts.h"
#include "ui/control/popup_placement.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

// Reads stay in flight until the test completes them.
class held_protocol : public url_protocol {
public:
    char const* scheme() override { return "res://"; }
    bool read(substring, string_buffer*, unsigned long, read_file_error*) override { return false; }
    // Only keeps the callback; the test calls it by hand and then deletes it.
    void read_async(substring, read_file_callback* callback, unsigned long) override { held.push_back(callback); }
    std::vector<read_file_callback*> held;
};

using popup_testing::fake_anchor;

// Both pointers are read whenever the popup asks for its style, so they must outlive it. The
// largest size is 300 x 200, and asked, when given, counts the requests.
SP<html_popup_window> popup(std::string const& html, std::string* css, int* asked = nullptr) {
    return SP<html_popup_window>(new html_popup_window(
        SP<html_control>(new html_control), html,
        [css, asked] {
            if (asked) ++*asked;
            return html_stylesheet{*css, "", 0};
        },
        nullptr, 300, 200));
}

TEST(html_popup_window_threads, it_is_held_back_while_an_image_reads_and_shown_when_read) {
    SKIP_WITHOUT_PINNED_FONTS();
    auto* protocol = new held_protocol;
    register_url_protocol(protocol);
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body>an image <img src=\"res://x.png\"></body></html>", &css);
    EXPECT_FALSE(p->ready());
    fake_anchor anchor;
    // True means the placement was accepted, not that the popup is showing: it has no parent until
    // the image is read.
    EXPECT_TRUE(p->place(anchor));
    EXPECT_FALSE(p->is_open());
    EXPECT_EQ(p->parent(), nullptr);
    // Stops the test here if no read was started, since the next lines index the first one.
    ASSERT_EQ(protocol->held.size(), 1u);
    // The read ends with no data, and that is enough to make the popup ready and run the held
    // placement inside this call.
    protocol->held[0]->on_requester("res://x.png", nullptr, 0);
    delete protocol->held[0];
    EXPECT_TRUE(p->ready());
    EXPECT_TRUE(p->is_open());
    EXPECT_EQ(p->shadow()->parent(), anchor.root.get());
    EXPECT_EQ(p->placed_rect().y0, 75) << "placed below the line as soon as it is read";
    p->close();
    // The protocol table outlives the test, so it is emptied for the tests that follow.
    clear_url_protocols();
}

TEST(html_popup_window_threads, the_content_offset_follows_the_body_s_margin) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 0 0 7px }";
    auto with_body = popup("<html><body>text</body></html>", &css);
    // The left margin less one: 7 gives 6.
    EXPECT_EQ(with_body->content_offset(), 6);
    EXPECT_TRUE(with_body->ready());
    auto without = popup("<html><head></head></html>", &css);
    // With no body there is no margin to count, so 0 less one remains.
    EXPECT_EQ(without->content_offset(), -1);
}

TEST(html_popup_window_threads, an_unchanged_style_answers_false_and_a_new_one_refits) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    int asked = 0;
    auto p = popup("<html><body>text</body></html>", &css, &asked);
    auto const* document = p->content()->document();
    EXPECT_FALSE(p->refresh_style());
    // The same document object shows that the unchanged style caused no new parse.
    EXPECT_EQ(p->content()->document(), document);
    css = "body { margin: 0 0 0 3px }";
    EXPECT_TRUE(p->refresh_style());
    EXPECT_NE(p->content()->document(), document);
    EXPECT_EQ(p->content_offset(), 2);
    // Once while the popup was built and once for each of the two refreshes, the unchanged one
    // included.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(p->on_hover_rest(1, 1));
}

TEST(html_popup_window_threads, its_width_stays_within_the_largest_size) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body><img style=\"width: 500px; height: 20px\"></body></html>", &css);
    EXPECT_EQ(p->scroll_area()->max_size, (vec2{300, 200}));
    // The image alone is 500 wide and 800 is offered, so only the largest size can hold the answer
    // to 300.
    EXPECT_LE(p->size_constraints(800, 0).preferred.x, 300);
}

}  // namespace

namespace {

TEST(html_popup_window_threads, it_opens_below_its_line_with_the_body_s_text_at_the_anchor) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 0 0 7px }";
    auto p = popup("<html><body>text</body></html>", &css);
    fake_anchor anchor;
    SP<control> other(new control);
    anchor.root->add_child(other.get());
    ASSERT_TRUE(p->place(anchor));
    EXPECT_TRUE(p->is_open());
    EXPECT_EQ(p->shadow()->parent(), anchor.root.get());
    EXPECT_EQ(anchor.root->first_child(), static_cast<control*>(p->shadow())) << "in front of the host's other children";
    vec2 const size = p->size_constraints(400, 300).preferred;
    // The body's margin less one to the left of the point; the line's height
    // floored.
    EXPECT_EQ(p->placed_rect(), (rect{94, 75, 94 + size.x, 75 + size.y}));
    // Below was tried first and there was room, so nothing flipped.
    EXPECT_EQ(p->placement(), popup_below_right);
    p->close();
    EXPECT_FALSE(p->is_open());
    EXPECT_EQ(p->parent(), nullptr);
}

TEST(html_popup_window_threads, at_the_bottom_it_flips_above_and_then_tries_above_first) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body><div style=\"height: 100px\">tall</div></body></html>", &css);
    fake_anchor anchor;
    // Below, the popup would start at 265 and have 35 of the host's 300 pixels, too few for
    // content 100 high; above there are 250.
    anchor.line.top = 250;
    ASSERT_TRUE(p->place(anchor));
    double const height = p->placed_rect().y1 - p->placed_rect().y0;
    EXPECT_EQ(p->placement(), popup_above_right);
    // Above the line the popup's bottom edge meets the line's top, so the line's height plays no
    // part.
    EXPECT_EQ(p->placed_rect().y1, 250);
    EXPECT_GE(height, 100);
    anchor.line.top = 120;  // room both ways now
    ASSERT_TRUE(p->place(anchor));
    // Below would start at 135 and leave 165 pixels, yet the side used last is tried first and
    // still fits.
    EXPECT_EQ(p->placement(), popup_above_right);
    EXPECT_EQ(p->placed_rect().y1, 120);
    p->close();
    fake_anchor fresh;
    fresh.line.top = 120;
    // The remembered side belongs to the popup, not to the anchor or the host: the same content at
    // the same line goes below here.
    auto q = popup("<html><body><div style=\"height: 100px\">tall</div></body></html>", &css);
    ASSERT_TRUE(q->place(fresh));
    EXPECT_EQ(q->placement(), popup_below_right) << "a new popup tries below first";
    q->close();
}

TEST(html_popup_window_threads, it_does_not_open_without_a_host_or_with_its_anchor_out_of_sight) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body>text</body></html>", &css);
    struct {
        char const* what;
        bool with_host;
        bool in_range;
        rect visible;
        bool opens;
    } const cases[] = {
        {"no window", false, true, {0, 0, 400, 300}, false},
        {"scrolled out sideways", true, false, {0, 0, 400, 300}, false},
        {"the line below the visible text", true, true, {0, 0, 400, 59}, false},
        {"the line starting one pixel past the visible bottom", true, true, {0, 0, 400, 60}, true},
        {"the line above the visible text", true, true, {0, 76, 400, 300}, false},
        // The body's margin of 0 puts the anchor at 101.
        {"the point left of the visible text", true, true, {102, 0, 400, 300}, false},
    };
    // One popup serves all the cases, so it is closed before each anchor goes out of scope, and a
    // case that opens leaves nothing for the next.
    for (auto const& c : cases) {
        fake_anchor anchor;
        anchor.with_host = c.with_host;
        anchor.in_range = c.in_range;
        // The line covers 60 to 75 with its height floored. A visible bottom of 59 or a visible
        // top of 76 misses it, while a bottom of exactly 60 still counts as touching.
        anchor.line.visible = c.visible;
        EXPECT_EQ(p->place(anchor), c.opens) << c.what;
        EXPECT_EQ(p->is_open(), c.opens) << c.what;
        // The shadow exists only while the popup is open, so a refused placement must not leave
        // one behind.
        EXPECT_EQ(p->shadow() != nullptr, c.opens) << c.what;
        p->close();
    }
}

}  // namespace

namespace {

TEST(html_popup_window_threads, wheel_turns_stop_at_the_popup_and_other_input_goes_on) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body>text</body></html>", &css);
    input_event wheel{};
    wheel.kind = scroll;
    // True ends the event here, so that a turn over the popup does not go on to what lies behind
    // it.
    EXPECT_TRUE(p->on_input(wheel));
    input_event move{};
    move.kind = mouse_move;
    EXPECT_FALSE(p->on_input(move));
}

}  // namespace
