// Mousemap files read into a pointer table, and the parsed table driven by
// event sequences through the matcher.

#include <gtest/gtest.h>

#include <string>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "ui/bindings/pointer_binding_matcher.h"

namespace {

using test_support::json;

// Parses JSON mousemaps into a pointer_binding_table and checks the stored fields as well as what
// the matcher makes of them. The first test inspects the table and the log after parsing; the
// second hands a parsed table to one matcher and compares the command text that follows from a
// sequence of events. Button events sit at (4, 6) and are handled at scale 2.0, which is why the
// expected texts show 2.0 and 3.0. A click count of 0 stands for the release, a higher one for a
// press.
input_event press(int number, uint8_t clicks, uint32_t modifiers = 0) {
    input_event e{};
    e.kind = mouse_button;
    e.data.mouse_button.x = 4;
    e.data.mouse_button.y = 6;
    e.data.mouse_button.button = number;
    e.data.mouse_button.clicks = clicks;
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

// A positive dy counts towards scroll_down and a negative one towards scroll_up. Position and dx
// stay zero from the value initialisation.
input_event scrolled(double dy) {
    input_event e{};
    e.kind = scroll;
    e.data.scroll.dy = dy;
    return e;
}

std::string run(pointer_binding_matcher* matcher, input_event const& e) {
    auto const r = matcher->handle_event(e, 2.0);
    // The null check comes first because a std::string must not be built from a null pointer. A
    // dash marks an event that ran nothing.
    return r.command ? std::string(r.command) + " x" + std::to_string(r.repeat) : "-";
}

TEST(parse_pointer_bindings, members_and_what_fails) {
    test_support::log_lines logs;
    pointer_binding_table table;
    // This earlier entry shows that parsing replaces the contents: it is not among the four
    // bindings counted below.
    table.bindings.push_back({});
    parse_pointer_bindings(&table, json(R"([
        {"button": "button1", "count": 2.9, "press_command": "select_word", "press_args": {"a": 1}},
        {"button": "button16", "modifiers": ["ctrl", "control", "shift", "option", "command", "altgr", "button5"],
         "command": "all"},
        {"button": "scroll_left", "command": "", "press_command": "p", "args": {"ignored": true}},
        {"button": "button3", "command": "c", "args": null, "context": {"key": "k"}},
        {"button": "Button1", "command": "x"},
        {"button": "button17", "command": "x"},
        {"button": "button01", "command": "x"},
        {"button": "button1", "modifiers": ["Ctrl"], "command": "x"},
        {"button": "button1", "modifiers": [1], "command": "x"},
        {"button": "button1", "context": [{"key": "k", "operator": "near"}]},
        {"button": "button1", "context": [{"operand": 1}]},
        {"command": "x"},
        "button1"
    ])"));
    // Thirteen entries go in, four are kept and nine are logged. A bad entry is dropped alone, and
    // the kept ones stay in file order.
    ASSERT_EQ(table.bindings.size(), 4u);
    pointer_binding const& first = table.bindings[0];
    EXPECT_EQ(first.button, 1);
    // 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.press_command, "select_word {\"a\": 1}");
    EXPECT_EQ(first.release_command, "");
    pointer_binding const& second = table.bindings[1];
    EXPECT_EQ(second.button, 16);
    using namespace key_modifier;
    // ctrl and control set the same bit, option gives alt and command gives super. button5 becomes
    // 16, which is 1 shifted left by four.
    EXPECT_EQ(second.modifiers, ctrl | shift | alt | super | altgr | 16u);
    EXPECT_EQ(table.bindings[2].button, scroll_left_button);
    // An empty command drops its args too, so no bare argument object is stored.
    EXPECT_EQ(table.bindings[2].release_command, "");
    EXPECT_EQ(table.bindings[2].press_command, "p");
    // A null args is still written after the name.
    EXPECT_EQ(table.bindings[3].release_command, "c null");
    // The context here is an object, which is logged, yet the binding stays and has no conditions.
    EXPECT_TRUE(table.bindings[3].contexts.empty());
    EXPECT_EQ(logs.containing("Unable to parse binding ").size(), 9u);
    EXPECT_TRUE(logs.has("Unable to parse binding {\"button\": \"Button1\", \"command\": \"x\"}"));
    EXPECT_TRUE(logs.has("context must be an array"));
    // Any value other than an array leaves the table as it was.
    parse_pointer_bindings(&table, json("{}"));
    EXPECT_EQ(table.bindings.size(), 4u);
    // An empty array is still an array, so it clears the four bindings.
    parse_pointer_bindings(&table, json("[]"));
    EXPECT_TRUE(table.bindings.empty());
}

TEST(parse_pointer_bindings, event_sequences_through_a_parsed_table) {
    pointer_binding_table table;
    parse_pointer_bindings(&table, json(R"([
        {"button": "button1", "press_command": "one"},
        {"button": "button1", "count": 2, "press_command": "two"},
        {"button": "button1", "count": 3, "command": "three_up"},
        {"button": "button1", "modifiers": ["button2"], "press_command": "chord"},
        {"button": "button3", "command": "middle", "args": {"event": "old", "k": 1}},
        {"button": "scroll_down", "command": "down", "args": {"event": "kept"}},
        {"button": "scroll_up", "command": "up"}
    ])"));
    // One matcher takes all the steps, so the remembered press and the scroll remainder pass from
    // row to row. Moving or removing a row can change what later rows give.
    pointer_binding_matcher m;
    m.set_table(&table);
    struct step {
        input_event event;
        char const* produced;
    };
    step const steps[] = {
        {press(1, 1), "one {\"event\": {\"button\": 1, \"x\": 2.0, \"y\": 3.0}} x1"},
        {press(1, 0), "-"},
        {press(1, 2), "two {\"event\": {\"button\": 1, \"x\": 2.0, \"y\": 3.0}} x1"},
        {press(1, 0), "-"},
        // The triple click's binding has no press command, so its press runs nothing.
        {press(1, 3), "-"},
        {press(1, 0), "three_up {\"event\": {\"button\": 1, \"x\": 2.0, \"y\": 3.0}} x1"},
        // A quadruple click is looked up as a single one.
        {press(1, 4), "one {\"event\": {\"button\": 1, \"x\": 2.0, \"y\": 3.0}} x1"},
        {press(1, 1, 2), "chord {\"event\": {\"button\": 1, \"x\": 2.0, \"y\": 3.0}} x1"},
        // Button 1 pressed, button 3 released: nothing; then button 3 afresh.
        {press(1, 1, 4), "-"},
        {press(3, 0), "-"},
        {press(3, 1), "-"},
        {press(3, 0), "middle {\"event\": {\"button\": 3, \"x\": 2.0, \"y\": 3.0}, \"k\": 1} x1"},
        // Scroll steps use the stored command as it is.
        {scrolled(0.4), "-"},
        {scrolled(0.4), "-"},
        {scrolled(0.4), "down {\"event\": \"kept\"} x1"},
        {scrolled(-2.5), "up x2"},
        // A button event drops the remaining half step.
        {scrolled(-0.7), "-"},
        {press(3, 1), "-"},
        {scrolled(-0.7), "-"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(run(&m, steps[i].event), steps[i].produced) << "step " << i;
}

}  // namespace
