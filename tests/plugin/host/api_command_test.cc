// Plug-in commands and their input steps as the editor sees them: each
// operation is one event to the runner that holds the object, the runner's
// answers become the palette's, a runner that is gone gives the empty
// answers, and each object made is handed back once with event 47.

#include "plugin/host/api_command.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/json_reader.h"
#include "plugin/host/api_command_input_handler.h"
#include "plugin/host/command_object_events.h"
#include "plugin/python_version.h"
#include "tests/plugin/host/fake_runners.h"

namespace {

using host_testing::fake_runners;
using plugin_api::object_id;

// A text that doesn't parse fails the test but doesn't end it, so the caller goes on with whatever
// v holds.
value json(char const* text) {
    value v;
    EXPECT_TRUE(parse_value(substring(text), &v, nullptr, nullptr, nullptr)) << text;
    return v;
}

// The events one runner got, "id object", leaving out any others; once
// `count` came (event 47 is not waited for), or after 10 s.
std::vector<std::string> object_events(fake_runners& runners, uint64_t index, std::size_t count = 0) {
    std::vector<std::string> texts;
    // Looks again each millisecond. At the time limit it returns what has come, so a missing event
    // shows up as a difference in the caller's comparison and not as a hang.
    for (int64_t const give_up = time_now_milliseconds() + 10000;; usleep(1000)) {
        // Each look reads the runner's events from the start, so texts kept from the look before
        // would be doubled.
        texts.clear();
        for (host_testing::noted_event const& e : runners.events(index))
            if (e.id >= 47 && e.id <= 60) texts.push_back(std::to_string(e.id) + " " + e.argument);
        // With a count of 0 the first look is enough, which suits callers that expect no events.
        // Callers that expect some must pass how many, or they may look too early.
        if (texts.size() >= count || time_now_milliseconds() > give_up) return texts;
    }
}

// Both runners running and online, as after the plug-ins loaded.
class api_command_threads : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test's body, so no test runs against runners
        // that weren't created.
        ASSERT_TRUE(runners.created) << runners.error;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).online = 1;
    }
    // gtest makes a new fixture for each test, so answers and noted events don't carry over from
    // one test to the next.
    fake_runners runners;
};

// The version given to the command picks the runner: python_3_3 goes to runner 0 and python_3_14
// to runner 1. 41 is the object's id and must come back as the argument of each event.
TEST_F(api_command_threads, each_operation_asks_the_runner_of_its_version_for_its_object) {
    // Returns true when it has written an answer. Event 47 takes the default branch, as handing an
    // object back has no result to read.
    runners.answer = [](uint64_t, uint32_t id, binary_output_stream& out) {
        switch (id) {
        case 48: out << std::string("Pick a colour"); return true;
        case 49: out << std::string("Colour"); return true;
        case 51: case 52: case 53: out << true; return true;
        default: return false;
        }
    };
    struct row {
        int version;
        uint64_t runner;
    };
    for (row const r : {row{python_3_3, 0}, row{python_3_14, 1}}) {
        // Without this the second row would fail: it expects nothing at runner 0, where the first
        // row left six events.
        runners.forget();
        {
            // The command lives in its own block because its destructor sends event 47, which has
            // to be on its way before the events are compared.
            api_command pick(r.version, 41, "pick_colour");
            value const args = json("{\"shade\": 2}");
            EXPECT_EQ(pick.caption(args, nullptr), "Pick a colour");
            EXPECT_EQ(pick.input_description(), "Colour");
            EXPECT_TRUE(pick.is_enabled(args, nullptr));
            EXPECT_TRUE(pick.is_visible(args, nullptr));
            EXPECT_TRUE(pick.is_checked(args));
        }
        // Waits for all six, the last being the 47 that nobody waited for. The order is that of
        // the calls above, so this also shows that no call sends a second event.
        EXPECT_EQ(object_events(runners, r.runner, 6),
                  (std::vector<std::string>{"48 41", "49 41", "51 41", "52 41", "53 41", "47 41"}));
        // Looks once without waiting. The other runner has its six events by now, so one sent to
        // the wrong runner would already have made the comparison above fail.
        EXPECT_TRUE(object_events(runners, 1 - r.runner).empty());
    }
}

TEST_F(api_command_threads, a_plugin_platform_argument_is_the_runners_to_judge) {
    // Answers event 52 alone. Since a command without an answer counts as hidden, a true result
    // below has to come from the runner.
    runners.answer = [](uint64_t, uint32_t id, binary_output_stream& out) {
        if (id != 52) return false;
        out << true;
        return true;
    };
    api_command pick(python_3_14, 41, "pick_colour");
    // The base test of "platform" would hide the command.
    EXPECT_TRUE(pick.is_visible(json("{\"platform\": \"Windows\"}"), nullptr));
}

TEST_F(api_command_threads, a_runner_that_is_gone_gives_every_empty_answer_and_is_sent_nothing) {
    // Stops runner 1, the one python_3_14 maps to. Its online mark stays set by SetUp, so running
    // alone must be enough to hold the events back.
    plugin_runner(1).running = 0;
    {
        api_command pick(python_3_14, 41, "pick_colour");
        value const args = json("{}");
        // With no answer the caption is made from the command's name: "pick_colour" becomes "Pick
        // Colour".
        EXPECT_EQ(pick.caption(args, nullptr), "Pick Colour");
        EXPECT_FALSE(pick.is_enabled(args, nullptr));
        EXPECT_FALSE(pick.is_visible(args, nullptr));
        EXPECT_FALSE(pick.is_checked(args));
        EXPECT_EQ(pick.input_description(), "");
        EXPECT_EQ(pick.create_input_handler(args, nullptr).what, next_input_answer::kind::none);

        api_command_input_handler step(python_3_14, 77, "colour");
        input_step out;
        // One item is put in beforehand, so finding the list empty afterwards proves that setup
        // clears it even when it fails.
        out.items.push_back({});
        memory_arena arena(1024);
        EXPECT_FALSE(step.setup(args, nullptr, &out, &arena));
        EXPECT_TRUE(out.items.empty());
        input_preview const shown = step.preview(args, nullptr, value("x"));
        EXPECT_EQ(shown.html, "");
        // The empty preview keeps the flag set, the same as for any format other than 1.
        EXPECT_TRUE(shown.flag);
        EXPECT_FALSE(step.validate(value("x"), substring("x")));
        EXPECT_EQ(step.description(value("x"), substring("x")), "");
    }
    // Checked after the block, so it covers the destructors too: neither object 41 nor step 77 is
    // handed back to a runner that is gone.
    EXPECT_TRUE(object_events(runners, 1).empty());
}

TEST_F(api_command_threads, the_first_and_later_steps_follow_the_runners_answer) {
    // Captured by reference, so each row can change the answer by assigning to it before the
    // command asks.
    std::pair<object_id, std::string> next;
    runners.answer = [&](uint64_t, uint32_t id, binary_output_stream& out) {
        if (id != 54) return false;
        out << next;
        return true;
    };
    struct row {
        object_id handler;
        std::string name;
        next_input_answer::kind expected;
    };
    // The id decides the kind of answer: 0 means no step, 1 is the marker for going back, and 77
    // stands for a real handler object, which comes with its name.
    for (row const& r : {row{0, "", next_input_answer::kind::none}, row{1, "", next_input_answer::kind::back},
                         row{77, "colour", next_input_answer::kind::handler}}) {
        SCOPED_TRACE(r.handler);
        next = {r.handler, r.name};
        runners.forget();
        {
            api_command pick(python_3_14, 41, "pick_colour");
            next_input_answer first = pick.create_input_handler(json("{}"), nullptr);
            EXPECT_EQ(first.what, r.expected);
            // Set in the last row alone; for none and back there is no handler to ask.
            if (first.handler) {
                EXPECT_EQ(first.handler->name(), "colour");
                // A step asks for the one after it the same way.
                next_input_answer const second = first.handler->next_input(json("{}"), nullptr);
                // The runner still answers with 77, so this makes a second handler with the same
                // id, and that one owes an event 47 of its own.
                EXPECT_EQ(second.what, r.expected);
            }
        }
        // Only objects made are handed back: never the marker, never 0.
        std::vector<std::string> expected{"54 41"};
        // Handed back in reverse order of making: second goes at the end of the inner block, then
        // first, then the command, giving 47 77, 47 77, 47 41.
        if (r.handler == 77) expected = {"54 41", "54 77", "47 77", "47 77", "47 41"};
        else expected.push_back("47 41");
        // The size of the expected list is the number to wait for, so the closing 47s are
        // included: two events for none and back, five for the handler.
        EXPECT_EQ(object_events(runners, 1, expected.size()), expected);
    }
}

TEST_F(api_command_threads, setup_reads_the_items_and_properties_the_runner_gives) {
    plugin_input_setup given;
    runners.answer = [&](uint64_t, uint32_t id, binary_output_stream& out) {
        if (id != 55) return false;
        out << given;
        return true;
    };
    plugin_api::overlay_item red;
    red.trigger = "Red";
    plugin_api::overlay_item green;
    green.trigger = "Gr\xc3\xbcn";
    green.details = "a shade";
    green.form = plugin_api::overlay_with_details;
    // Each item is paired with the value it stands for, and that value can be any JSON, here a
    // string and an array.
    given.first = {{red, value("r")}, {green, json("[0, 255, 0]")}};

    struct row {
        char const* properties;
        // What setup returns: true just when "type" is the string "list". A missing type, another
        // string or a number gives false.
        bool list;
        // Stays at -1 when the key is absent. A fraction is cut off, so 1.9 selects row 1.
        int selected;
        char const* placeholder;
        char const* initial_text;
        // Byte offsets in order, whichever way round the region came. In "äpfel" the first letter
        // takes two bytes, so characters 3 to 1 become bytes 2 to 4. An end past the text is cut
        // to its length: [0, 99] on "ab" gives 0 to 2.
        int64_t selection_begin, selection_end;
    };
    // The step starts as the palette filled it; absent keys keep that.
    for (row const& r : {
             row{"null", false, -1, "kept", "kept", 0, 0},
             row{"{\"type\": \"list\"}", true, -1, "kept", "kept", 0, 0},
             row{"{\"type\": \"text\", \"selected\": 1.9}", false, 1, "kept", "kept", 0, 0},
             row{"{\"type\": \"list\", \"selected\": 0, \"placeholder_text\": \"Colour\"}", true, 0, "Colour", "kept",
                 0, 0},
             // Regions count characters; the step counts bytes.
             row{"{\"initial_text\": \"\xc3\xa4pfel\", \"initial_selection\": [[3, 1]]}", false, -1, "kept",
                 "\xc3\xa4pfel", 2, 4},
             row{"{\"initial_text\": \"ab\", \"initial_selection\": [[0, 99]]}", false, -1, "kept", "ab", 0, 2},
             row{"{\"initial_text\": 5, \"placeholder_text\": [], \"type\": 3}", false, -1, "kept", "kept", 0, 0},
         }) {
        SCOPED_TRACE(r.properties);
        given.second = json(r.properties);
        api_command_input_handler step(python_3_14, 77, "colour");
        input_step out;
        // Both texts start out filled, so a row can tell a key that was ignored, being absent or
        // of the wrong type, from one that was read as empty.
        out.placeholder = "kept";
        out.initial_text = "kept";
        memory_arena arena(4096);
        EXPECT_EQ(step.setup(json("{}"), nullptr, &out, &arena), r.list);
        EXPECT_EQ(out.selected_index, r.selected);
        EXPECT_EQ(out.placeholder, r.placeholder);
        EXPECT_EQ(out.initial_text, r.initial_text);
        EXPECT_EQ(out.selection_begin, r.selection_begin);
        EXPECT_EQ(out.selection_end, r.selection_end);
        ASSERT_EQ(out.items.size(), 2u);
        // The length counts bytes: the four letters take five.
        EXPECT_EQ(std::string(out.items[1].text, out.items[1].text_length), "Gr\xc3\xbcn");
        // There is a details row for each item, even for "Red", which has no details, so the same
        // index serves both lists.
        ASSERT_EQ(out.details.rows.size(), 2u);
        EXPECT_EQ(out.details.rows[1].details.str(), "a shade");
        // The values stay with the step and are looked up by row number after setup. The rows just
        // outside the list, 2 and -1, give null.
        EXPECT_EQ(step.row_value(0), value("r"));
        EXPECT_EQ(step.row_value(1), json("[0, 255, 0]"));
        EXPECT_TRUE(step.row_value(2).is_null());
        EXPECT_TRUE(step.row_value(-1).is_null());
    }
}

TEST_F(api_command_threads, a_preview_is_plain_exactly_for_format_one) {
    int32_t format = 0;
    runners.answer = [&](uint64_t, uint32_t id, binary_output_stream& out) {
        if (id != 56) return false;
        out << std::make_pair(std::string("<b>x</b>"), format);
        return true;
    };
    api_command_input_handler step(python_3_14, 77, "colour");
    // The same step is asked four times with the same value while the format changes, so each
    // preview has to ask the runner afresh; a kept answer would give the wrong flag. 0, 2 and -1
    // all leave it set.
    for (int32_t const f : {0, 1, 2, -1}) {
        format = f;
        input_preview const shown = step.preview(json("{}"), nullptr, value("r"));
        EXPECT_EQ(shown.html, "<b>x</b>");
        EXPECT_EQ(shown.flag, f != 1) << f;
    }
}

// A plain TEST without the fixture: writing the argument is done on the editor's side and needs no
// answer from a runner.
TEST(api_command, a_chosen_value_goes_into_the_arguments_under_the_steps_name) {
    api_command_input_handler step(python_3_14, 77, "colour");
    value args = json("{\"shade\": 2}");
    step.write_argument(&args, value("r"));
    EXPECT_EQ(args, json("{\"shade\": 2, \"colour\": \"r\"}"));
    // Arguments that are still null become an object with the one key, while in the case above the
    // existing "shade" is kept.
    value none;
    step.write_argument(&none, json("[1]"));
    EXPECT_EQ(none, json("{\"colour\": [1]}"));
}

}  // namespace
