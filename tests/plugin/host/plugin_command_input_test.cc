// A plug-in's application command and its input steps through both real
// runners: the command reported when the plug-ins loaded is found by name,
// and its steps, made in Python, give the palette their items, values,
// properties and texts, lead on to the next step and back.

#include <gtest/gtest.h>

#include <string>

#include "core/json_reader.h"
#include "plugin/host/api_command.h"
#include "plugin/host/api_command_input_handler.h"
#include "tests/plugin/host/real_runners.h"

namespace {

// The same module in each runner; the captions tell the runners apart.
std::string package_source(std::string const& runner) {
    // The raw string is cut once, inside description(), so that the runner's name becomes part of
    // a Python literal: with "old" the line reads return "old " + str(...). The first handler
    // gives one plain row and one with a detail text, with a string and a list as their values.
    return R"(import corvane


class ColourInputHandler(corvane.CommandInputHandler):
    def setup_(self, args):
        items = [("Red", "r"), (("Green", "a shade"), [0, 255, 0])]
        return (items, {"type": "list", "selected": 1, "placeholder_text": "Colour"})

    def preview_(self, value):
        return ("<b>%s</b>" % (value,), 1)

    def validate_(self, value, text):
        return value != "bad"

    def description_(self, value, text):
        return "colour " + text

    def create_input_handler_(self, args):
        return ShadeInputHandler()


class ShadeInputHandler(corvane.CommandInputHandler):
    def setup_(self, args):
        return ([], {"initial_text": "dark " + args.get("colour", "?")})

    def create_input_handler_(self, args):
        return corvane.BackInputHandler()


class PickColourCommand(corvane.ApplicationCommand):
    def description(self, **args):
        return ")" + runner + R"( " + str(args.get("shade", ""))

    def input(self, args):
        return None if args.get("colour") else ColourInputHandler()

    def input_description(self):
        return "Colour"
)";
}

// GoogleTest builds the fixture anew for each test, so each one gets its own pair of runners and
// has to check ready before it uses them.
class plugin_command_input_threads : public ::testing::Test {
protected:
    // Both packages define the same command class, so a lookup by name has two candidates.
    host_testing::real_runners runners{{{"Old", "3.3", package_source("old")}, {"New", "3.14", package_source("new")}}};
};

TEST_F(plugin_command_input_threads, the_application_command_of_the_old_runner_is_found_first) {
    ASSERT_TRUE(runners.ready) << runners.error;
    // The lookup name is PickColourCommand in snake case without its Command ending.
    command* found = runners.modules().find_application_command(substring("pick_colour"));
    ASSERT_NE(found, nullptr);
    value args;
    // The integer travels to Python as a keyword argument, where str(3) completes the caption. The
    // prefix "old" proves that the package of the 3.3 runner answered.
    args.set_object()["shade"] = value::make_int(3);
    EXPECT_EQ(found->caption(args, nullptr), "old 3");
    EXPECT_EQ(runners.modules().find_application_command(substring("pick_color")), nullptr);
}

TEST_F(plugin_command_input_threads, the_steps_made_in_python_feed_the_palette) {
    ASSERT_TRUE(runners.ready) << runners.error;
    auto* pick = dynamic_cast<api_command*>(runners.modules().find_application_command(substring("pick_colour")));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->input_description(), "Colour");
    value args;
    // An empty object holds no colour, so the plug-in's input() returns a handler; with a colour
    // in it the answer would be None.
    args.set_object();
    next_input_answer first = pick->create_input_handler(args, nullptr);
    ASSERT_EQ(first.what, next_input_answer::kind::handler);
    command_input_handler& colour = *first.handler;
    // The name is the class name without InputHandler, in lower case. The chosen value is later
    // stored in the arguments under the same name.
    EXPECT_EQ(colour.name(), "colour");

    input_step step;
    memory_arena arena(4096);
    // A step with rows answers true; the shade step below, whose item list is empty, answers
    // false.
    EXPECT_TRUE(colour.setup(args, nullptr, &step, &arena));
    ASSERT_EQ(step.items.size(), 2u);
    EXPECT_EQ(std::string(step.items[0].text, step.items[0].text_length), "Red");
    EXPECT_EQ(std::string(step.items[1].text, step.items[1].text_length), "Green");
    // There is a detail row for each item, even though only "Green" came with a detail text, so
    // row indexes match item indexes.
    ASSERT_EQ(step.details.rows.size(), 2u);
    EXPECT_EQ(step.details.rows[1].details.str(), "a shade");
    EXPECT_EQ(step.selected_index, 1);
    EXPECT_EQ(step.placeholder, "Colour");
    // This is the value half of the pair, "r", and not the caption "Red".
    EXPECT_EQ(colour.row_value(0), value("r"));
    value green;
    ASSERT_TRUE(parse_value(substring("[0, 255, 0]"), &green, nullptr, nullptr, nullptr));
    EXPECT_EQ(colour.row_value(1), green);

    input_preview const shown = colour.preview(args, nullptr, value("r"));
    EXPECT_EQ(shown.html, "<b>r</b>");
    // The plug-in pairs its markup with 1, and that arrives as a false flag.
    EXPECT_FALSE(shown.flag);
    EXPECT_TRUE(colour.validate(value("r"), substring("Red")));
    // The text is the same as in the accepted case, so the value alone causes the refusal.
    EXPECT_FALSE(colour.validate(value("bad"), substring("Red")));
    EXPECT_EQ(colour.description(value("r"), substring("Red")), "colour Red");

    // Stores "r" as the colour, which the next step reads for its initial text. Without this call
    // the text would be "dark ?" instead of "dark r".
    colour.write_argument(&args, colour.row_value(0));
    next_input_answer second = colour.next_input(args, nullptr);
    ASSERT_EQ(second.what, next_input_answer::kind::handler);
    EXPECT_EQ(second.handler->name(), "shade");
    input_step text_step;
    EXPECT_FALSE(second.handler->setup(args, nullptr, &text_step, &arena));
    EXPECT_EQ(text_step.initial_text, "dark r");
    EXPECT_TRUE(text_step.items.empty());
    // A BackInputHandler made in Python arrives as its own kind of answer, not as another handler.
    EXPECT_EQ(second.handler->next_input(args, nullptr).what, next_input_answer::kind::back);

    // With the colour given the command asks nothing.
    EXPECT_EQ(pick->create_input_handler(args, nullptr).what, next_input_answer::kind::none);
}

}  // namespace
