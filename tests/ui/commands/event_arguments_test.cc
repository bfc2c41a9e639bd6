/*
 * Checks how an input event is put into command arguments and read out again: modifier keys as an
 * object of true flags, positions as numbers with the UI scale divided out, and whole events added
 * to a command string or to the items of a menu. Positions depend on a global scale, so the tests
 * that care set it through a guard that restores the old one. The two functions that add whole
 * events are compared with Python models. They differ in one rule: a command string keeps an event
 * it already has, while a menu item gets it replaced.
 */
#include "ui/commands/event_arguments.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "platform/interfaces/key_codes.h"
#include "render/ui_scale.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

using test_support::json;
using test_support::compact;

// Sets the UI scale for one test and puts the earlier one back.
struct scoped_ui_scale {
    // set_ui_scale returns the scale it replaces, so this one call both sets the new scale and
    // saves the old one for the destructor.
    explicit scoped_ui_scale(double scale) : previous(set_ui_scale(scale)) {}
    ~scoped_ui_scale() { set_ui_scale(previous); }
    double previous;
};

// The expected names are listed in alphabetical order, the order in which the loop below meets the
// members. Ctrl is the one flag that yields two names, so all five flags together give six.
TEST(add_modifier_keys, one_member_per_flag_and_two_for_ctrl) {
    using namespace key_modifier;
    struct {
        uint32_t modifiers;
        std::vector<std::string> keys;
    } const cases[] = {
        {0, {}},
        {shift, {"shift"}},
        {ctrl, {"ctrl", "primary"}},
        {alt, {"alt"}},
        {super, {"super"}},
        {altgr, {"altgr"}},
        {shift | ctrl | alt | super | altgr, {"alt", "altgr", "ctrl", "primary", "shift", "super"}},
        // Held buttons and unknown bits name no key.
        {button3 | button2 | button4 | button5 | 0x1 | 0x400, {}},
        {shift | button3, {"shift"}},
    };
    for (auto const& c : cases) {
        // The stale member shows that an earlier modifier_keys object is replaced and not merged
        // into, and "keep" that the other members survive. With no flag set the object must still
        // be there, but empty.
        value target = json(R"({"modifier_keys": {"stale": true}, "keep": 1})");
        add_modifier_keys(&target, c.modifiers);
        value const* keys;
        ASSERT_TRUE(target.get_object_member("modifier_keys", &keys)) << c.modifiers;
        std::vector<std::string> names;
        for (auto const& [key, flag] : keys->as_object()) {
            names.push_back(key);
            EXPECT_TRUE(flag.kind() == vkBOOL && flag.as_bool()) << key;
        }
        EXPECT_EQ(names, c.keys) << std::hex << c.modifiers;
        EXPECT_TRUE(target.has_member("keep"));
    }
}

// Both functions that write into a target are run on the same value, and neither may turn it into
// an object.
TEST(add_modifier_keys, a_value_that_is_not_an_object_is_left_alone) {
    for (char const* text : {"null", "[1]", "\"shift\"", "3"}) {
        value target = json(text);
        add_modifier_keys(&target, key_modifier::shift);
        add_event_position(&target, 4, 6);
        EXPECT_TRUE(target == json(text)) << text;
    }
}

// Storing divides by the scale and reading multiplies by it. At scale 1.5 the position -3, 7.5 is
// stored as -2, 5 and comes back as -3, 7.5.
TEST(event_position, positions_are_stored_unscaled_and_read_back_in_pixels) {
    struct {
        double scale, x, y;
    } const cases[] = {{1, 10, 20}, {2, 10, 21}, {1.5, -3, 7.5}, {1.25, 0, 1e6}};
    for (auto const& c : cases) {
        scoped_ui_scale scale(c.scale);
        value event;
        event.set_object();
        add_event_position(&event, c.x, c.y);
        value const* member;
        ASSERT_TRUE(event.find_member("x", &member));
        // The kind must be a double even where the quotient is whole, as with 10 / 1, so that
        // printed positions have one form.
        EXPECT_EQ(member->kind(), vkDOUBLE);
        EXPECT_DOUBLE_EQ(member->as_double(), c.x / c.scale);
        ASSERT_TRUE(event.find_member("y", &member));
        EXPECT_EQ(member->kind(), vkDOUBLE);
        EXPECT_DOUBLE_EQ(member->as_double(), c.y / c.scale);
        double x = -1, y = -1;
        event_position(event, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

// Truncation happens twice, before and after scaling. At scale 1.5 the member 3.9 becomes 3, then
// 4.5, then 4; scaling first would give 5.85 and so 5. Products outside the range of int are
// clamped to its ends, as the case with scale 4 shows.
TEST(event_position, the_integer_form_truncates_toward_zero) {
    struct {
        double scale;
        char const* event;
        int x, y;  // -99 where the output stays unchanged
    } const cases[] = {
        {1.5, R"({"x": 3, "y": -3})", 4, -4},
        {1.5, R"({"x": 3.9, "y": -3.9})", 4, -4},
        {2, R"({"x": 7, "y": 0})", 14, 0},
        {1, R"({"x": "7", "y": null})", -99, -99},
        {1, R"({"y": 5})", -99, 5},
        {1, "[3, 4]", -99, -99},
        {4, R"({"x": 2147483647, "y": -2147483648})", 2147483647, -2147483647 - 1},
    };
    for (auto const& c : cases) {
        scoped_ui_scale scale(c.scale);
        // Both outputs start at a number that no case produces, so an output that was not written
        // can be told apart.
        int x = -99, y = -99;
        event_position_int(json(c.event), &x, &y);
        EXPECT_EQ(x, c.x) << c.event;
        EXPECT_EQ(y, c.y) << c.event;
    }
}

// The double form does no truncation: at scale 2 the member 1.25 gives 2.5. An integer member is
// accepted like a double, but true and "3" are not numbers. The two members are handled
// separately, so x can be set while y keeps its old value.
TEST(event_position, absent_or_non_numeric_members_leave_the_outputs) {
    scoped_ui_scale scale(2);
    struct {
        char const* event;
        double x, y;  // -1 where unchanged
    } const cases[] = {
        {R"({"x": 1.25, "y": 2})", 2.5, 4},
        {R"({"x": true, "y": "3"})", -1, -1},
        {R"({"x": 3})", 6, -1},
        {"null", -1, -1},
    };
    for (auto const& c : cases) {
        double x = -1, y = -1;
        event_position(json(c.event), &x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.event;
        EXPECT_DOUBLE_EQ(y, c.y) << c.event;
    }
}

// A Python model of adding the event to a command string, from the rule:
// parse after the first space, make the arguments an object, add "event"
// unless present, always print the arguments.
TEST(add_event_to_command_string, matches_a_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    using namespace key_modifier;
    struct {
        char const* command;
        uint32_t modifiers;
        int button;
        double x, y;
    } const cases[] = {
        {"open_url", 0, 1, 10.5, 20},
        {"open_url {}", shift, 2, 0, -3.25},
        {"noop [1, 2]", ctrl | alt, 1, 1, 2},
        {"noop 7", super | altgr, 3, 100, 200},
        {"noop \"text\"", 0, 1, 1, 1},
        {"noop ", 0, 1, 1, 1},
        {R"(open_url {"url": "https://example.org/a b", "new_window": false})", ctrl, 1, 5, 6},
        {R"(open_url {"event": {"button": 9}})", shift, 1, 5, 6},
        {R"(open_url {"event": null, "z": [ ]})", shift, 1, 5, 6},
        {"noop {", shift, 1, 5, 6},
        {"noop word", shift, 1, 5, 6},
    };
    std::string input, ours;
    for (auto const& c : cases) {
        char line[512];
        // The command comes last and must hold no tab or newline, since Python splits the line on
        // tabs. %.17g prints enough digits for a double to be read back exactly. A line longer
        // than the buffer would be cut short, so a much longer command needs a larger one.
        snprintf(line, sizeof line, "%u\t%d\t%.17g\t%.17g\t%s\n", c.modifiers, c.button, c.x, c.y, c.command);
        input += line;
        ours += add_event_to_command_string(c.command, c.modifiers, c.button, c.x, c.y) + "\n";
    }
    // Argument text that does not parse makes the model return the whole command unchanged, so
    // "noop {" gains no event. A list, number or string is valid but gives way to a new object.
    // "event": null counts as present and stays. The flag values are written out again here and
    // must agree with key_modifier.
    std::string const expected = test_support::run_python(
        "import sys, json\n"
        "def dump(v): return json.dumps(v, sort_keys=True, ensure_ascii=False, separators=(', ', ': '))\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    mods, button, x, y, command = line.split('\\t')\n"
        "    mods = int(mods)\n"
        "    name, space, rest = command.partition(' ')\n"
        "    args = None\n"
        "    if space:\n"
        "        try:\n"
        "            args = json.loads(rest) if rest.strip() else None\n"
        "        except ValueError:\n"
        "            print(command); continue\n"
        "    if not isinstance(args, dict): args = {}\n"
        "    if 'event' not in args:\n"
        "        keys = {}\n"
        "        for flag, names in ((0x20, ['shift']), (0x40, ['ctrl', 'primary']), (0x80, ['alt']),\n"
        "                            (0x100, ['super']), (0x200, ['altgr'])):\n"
        "            if mods & flag:\n"
        "                for n in names: keys[n] = True\n"
        "        args['event'] = {'button': int(button), 'x': float(x), 'y': float(y), 'modifier_keys': keys}\n"
        "    print(name + ' ' + dump(args))\n",
        input);
    EXPECT_EQ(ours, expected);
}

// A Python model of the menu walk on one menu holding every shape of item.
TEST(add_event_to_menu_items, matches_a_python_model) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    // The items cover arguments that are absent, an object, a list and null, an entry without a
    // command, nested children, entries that are not objects, and children that are not a list.
    char const* const menu_text = R"([
        {"command": "copy"},
        {"command": "paste", "args": {"event": "old", "n": 1}},
        {"command": "open", "args": [1, 2]},
        {"command": "noop", "args": null},
        {"caption": "-"},
        {"caption": "Sub", "children": [
            {"command": "inner"},
            {"command": "deeper", "children": [{"command": "deepest", "args": {}}]},
            "not an item",
            {"children": {"command": "not a list"}}
        ]},
        ["not", "an", "item", {"command": "skipped"}],
        7
    ])";
    // The position is written as 1.5 and 2.0 and text_point as 17, so the comparison also notices
    // a double that turns into an integer or the reverse.
    char const* const event_text = R"({"x": 1.5, "y": 2.0, "text_point": 17})";
    value menu = json(menu_text);
    add_event_to_menu_items(&menu, json(event_text));
    // The two texts are joined by a NUL because the menu text has line breaks of its own. It is
    // added as a character: a "\0" literal would append nothing. In the model an item's own event
    // is overwritten, list or null arguments stay as they are, and children are walked whether or
    // not their parent has a command.
    std::string const expected = test_support::run_python(
        "import sys, json\n"
        "menu_text, event_text = sys.stdin.read().split('\\0')\n"
        "event = json.loads(event_text)\n"
        "def walk(items):\n"
        "    if not isinstance(items, list): return\n"
        "    for item in items:\n"
        "        if not isinstance(item, dict): continue\n"
        "        if 'command' in item:\n"
        "            if 'args' not in item: item['args'] = {'event': event}\n"
        "            elif isinstance(item['args'], dict): item['args']['event'] = event\n"
        "        if 'children' in item: walk(item['children'])\n"
        "menu = json.loads(menu_text)\n"
        "walk(menu)\n"
        "print(json.dumps(menu, sort_keys=True, ensure_ascii=False, separators=(', ', ': ')))\n",
        std::string(menu_text) + '\0' + event_text);
    EXPECT_EQ(compact(menu) + "\n", expected);
}

// A lone item is not treated as a list of one, so even an object with a command gets no event.
TEST(add_event_to_menu_items, a_value_that_is_not_a_list_is_left_alone) {
    for (char const* text : {R"({"command": "copy"})", "null", "\"copy\""}) {
        value menu = json(text);
        add_event_to_menu_items(&menu, json(R"({"x": 1})"));
        EXPECT_TRUE(menu == json(text)) << text;
    }
}

}  // namespace
