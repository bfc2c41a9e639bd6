// Text dropped onto the control: the type it picks, the drop caret while a
// drag hovers, and the dropped text inserted and exactly selected, never
// onto the selection itself; large, malformed or misplaced drops.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/interfaces/drag_drop_data.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

// Drives a text control's drag and drop entry points directly, with no platform drag behind them.
// text_payload supplies one fixed string or refuses to, and drop_rig joins the control to a view
// on ten letters and to a fake window. The drop tests pick a point, mostly with the rig's at(),
// call on_drop there, and read the outcome back from the buffer, the selection and the open-edit
// state. An accepted drop is expected to answer 3 and a refused one 0.
struct text_payload : px_drag_drop_data {
    explicit text_payload(std::string text, bool has_text = true) : text(std::move(text)), has_text(has_text) {}
    vec2 hot_spot() const override { return {}; }
    vec2 image_size() const override { return {}; }
    void draw_image(px_render_context*, double, double, double, double) const override {}
    std::vector<substring> targets() const override { return {"text/plain"}; }
    int actions() const override { return 3; }
    // The requested type is ignored and the text is appended, so whatever out already holds stays
    // in front. With has_text false nothing is written and the answer is false, which is how a
    // drag without text is played.
    bool get_text(substring, std::string* out) const override {
        if (has_text) out->append(text);
        return has_text;
    }
    bool get_data(substring, uint64_t*) const override { return false; }
    void delete_data(substring) override {}
    std::string text;
    bool has_text;
};

struct drop_rig {
    drop_rig() : commands(U"abcdefghij") {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        window.attach_root(control.get());
    }
    // Members are destroyed in reverse order, so window goes before control. Both links are cut
    // here so that neither side keeps a pointer to the other while they go.
    ~drop_rig() {
        window.root = nullptr;
        control->set_window(nullptr);
    }
    // Turns a text position into a point on the control. Layout coordinates start at the text, so
    // the left edge is added, and the extra 1 and 2 put the point inside the character's cell and
    // not on its border.
    vec2 at(int64_t p) const {
        vec2 const layout = commands.view->text_to_layout(p);
        return {layout.x + control->text_left_edge() + 1, layout.y + 2};
    }
    std::vector<SelectionRegion> selection() const {
        auto const& s = commands.view->selection();
        return {s.begin(), s.end()};
    }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    fake_window window;
};

TEST(text_control_drop, it_prefers_utf8_plain_text_then_any_plain_text) {
    drop_rig rig;
    // The preferred type is listed last, so taking the first plain text type in the list would
    // fail here.
    EXPECT_EQ(rig.control->drop_data_type({"text/html", "text/plain", "text/plain;charset=utf-8"}, 1, 0, 0).str(),
              "text/plain;charset=utf-8");
    EXPECT_EQ(rig.control->drop_data_type({"image/png", "text/plain;charset=latin1"}, 1, 0, 0).str(),
              "text/plain;charset=latin1");
    EXPECT_TRUE(rig.control->drop_data_type({"image/png"}, 1, 0, 0).empty());
}

TEST(text_control_drop, dropped_text_is_inserted_at_the_point_and_exactly_selected) {
    drop_rig rig;
    vec2 const p = rig.at(4);
    EXPECT_EQ(rig.control->on_drag_enter({"text/plain"}, 2, p.x, p.y), 2);
    rig.control->update_carets();
    ASSERT_EQ(rig.control->caret_entries().size(), 1u);
    // Five characters in six bytes, as the last one takes two. Dropped at 4, the selection must
    // end at 4 + 5 = 9; counting bytes would give 10.
    text_payload payload("X\tY\n\xc3\xa9");
    EXPECT_EQ(rig.control->on_drop(&payload, p.x, p.y), 3);
    // The literal is split after \xa9 because the e and f that follow are hex digits and would be
    // read as part of the escape.
    EXPECT_EQ(rig.commands.text(), "abcdX\tY\n\xc3\xa9" "efghij");
    ASSERT_EQ(rig.selection().size(), 1u);
    EXPECT_EQ(rig.selection()[0].a, 4);
    EXPECT_EQ(rig.selection()[0].b, 9);
    // One undo step takes it back.
    rig.commands.buffer->undo(rig.commands.view.get());
    EXPECT_EQ(rig.commands.text(), "abcdefghij");
}

TEST(text_control_drop, drops_onto_the_selection_or_without_text_are_refused) {
    drop_rig rig;
    // Position 4 lies inside 2 to 6 and position 8 outside it, so the two refusals at 8 must come
    // from the missing text and the read-only buffer.
    rig.commands.view->edit_selection() = SelectionSet(SelectionRegion(2, 6));
    text_payload payload("X");
    vec2 const inside = rig.at(4);
    EXPECT_EQ(rig.control->on_drop(&payload, inside.x, inside.y), 0);
    text_payload empty("", false);
    vec2 const outside = rig.at(8);
    EXPECT_EQ(rig.control->on_drop(&empty, outside.x, outside.y), 0);
    rig.commands.buffer->read_only = true;
    EXPECT_EQ(rig.control->on_drop(&payload, outside.x, outside.y), 0);
    EXPECT_EQ(rig.commands.text(), "abcdefghij");
}

TEST(text_control_drop, fifty_megabytes_malformed_utf8_and_points_off_the_text_leave_no_edit_open) {
    drop_rig rig;
    std::string big;
    // Each line is 80 bytes, so the loop ends at exactly 52,428,800 bytes, or 655,360 lines. The
    // text is plain ASCII, which lets bytes be compared with characters below.
    for (std::string const line = std::string(79, 'x') + "\n"; big.size() < (50u << 20);) big += line;
    text_payload large(big);
    vec2 const end = rig.at(10);
    EXPECT_EQ(rig.control->on_drop(&large, end.x, end.y), 3);
    EXPECT_EQ(rig.commands.buffer->size(), static_cast<int64_t>(10 + big.size()));
    EXPECT_FALSE(rig.commands.buffer->edit_open());
    ASSERT_EQ(rig.selection().size(), 1u);
    EXPECT_EQ(rig.selection()[0].b - rig.selection()[0].a, static_cast<int64_t>(big.size()));
    rig.commands.buffer->undo(rig.commands.view.get());
    ASSERT_EQ(rig.commands.text(), "abcdefghij");

    // Bytes that are not UTF-8 arrive as something, at a point off the text.
    text_payload broken("a\xff\xfe" "b");
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every ordered comparison and 1e300 fits no 64-bit integer, so both strain the
    // mapping from point to text. The answer of on_drop is left open; what must hold is that no
    // edit stays open and the selection lies within the text. The second point meets whatever the
    // first drop left.
    for (vec2 p : {vec2{nan, nan}, vec2{-1e300, 1e300}}) {
        rig.control->on_drag_enter({"text/plain"}, 2, p.x, p.y);
        rig.control->update_carets();
        rig.control->on_drop(&broken, p.x, p.y);
        EXPECT_FALSE(rig.commands.buffer->edit_open());
        int64_t const size = rig.commands.buffer->size();
        for (SelectionRegion const& r : rig.selection()) EXPECT_TRUE(r.a >= 0 && r.b >= r.a && r.b <= size);
    }
}

}  // namespace
