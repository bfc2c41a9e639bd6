// The find state and the find clipboard: what a pattern change writes (the
// text as the user gave it), one read at a time becoming the pattern without
// being written back, the regex escape of a read that is the selected
// text, a read answered after the state went, and this desktop refusing
// the read.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/find/find_state.h"
#include "core/utf_conversions.h"
#include "platform/clipboard.h"
#include "tests/app/find/find_rig.h"

namespace {

using namespace find_testing;

// A desktop with a find clipboard. Reads wait until the test answers them.
class find_buffer_backend final : public clipboard_backend {
public:
    find_buffer_backend() { install_clipboard_backend(this); }
    ~find_buffer_backend() override { install_clipboard_backend(nullptr); }
    find_buffer_backend(find_buffer_backend const&) = delete;
    find_buffer_backend& operator=(find_buffer_backend const&) = delete;

    void set_text(px_clipboard_kind kind, substring text, substring, substring, substring) override {
        if (kind != px_find_buffer) return;
        written.push_back(text.str());
        held = text.str();
    }
    bool request_text(px_clipboard_kind kind, substring, clipboard_text_callback&& done) override {
        if (kind != px_find_buffer) return false;
        waiting.push_back(std::move(done));
        return true;
    }
    void answer() {
        std::vector<clipboard_text_callback> now = std::move(waiting);
        waiting.clear();
        for (clipboard_text_callback& done : now) std::move(done)(held, std::string());
    }

    std::string held;
    std::vector<std::string> written;
    std::vector<clipboard_text_callback> waiting;
};

TEST(FindClipboard, a_pattern_change_writes_the_text_the_user_gave) {
    find_buffer_backend desktop;
    find_rig rig(U"a.b and a.b");
    rig.state->pattern.set(U"plain", false);
    EXPECT_EQ(desktop.written, (std::vector<std::string>{"plain"}));

    // The selected text taken as a regex pattern is escaped in the state,
    // and the clipboard gets it as it stands in the text.
    rig.state->attach(rig.control.get(), true);
    rig.state->options[find_options::regex].set(true, false);
    rig.select({{0, 3}});
    rig.state->set_pattern_text(U"a.b", false);
    EXPECT_EQ(rig.state->pattern.current(), U"a\\.b");
    EXPECT_EQ(desktop.written.back(), "a.b");
    EXPECT_TRUE(rig.state->unescaped_pattern.empty());

    size_t const before = desktop.written.size();
    rig.global->set("use_find_clipboard", value::make_bool(false));
    rig.view().get_settings()->set("use_find_clipboard", value::make_bool(false));
    rig.state->pattern.set(U"kept here", false);
    EXPECT_EQ(desktop.written.size(), before);
}

TEST(FindClipboard, one_read_at_a_time_becomes_the_pattern_and_is_not_written_back) {
    struct read_case {
        char const* held;
        bool regex;
        std::u32string pattern;  // after the read
    };
    // The text "a.b" is selected in every case.
    read_case const cases[] = {
        {"needle", false, U"needle"},
        {"a.b", false, U"a.b"},
        {"a.b", true, U"a\\.b"},
        {"x.y", true, U"x.y"},
        {"", false, U""},
    };
    for (read_case const& c : cases) {
        SCOPED_TRACE(c.held);
        find_buffer_backend desktop;
        find_rig rig(U"a.b here");
        rig.state->attach(rig.control.get(), true);
        rig.state->options[find_options::regex].set(c.regex, false);
        rig.select({{0, 3}});
        rig.state->pattern.set(U"before", false);
        desktop.written.clear();
        desktop.held = c.held;

        rig.state->fetch_find_clipboard();
        EXPECT_TRUE(rig.state->clipboard_fetch_pending());
        rig.state->fetch_find_clipboard();
        EXPECT_EQ(desktop.waiting.size(), 1u) << "a second read waits for the first";
        desktop.answer();
        EXPECT_FALSE(rig.state->clipboard_fetch_pending());
        EXPECT_EQ(rig.state->pattern.current(), c.pattern);
        EXPECT_TRUE(desktop.written.empty());
        // The next read starts again.
        rig.state->fetch_find_clipboard();
        EXPECT_EQ(desktop.waiting.size(), 1u);
        desktop.answer();
    }
}

TEST(FindClipboard, a_read_answered_after_the_state_went_changes_nothing) {
    find_buffer_backend desktop;
    desktop.held = "late";
    {
        find_rig rig(U"text");
        rig.state->fetch_find_clipboard();
        ASSERT_EQ(desktop.waiting.size(), 1u);
    }
    desktop.answer();
    EXPECT_TRUE(desktop.waiting.empty());
}

TEST(FindClipboard, this_desktop_refuses_the_read_and_drops_the_write) {
    find_rig rig(U"text");
    rig.state->pattern.set(U"typed", false);
    rig.state->fetch_find_clipboard();
    EXPECT_FALSE(rig.state->clipboard_fetch_pending());
    EXPECT_EQ(rig.state->pattern.current(), U"typed");
}

}  // namespace
