// Copies of a resource across packages combined into one value: the merge
// by id against a Python model, the background load with its errors, and
// the synchronous menu load with its log lines.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_reader.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/package_loader.h"
#include "ui/menus/load_menu_value.h"
#include "ui/menus/load_value_async.h"
#include "ui/menus/merge_values_by_id.h"

namespace {

using test_support::compact;
using test_support::json;

// Merges in place into the parsed target and gives the result as text. The comparison is exact, so
// expected strings need the spacing and the alphabetical key order that compact writes.
std::string merged(char const* target, char const* source) {
    value t = json(target);
    merge_values_by_id(&t, json(source));
    return compact(t);
}

// Entries with the same id merge key by key: the source wins, keys only the target has stay, and
// children merge by the same rules. In the fourth row b has already matched the last target entry,
// so the a that follows it is added as a new entry and not merged into the earlier one. A null
// target becomes an array, while a target that is an object is left as it is.
TEST(merge_values_by_id, the_cases_of_the_merge) {
    struct row {
        char const* target;
        char const* source;
        char const* merged;
    };
    row const rows[] = {
        {R"([{"id": "x"}])", R"([{"caption": "s"}])", R"([{"caption": "s"}, {"id": "x"}])"},
        {R"([{"id": "edit", "children": [{"caption": "A"}]}])", R"([{"id": "edit", "children": [{"caption": "B"}]}])",
         R"([{"children": [{"caption": "A"}, {"caption": "B"}], "id": "edit"}])"},
        {R"([{"id": "x", "caption": "D", "mnemonic": "m"}])", R"([{"id": "x", "caption": "C"}])",
         R"([{"caption": "C", "id": "x", "mnemonic": "m"}])"},
        {R"([{"id": "a"}, {"id": "b"}])", R"([{"id": "b"}, {"id": "a", "caption": "new"}])",
         R"([{"id": "a"}, {"id": "b"}, {"caption": "new", "id": "a"}])"},
        {"null", R"([{"id": "a"}])", R"([{"id": "a"}])"},
        {"null", "{}", "[]"},
        {R"({"id": "a"})", R"([{"id": "a"}])", R"({"id": "a"})"},
        {R"([{"id": "a"}])", R"([{"id": "a", "children": [{"id": "c"}]}])",
         R"([{"children": [{"id": "c"}], "id": "a"}])"},
    };
    for (row const& r : rows) EXPECT_EQ(merged(r.target, r.source), r.merged) << r.target << " + " << r.source;
}

TEST(merge_values_by_id, matches_a_python_model_on_random_menus) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const model = test_support::source_dir() + "/tests/ui/menus/menu_model.py";
    // The model script writes the pairs here and later merges the same text, so both sides work on
    // identical input.
    std::string const pairs = test_support::run_command({"python3", model, "random", "5000", "7"}).out;
    std::string ours;
    char const* line = pairs.c_str();
    while (*line) {
        // Every pair, the last one included, has to end in a newline, since the next line is found
        // from end.
        char const* end = std::strchr(line, '\n');
        value pair;
        ASSERT_TRUE(parse_value(substring(line, end), &pair, nullptr, nullptr, nullptr));
        value target = pair.as_array()[0];
        merge_values_by_id(&target, pair.as_array()[1]);
        ours += compact(target) + "\n";
        line = end + 1;
    }
    // All results are compared as one text, so a difference in order or key layout also counts,
    // not just in content.
    EXPECT_EQ(ours, test_support::run_command({"python3", model, "merge"}, pairs).out);
}

// Writes what the load delivers through pointers it does not own; their targets must still exist
// when loaded is called.
struct recorded_load : load_value_callback {
    recorded_load(std::string* combined, std::vector<std::string>* errors, int* calls)
        : combined(combined), errors(errors), calls(calls) {}
    void loaded(substring, value const& v, std::vector<error> const& e) override {
        *combined = compact(v);
        for (error const& one : e) errors->push_back(one.format());
        // A count and not a flag, so that a callback run twice would show.
        ++*calls;
    }
    std::string* combined;
    std::vector<std::string>* errors;
    int* calls;
};

struct load_outcome {
    std::string combined;
    std::vector<std::string> errors;
    int calls = 0;
};

// out is a local, so the callback has to run before load_value_async returns; calls tells whether
// it did. The callback object is handed over and not deleted here.
load_outcome load(test_support::package_loader* packages, char const* name, bool merge) {
    load_outcome out;
    load_value_async(name, merge, packages, new recorded_load(&out.combined, &out.errors, &out.calls));
    return out;
}

TEST(load_value_async, copies_combine_in_the_loaders_order) {
    test_support::package_loader packages;
    test_support::log_lines logs;
    // None: an empty array at once.
    load_outcome none = load(&packages, "Default.corvane-keymap", false);
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.combined, "[]");
    EXPECT_TRUE(none.errors.empty());

    // One copy passes through whatever it is.
    packages.files["Packages/Default/Default.corvane-keymap"].bytes = "{\"a\": 1} // one";
    // A lone copy may be an object, as it is not joined with anything. The comment behind it is
    // accepted by the parser and dropped.
    EXPECT_EQ(load(&packages, "Default.corvane-keymap", false).combined, "{\"a\": 1}");

    // Concatenated: package, platform variant, then the user's copy.
    packages.files["Packages/Default/Default.corvane-keymap"].bytes = "[1, 2,]";
    packages.files["Packages/Default/Default (Linux).corvane-keymap"].bytes = "[3]";
    packages.files["Packages/Other/Default.corvane-keymap"].bytes = "[4]";
    packages.files["Packages/User/Default.corvane-keymap"].bytes = "[5]";
    // The files were set in the same order here, but the expected order is that of the packages,
    // with the user's copy last so that it can have the final word. The trailing comma in the
    // first copy does no harm.
    EXPECT_EQ(load(&packages, "Default.corvane-keymap", false).combined, "[1, 2, 3, 4, 5]");
    // logs has been recording since the start of the test, so this also shows that the lone object
    // was not reported.
    EXPECT_TRUE(logs.containing("top level value must be an array").empty());

    // A broken copy: one error and one log line; the others still count.
    packages.files["Packages/Other/Default.corvane-keymap"].bytes = "[4,";
    load_outcome broken = load(&packages, "Default.corvane-keymap", false);
    // Nothing of the broken copy is kept, not even the 4 that was read before the text ended.
    EXPECT_EQ(broken.combined, "[1, 2, 3, 5]");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_NE(broken.errors[0].find("Error trying to parse file: "), std::string::npos) << broken.errors[0];
    EXPECT_NE(broken.errors[0].find("Packages/Other/Default.corvane-keymap"), std::string::npos) << broken.errors[0];
    EXPECT_EQ(logs.containing("top level value must be an array").size(), 1u);
}

// The same two files are loaded both ways. Merged, the user's caption replaces the default one
// under the shared id; without the flag the arrays are joined and file appears twice.
TEST(load_value_async, the_merge_flag_merges_by_id) {
    test_support::package_loader packages;
    packages.files["Packages/Default/Main.corvane-menu"].bytes = R"([{"id": "file", "caption": "File"}])";
    packages.files["Packages/User/Main.corvane-menu"].bytes = R"([{"id": "file", "caption": "Mine"}, {"id": "x"}])";
    EXPECT_EQ(load(&packages, "Main.corvane-menu", true).combined,
              R"([{"caption": "Mine", "id": "file"}, {"id": "x"}])");
    EXPECT_EQ(load(&packages, "Main.corvane-menu", false).combined,
              R"([{"caption": "File", "id": "file"}, {"caption": "Mine", "id": "file"}, {"id": "x"}])");
}

TEST(load_menu_value, merges_every_copy_and_logs_the_broken_ones) {
    test_support::package_loader packages;
    test_support::log_lines logs;
    value menu = json(R"([{"id": "keep"}])");
    // With no copy to load, the result is false and the value passed in keeps its contents. A null
    // loader gives false too.
    EXPECT_FALSE(load_menu_value("Context.corvane-menu", &packages, &menu));
    EXPECT_EQ(compact(menu), R"([{"id": "keep"}])");
    EXPECT_FALSE(load_menu_value("Context.corvane-menu", nullptr, &menu));

    packages.files["Packages/A/Context.corvane-menu"].bytes = R"([{"id": "a", "caption": "A"}])";
    packages.files["Packages/B/Context.corvane-menu"].bytes = "[\n  {\"id\": }]";
    packages.files["Packages/C/Context.corvane-menu"].bytes = R"([{"id": "a", "caption": "C"}])";
    // Found by the search but gone when read.
    packages.files["Packages/D/Context.corvane-menu"].bytes = std::string(16, 'x');
    // The inherited search still lists D because it is in files, but reading it fails, which
    // imitates a file that disappears between the two steps.
    struct vanishing : test_support::package_loader {
        bool read_resource(substring path, string_buffer* out, unsigned long max, read_file_error* e) override {
            if (path == "Packages/D/Context.corvane-menu") return false;
            return package_loader::read_resource(path, out, max, e);
        }
    } reading;
    reading.files = packages.files;
    value result;
    // One readable copy is enough for true: B does not parse and D cannot be read, yet A and C are
    // merged, with the caption of C winning as the later one.
    EXPECT_TRUE(load_menu_value("Context.corvane-menu", &reading, &result));
    EXPECT_EQ(compact(result), R"([{"caption": "C", "id": "a"}])");
    EXPECT_TRUE(logs.has("Unable to open Packages/D/Context.corvane-menu"));
    std::vector<std::string> const parse = logs.containing("Unable to parse value: ");
    // Only B may report a parse error. D stops at the open message and its content is never
    // parsed.
    ASSERT_EQ(parse.size(), 1u);
    // The bad value is on the second line of the file and the message says 1, so rows are counted
    // from 0.
    EXPECT_NE(parse[0].find(" at Packages/B/Context.corvane-menu:1:"), std::string::npos) << parse[0];
}

}  // namespace
