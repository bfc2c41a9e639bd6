// Drops reaching the control tree through the drag enabler: a drop that
// arrives with no motion before it (as from some desktops) finds its
// target by the payload's own types, and one over no taker is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interfaces/drag_drop_data.h"
#include "tests/platform/window/display/window_test_rig.h"

namespace {

using namespace window_tests;

// A payload offering two types is dropped on a window directly, and the control that understands
// one of them must take it. The window asks controls which offered type they choose, then enters
// the chosen control, and the drop handler reads the text back from the payload. The payload
// answers for a single type, so both sides must agree on its exact name. The operation the control
// writes into the message is what the caller gets back, and 0 means nobody took the drop.
class text_drop : public px_drag_drop_data {
public:
    vec2 hot_spot() const override { return {}; }
    vec2 image_size() const override { return {}; }
    void draw_image(px_render_context*, double, double, double, double) const override {}
    // The type nobody here understands comes first, so a target that blindly took the first offer
    // would read no text.
    std::vector<substring> targets() const override { return {"text/x-other", "text/plain;charset=utf-8"}; }
    int actions() const override { return px_drag_copy | px_drag_move; }
    // Appends to the caller's string and leaves it untouched when the type is another one.
    bool get_text(substring type, std::string* text) const override {
        if (type != substring("text/plain;charset=utf-8")) return false;
        text->append("dropped words");
        return true;
    }
    bool get_data(substring, uint64_t*) const override { return false; }
    void delete_data(substring) override {}
};

// Takes UTF-8 text: chooses it among the offered types, accepts a copy and
// reads the text on the drop.
class text_taker : public probe_control {
public:
    using probe_control::probe_control;
    bool handle_message(int type, void* message) override {
        switch (type) {
        case message_drop_data_type: {
            auto* choose = static_cast<drop_data_type_message*>(message);
            for (substring const& offered : *choose->offered)
                if (offered == substring("text/plain;charset=utf-8")) choose->chosen = offered;
            // An empty choice means this control is no target for the payload.
            return !choose->chosen.empty();
        }
        case message_drag_enter: log->add(name + " drag enter"); return true;
        // Every position over the control accepts a copy, though the payload allows a move as
        // well.
        case message_drag_over: static_cast<drag_message*>(message)->operation = px_drag_copy; return true;
        case message_drag_leave: log->add(name + " drag leave"); return true;
        case message_drop: {
            auto* drop = static_cast<drop_message*>(message);
            std::string text;
            drop->data->get_text("text/plain;charset=utf-8", &text);
            log->add(name + " drop " + text);
            // Overwrites whatever operation the message carried; the test expects this value back
            // from the window.
            drop->operation = px_drag_copy;
            return true;
        }
        default: return probe_control::handle_message(type, message);
        }
    }
};

struct window_drop_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
    }
    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
    SP<probe_control> root{new probe_control("root", &log)};
};

TEST_F(window_drop_threads, a_drop_without_motion_finds_its_target_by_the_payloads_types) {
    SP<text_taker> taker(new text_taker("taker", &log));
    root->add_child(taker.get());
    taker->set_frame({10, 10, 110, 90});
    made_window w(&factory, root.get(), "Drop");
    ASSERT_NE(w.impl, nullptr);
    // The window is never shown here, so the layout is run by hand before positions are looked up.
    w.impl->layout();
    text_drop payload;
    // The point 50, 50 lies inside the taker's frame, which runs from 10, 10 to 110, 90. The enter
    // line must appear although no motion was sent.
    EXPECT_EQ(w.impl->drop(payload, 50, 50), px_drag_copy);
    EXPECT_EQ(log.count("taker drag enter"), 1);
    EXPECT_EQ(log.count("taker drop dropped words"), 1);
    // Outside the taker nothing accepts the drop.
    log.lines.clear();
    // The point 200, 150 lies past the frame's right and bottom edges; only the root is there, and
    // it chooses no type.
    EXPECT_EQ(w.impl->drop(payload, 200, 150), 0);
    EXPECT_TRUE(log.starting("taker drop").empty());
}

}  // namespace
