// Indentation while typing key by key through the "insert" command of a
// control's table, over the team-written demo syntax and its meta
// information: what the operations do when typing runs as commands, each key
// its own edit.

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "core/value.h"
#include "tests/tandril/text/control/control_command_rig.h"

namespace {

struct demo_control : command_testing::demo_control_rig {
    void type(std::string const& keys) {
        for (char32_t key : convert_utf8_to_utf32(substring(keys))) {
            value args;
            args.set_object()["characters"] = value(convert_utf32_to_utf8(u32substring(&key, &key + 1)));
            ASSERT_TRUE(control->run_command("insert", args, nullptr));
        }
    }
};

}  // namespace

TEST(indentation_commands, typing_through_the_command_table_indents_as_the_rules_say) {
    struct row {
        char const* name;
        char const* before;  // already in the buffer, the caret at its end
        char const* typed;
        bool indent_to_bracket;
        char const* expected;
    };
    // Worked out by hand from the demo's rules: "{" indents the next line,
    // a leading "}" takes the untouched automatic indentation back, "if (...)"
    // indents one line only, an open parenthesis indents (or aligns after
    // itself with indent_to_bracket), "#" lines are passed over, and an
    // automatic line left empty is trimmed when the caret leaves it.
    row const rows[] = {
        {"brace block", "", "{\nx\n}", false, "{\n\tx\n}"},
        {"one line after if", "", "if (x)\ny\nz", false, "if (x)\n\ty\nz"},
        {"brace after if", "", "if (x)\n{\ny\n}", false, "if (x)\n{\n\ty\n}"},
        {"open parenthesis", "", "call(a,\nb)\nc", false, "call(a,\n\tb)\nc"},
        {"aligned to the parenthesis", "", "call(a,\nb)\nc", true, "call(a,\n     b)\nc"},
        {"unindented line passed over", "{\n#x", "\ny", false, "{\n#x\n\ty"},
        {"empty automatic line trimmed", "", "{\n\nx", false, "{\n\n\tx"},
    };
    for (row const& r : rows) {
        demo_control demo;
        demo.set("indent_to_bracket", value::make_bool(r.indent_to_bracket));
        demo.buffer->insert(0, convert_utf8_to_utf32(substring(r.before)), true, true);
        demo.view->edit_selection() = SelectionSet(SelectionRegion(demo.buffer->size(), demo.buffer->size()));
        demo.type(r.typed);
        EXPECT_EQ(demo.text(), r.expected) << r.name;
    }
}
