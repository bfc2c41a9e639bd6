// Keymap files read into a binding table: the key strings, conditions and
// command strings, the log lines of what is skipped, and a differential run
// against a Python model of the file format.

#include <gtest/gtest.h>

#include <string>

#include "core/json_reader.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "ui/bindings/parse_key_bindings.h"

namespace {

using test_support::json;

// One row per binding: keys as key,modifiers,character, then the command, then conditions as
// key/op/match_all/operand, parted by tabs. The Python model prints the same form and the two are
// compared as plain strings, so a change here needs the same change there.
std::string dump(key_binding_table const& table) {
    std::string out;
    for (key_binding const& b : table.bindings()) {
        for (std::size_t i = 0; i < b.keys.size(); ++i)
            out += (i ? " " : "") + std::to_string(b.keys[i].key) + "," + std::to_string(b.keys[i].modifiers) + "," +
                   std::to_string(b.keys[i].character);
        out += "\t" + b.command + "\t";
        for (std::size_t i = 0; i < b.contexts.size(); ++i) {
            binding_context const& c = b.contexts[i];
            out += (i ? " " : "") + c.key + "/" + std::to_string(c.op) + "/" + std::to_string(c.match_all ? 1 : 0) +
                   "/" + test_support::compact(c.operand);
        }
        out += "\n";
    }
    return out;
}

TEST(parse_key_bindings, key_strings) {
    using namespace key_modifier;
    struct row {
        char const* text;
        key_spec spec;
    };
    // A lone character without modifiers lands in the character field, as "a" does; with a
    // modifier it becomes the key, as in "shift+a". Modifier names are read in either case and
    // order, while the key keeps its case: "ctrl+P" gives 'P'. The empty string parses too, with
    // every field 0.
    row const rows[] = {
        {"ctrl+shift+p", {'p', ctrl | shift, 0}},
        {"shift+ctrl+p", {'p', ctrl | shift, 0}},
        {"CTRL+Shift+p", {'p', ctrl | shift, 0}},
        {"ctrl+P", {'P', ctrl, 0}},
        {"ctrl++", {'+', ctrl, 0}},
        {"plus", {'+', 0, 0}},
        {"+", {0, 0, '+'}},
        {"a", {0, 0, 'a'}},
        {"shift+a", {'a', shift, 0}},
        {"\xc3\xa9", {0, 0, 0xe9}},
        {"", {0, 0, 0}},
        {"<character>", {0, 0, -1}},
        {"xctrl+a", {'a', ctrl, 0}},
        {"control+option+command+altgr+primary+f1", {key_codes::f1, ctrl | alt | super | altgr, 0}},
        {"alt+break", {key_codes::pause, alt, 0}},
        {"super+keypad_enter", {key_codes::keypad_enter, super, 0}},
    };
    for (row const& r : rows) {
        // Filled with 7 so that a field the parser fails to write shows up in the comparison.
        key_spec spec{7, 7, 7};
        ASSERT_TRUE(parse_key_string(r.text, &spec)) << r.text;
        EXPECT_EQ(spec, r.spec) << r.text;
    }
    test_support::log_lines logs;
    key_spec spec;
    // The message names the key part alone, without "ctrl+". "Enter" is unknown because of its
    // capital, whereas modifier names take either case.
    EXPECT_FALSE(parse_key_string("ctrl+enterx", &spec));
    EXPECT_FALSE(parse_key_string("Enter", &spec));
    EXPECT_TRUE(logs.has("Unknown key enterx"));
    EXPECT_TRUE(logs.has("Unknown key Enter"));
}

TEST(parse_key_bindings, a_bad_binding_is_logged_and_the_rest_load) {
    test_support::log_lines logs;
    key_binding_table table;
    std::string seventeen = "[";
    // A sequence of 17 keys is too long and is refused as a whole.
    for (int i = 0; i < 17; ++i) seventeen += std::string(i ? ", " : "") + "\"a\"";
    seventeen += "]";
    value const file = json(("["
                             "{\"keys\": [\"ctrl+enterx\"], \"command\": \"a\"},"
                             "{\"keys\": " +
                             seventeen +
                             ", \"command\": \"b\"},"
                             "{\"keys\": [], \"command\": \"c\"},"
                             "{\"keys\": \"ctrl+a\", \"command\": \"d\"},"
                             "{\"keys\": [\"a\"]},"
                             "{\"keys\": [\"a\"], \"command\": \"e\", \"context\": [{\"operand\": 1}]},"
                             "{\"keys\": [\"a\"], \"command\": \"f\","
                             " \"context\": [{\"key\": \"k\", \"operator\": \"is\"}]},"
                             "{\"keys\": [\"b\"], \"command\": \"g\", \"context\": {\"key\": \"k\"}},"
                             "{\"keys\": [\"c\", \"ctrl+k\"], \"command\": \"h\", \"args\": null,"
                             " \"context\": [{\"key\": \"k\", \"operator\": \"regex_contains\", \"operand\": \"x\","
                             " \"match_all\": true}, {\"key\": \"j\"}]},"
                             "{\"keys\": [\"d\"], \"command\": \"i\", \"args\": {}},"
                             "7]")
                                .c_str());
    parse_key_bindings(file, &table);
    // Three of the eleven entries load. "g" loses its context, which is an object and not an
    // array, but is kept. Null args give "h null", empty args give "i {}", and a condition that
    // names just its key gets operator 0, match_all off and operand true.
    EXPECT_EQ(dump(table),
              "0,0,98\tg\t\n"
              "0,0,99 107,64,0\th null\tk/4/1/\"x\" j/0/0/true\n"
              "0,0,100\ti {}\t\n");
    // The eight are the unknown key, the 17 keys, the empty list, the string in place of a list,
    // the missing command, the condition without a key, the unknown operator "is" and the bare 7.
    EXPECT_EQ(logs.containing("Unable to parse binding ").size(), 8u);
    // The binding is logged with "command" ahead of "keys", though the input has them the other
    // way round.
    EXPECT_TRUE(logs.has("Unable to parse binding {\"command\": \"a\", \"keys\": [\"ctrl+enterx\"]}"));
    EXPECT_TRUE(logs.has("Unknown key enterx"));
    EXPECT_EQ(logs.containing("context must be an array").size(), 1u);
    // The unknown key is told before the binding.
    auto const unknown = std::find(logs.lines.begin(), logs.lines.end(), "Unknown key enterx");
    auto const binding = std::find_if(logs.lines.begin(), logs.lines.end(),
                                      [](std::string const& l) { return l.find("ctrl+enterx\"]}") != l.npos; });
    EXPECT_LT(unknown, binding);
    // A value that is not an array adds nothing.
    parse_key_bindings(json("{\"keys\": [\"a\"], \"command\": \"x\"}"), &table);
    EXPECT_EQ(table.bindings().size(), 3u);
}

TEST(parse_key_bindings, matches_a_python_model_on_generated_keymaps) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const model = test_support::source_dir() + "/tests/ui/bindings/keymap_model.py";
    for (char const* seed : {"1", "2"}) {
        std::string const text = test_support::run_command({"python3", model, "generate", "2000", seed}).out;
        value file;
        ASSERT_TRUE(parse_value(text, &file, nullptr, nullptr, nullptr)) << seed;
        test_support::log_lines logs;
        key_binding_table table;
        parse_key_bindings(file, &table);
        // The model gets the same text that the parser read, and the count of failures is compared
        // along with the bindings, so an entry refused by one side alone shows up.
        std::string const ours =
            dump(table) + "failed " + std::to_string(logs.containing("Unable to parse binding ").size()) + "\n";
        EXPECT_EQ(ours, test_support::run_command({"python3", model, "dump"}, text).out) << "seed " << seed;
    }
}

}  // namespace

namespace {

// Reads in binary mode, so the bytes arrive as they are in the file. A file that cannot be opened
// gives an empty string, the same as an empty file, so callers have to check for that.
std::string default_file(char const* name) {
    std::string text;
    FILE* f = std::fopen((test_support::source_dir() + "/packages/Default/" + name).c_str(), "rb");
    if (!f) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

TEST(parse_key_bindings, the_default_keymap_loads_whole_and_as_the_model_reads_it) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const text = default_file("Default.corvane-keymap");
    value file;
    ASSERT_TRUE(parse_value(text, &file, nullptr, nullptr, nullptr));
    test_support::log_lines logs;
    key_binding_table table;
    parse_key_bindings(file, &table);
    // Calling front() on the log works here because gtest builds the message only when the check
    // fails, and then there is at least one line.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    std::string const model = test_support::source_dir() + "/tests/ui/bindings/keymap_model.py";
    EXPECT_EQ(dump(table) + "failed 0\n", test_support::run_command({"python3", model, "dump"}, text).out);
}

}  // namespace

namespace {

TEST(parse_key_bindings, every_shipped_keymap_parses_without_a_message) {
    for (char const* name : {"Default.corvane-keymap", "Default (Linux).corvane-keymap"}) {
        SCOPED_TRACE(name);
        std::string const text = default_file(name);
        // An unreadable file comes back as empty text; stopping here tells that apart from a
        // syntax error.
        ASSERT_FALSE(text.empty());
        value file;
        char const* message = "";
        ASSERT_TRUE(parse_value(text, &file, nullptr, nullptr, &message)) << message;
        test_support::log_lines logs;
        key_binding_table table;
        parse_key_bindings(file, &table);
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        // A quiet log would also fit a table that received nothing, so the bindings are checked as
        // well.
        EXPECT_FALSE(table.bindings().empty());
    }
}

}  // namespace
