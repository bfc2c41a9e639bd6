// Both printers of command strings, and reading them back, against Python's
// json module as the printer and reader of the argument text.

#include "ui/commands/edit_command_string.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command_string.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

using test_support::json;
using test_support::compact;

// Argument texts as a person would write them: any member order, spacing
// and nesting.
char const* const argument_texts[] = {
    "null",
    "{}",
    "[]",
    "[1, 2]",
    "7",
    "\"text\"",
    "true",
    R"({"characters": "a"})",
    R"({"forward":true,"by":"lines"})",
    R"({"z": {}, "a": [], "m": {"y": 1, "b": [true, null]}})",
    R"({"characters": "say \"hi\"\n\t\\"})",
    R"({"characters": "é€😀"})",
    R"({"cols": [0, 0.5, 1.5, -2.25]})",
    R"({"B": 1, "a": 2, "_": 3, "~": 4})",
};

// Python prints each argument text the way both printers must: the edit
// printer keeps every object, the general one drops an empty one.
std::vector<std::string> python_command_strings(char const* name, bool keep_empty_object) {
    // One text per line works because the \n inside the raw strings is a JSON escape of two
    // characters, not a line break.
    std::string input;
    for (char const* t : argument_texts) input += std::string(t) + "\n";
    // Sorting is by code point, so the last text prints its members as B, _, a, ~. For the name
    // "insert", {} prints as "insert {}" when keep is 1 and as "insert" otherwise, while null
    // gives the bare name both times. An empty list is always printed, since Python does not hold
    // [] equal to {}.
    std::string const printed = test_support::run_python(
        "import sys, json\n"
        "name, keep = sys.argv[1], sys.argv[2] == '1'\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    args = json.loads(line)\n"
        "    if args is None or (args == {} and not keep):\n"
        "        print(name)\n"
        "    else:\n"
        "        print(name + ' ' + json.dumps(args, sort_keys=True, ensure_ascii=False, separators=(', ', ': ')))\n",
        input, {name, keep_empty_object ? "1" : "0"});
    std::vector<std::string> lines;
    size_t start = 0;
    // A line counts only once its newline is found. With "insert\ninsert {}\n" the first end is 6
    // and start moves to 7, the second end is 16 and start moves to 17, where the search fails and
    // the loop stops with two lines.
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(printed.substr(start, end - start));
    return lines;
}

TEST(edit_command_string, keeps_an_empty_object_where_the_general_printer_drops_it) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::vector<std::string> const edit = python_command_strings("insert", true);
    std::vector<std::string> const general = python_command_strings("insert", false);
    // The loop below pairs texts and lines by index, so a short or long answer from Python must
    // stop the test before edit[i] or general[i] is read.
    ASSERT_EQ(edit.size(), std::size(argument_texts));
    ASSERT_EQ(general.size(), std::size(argument_texts));
    for (size_t i = 0; i < std::size(argument_texts); ++i) {
        value const args = json(argument_texts[i]);
        EXPECT_EQ(format_edit_command_string("insert", args), edit[i]) << argument_texts[i];
        EXPECT_EQ(format_command_string("insert", args), general[i]) << argument_texts[i];
    }
}

// Needs no Python: the value that was printed is itself the expected result.
TEST(edit_command_string, reads_back_as_the_same_name_and_arguments) {
    for (char const* text : argument_texts) {
        value const args = json(text);
        std::string const command = format_edit_command_string("set_layout", args);
        substring name;
        // For the text null the command is the bare name, and this string shows whether the parser
        // writes null then or leaves the output untouched.
        value back = value("stale");
        ASSERT_TRUE(parse_command_string(command, &name, &back)) << command;
        EXPECT_EQ(name.str(), "set_layout") << command;
        // Values are compared rather than texts, because printing sorts the members and sets its
        // own spacing.
        EXPECT_TRUE(back == args) << command << " read back as " << compact(back);
    }
}

// Command strings as key bindings and menus hold them: the name ends at the
// first space, and Python's reader decides what the rest holds.
TEST(command_string, parses_what_python_reads_after_the_first_space) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    // Every command here has text after its first space, because Python's reader rejects an empty
    // text while parse_command_string takes it as null; the next test covers that case. In "noop
    // [1]" the second space belongs to the argument text, where JSON allows it.
    char const* const commands[] = {
        R"(hide_panel {"cancel": true})",
        R"(move {"forward":false, "by":"words"})",
        "noop [1, 2]",
        "noop  [1]",
        "noop {",
        "noop word",
        "noop {\"a\": 1} trailing",
        R"(insert {"characters": "a b"})",
        R"(insert {"characters": "\u00e9\ud83d\ude00"})",
        "set 12",
        "set -0.5",
        "set \"x y\"",
    };
    std::string input;
    for (char const* c : commands) input += std::string(c) + "\n";
    // One line per command: the name, a tab, then the compact arguments or
    // "error".
    std::string const expected = test_support::run_python(
        "import sys, json\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    name, _, rest = line.partition(' ')\n"
        "    try:\n"
        "        args = json.dumps(json.loads(rest), sort_keys=True, ensure_ascii=False, separators=(', ', ': '))\n"
        "    except ValueError:\n"
        "        args = 'error'\n"
        "    print(name + '\\t' + args)\n",
        input);
    std::string ours;
    for (char const* c : commands) {
        substring name;
        value args;
        bool const parsed = parse_command_string(c, &name, &args);
        // The name is compared for failed parses too, so parse_command_string must set it even
        // when the arguments are not valid JSON: "noop {" has to give "noop", a tab and "error".
        ours += name.str() + "\t" + (parsed ? compact(args) : "error") + "\n";
    }
    EXPECT_EQ(ours, expected);
}

TEST(command_string, a_name_alone_or_with_an_empty_argument_text) {
    struct {
        char const* command;
        char const* name;
    } const cases[] = {
        {"noop", "noop"},
        {"noop ", "noop"},
        {"show_overlay", "show_overlay"},
    };
    for (auto const& c : cases) {
        substring name;
        // Starts as a string so that the null check below proves the parser cleared it.
        value args = value("stale");
        EXPECT_TRUE(parse_command_string(c.command, &name, &args)) << c.command;
        EXPECT_EQ(name.str(), c.name) << c.command;
        EXPECT_TRUE(args.is_null()) << c.command;
        // Null arguments print as the bare name, so the trailing space of "noop " does not survive
        // a round trip.
        EXPECT_EQ(format_edit_command_string(name, args), c.name);
    }
}

}  // namespace
