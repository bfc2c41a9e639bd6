#include "html/popup/html_popup_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/url_protocol.h"
#include "render/texture_loader.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

// Reads stay in flight until the test completes them.
class held_protocol : public url_protocol {
public:
    char const* scheme() override { return "res://"; }
    bool read(substring, string_buffer*, unsigned long, read_file_error*) override { return false; }
    void read_async(substring, read_file_callback* callback, unsigned long) override { held.push_back(callback); }
    std::vector<read_file_callback*> held;
};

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
    p->show();
    EXPECT_FALSE(p->shown());
    ASSERT_EQ(protocol->held.size(), 1u);
    protocol->held[0]->on_requester("res://x.png", nullptr, 0);
    delete protocol->held[0];
    EXPECT_TRUE(p->ready());
    EXPECT_TRUE(p->shown());
    clear_url_protocols();
}

TEST(html_popup_window_threads, the_content_offset_follows_the_body_s_margin) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 0 0 7px }";
    auto with_body = popup("<html><body>text</body></html>", &css);
    EXPECT_EQ(with_body->content_offset(), 6);
    EXPECT_TRUE(with_body->ready());
    auto without = popup("<html><head></head></html>", &css);
    EXPECT_EQ(without->content_offset(), -1);
}

TEST(html_popup_window_threads, an_unchanged_style_answers_false_and_a_new_one_refits) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    int asked = 0;
    auto p = popup("<html><body>text</body></html>", &css, &asked);
    auto const* document = p->content()->document();
    EXPECT_FALSE(p->refresh_style());
    EXPECT_EQ(p->content()->document(), document);
    css = "body { margin: 0 0 0 3px }";
    EXPECT_TRUE(p->refresh_style());
    EXPECT_NE(p->content()->document(), document);
    EXPECT_EQ(p->content_offset(), 2);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(p->on_hover_rest(1, 1));
}

TEST(html_popup_window_threads, its_width_stays_within_the_largest_size) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto p = popup("<html><body><img style=\"width: 500px; height: 20px\"></body></html>", &css);
    EXPECT_EQ(p->scroll_area()->max_size, (vec2{300, 200}));
    EXPECT_LE(p->size_constraints(800, 0).preferred.x, 300);
}

}  // namespace
