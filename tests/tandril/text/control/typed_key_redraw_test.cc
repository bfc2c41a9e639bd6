// A typed key's edit and caret move are compared with the shown text once,
// at the key's end: what that redraws must still cover every row that the
// two comparisons made one after the other (the edit's, then the move's)
// would redraw.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

struct shown_control {
    shown_control(std::u32string const& text, int64_t caret) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, {}));
        control->set_frame({0, 0, 400, 200});
        window.attach_root(control.get());
        commands.view->layout_extents();
        commands.view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        // The caret's moves give the row tracker the shown text to compare with.
        for (bool forward : {true, false}) {
            value args;
            value_map& object = args.set_object();
            object["by"] = value("characters");
            object["forward"] = value::make_bool(forward);
            control->run_command("move", args, nullptr);
        }
        window.invalidations.clear();
    }
    ~shown_control() {
        window.root = nullptr;
        control->set_window(nullptr);
    }

    // The rows redrawn, as the lowest and highest y; the whole control is
    // one rectangle of its height.
    std::pair<double, double> redrawn() const {
        double y0 = 1e9, y1 = -1e9;
        for (rect const& r : window.invalidations) {
            y0 = std::min(y0, r.y0);
            y1 = std::max(y1, r.y1);
        }
        return {y0, y1};
    }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    fake_window window;
};

std::u32string lines() {
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"int value_" + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U" = 1;\n";
    return text;
}

TEST(typed_key_redraw, one_comparison_at_the_key_end_covers_the_edit_and_the_caret_move) {
    struct {
        char const* what;
        int64_t caret;
        char32_t typed;
        bool band;
    } const cases[] = {
        {"inside a line", 5 * 17 + 6, U'x', true},
        {"at a line end", 6 * 17 - 1, U'z', true},
        {"an opening bracket", 3 * 17 + 4, U'(', true},
        {"a space in the indentation", 10 * 17, U' ', false},
    };
    for (auto const& c : cases) {
        shown_control typed(lines(), c.caret);
        input_event event;
        event.kind = input_event_kind::character;
        event.data.character.code_point = c.typed;
        ASSERT_TRUE(typed.control->on_input(event)) << c.what;

        // The same key as a plain command: its edit and caret move are
        // compared one after the other.
        shown_control stepwise(lines(), c.caret);
        value args;
        args.set_object()["characters"] = value(std::string(1, static_cast<char>(c.typed)));
        stepwise.control->run_command("insert", args, nullptr);

        ASSERT_EQ(typed.commands.text(), stepwise.commands.text()) << c.what;
        ASSERT_FALSE(stepwise.window.invalidations.empty()) << c.what;
        ASSERT_FALSE(typed.window.invalidations.empty()) << c.what;
        auto const [y0, y1] = typed.redrawn();
        auto const [step_y0, step_y1] = stepwise.redrawn();
        EXPECT_LE(y0, step_y0) << c.what;
        EXPECT_GE(y1, step_y1) << c.what;
        double const height = typed.control->bounds().y1 - typed.control->bounds().y0;
        EXPECT_EQ(y1 - y0 < height, c.band) << c.what << ": a band, or the whole control";
    }
}

}  // namespace
