// Build system files on their own: the variant names, which files a build
// system applies to, a variant and the "linux" section replacing keys,
// the variables expanded into the command, and the keys the target never
// sees.

#include "app/build/build_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/support/json_values.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::json;
using strings = std::vector<std::string>;

// Both sides of a comparison pass through the same writer, so line breaks and indents in the
// expected literals do not count.
std::string text_of(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

TEST(build_system, variant_names_start_with_the_default_and_skip_malformed_elements) {
    struct row {
        char const* system;
        strings names;
    };
    // The list begins with "", the default, even when "variants" is no array. In the long row six
    // elements yield three names after it: 3, the numeric name and the nameless object are
    // dropped, while the second "Run" and the empty name stay.
    for (row const& r : {
             row{R"({})", {""}},
             row{R"({"variants": {"name": "Run"}})", {""}},
             row{R"({"variants": [{"name": "Run"}, 3, {"name": 4}, {"x": 1}, {"name": "Run"}, {"name": ""}]})",
                 {"", "Run", "Run", ""}},
             row{R"([1, 2])", {""}},
         }) {
        EXPECT_EQ(build_system_variant_names(json(r.system)), r.names) << r.system;
    }
}

TEST(build_system, applies_by_selector_pattern_or_key_file_and_without_them_to_every_file) {
    test_support::temporary_folder folder;
    std::ofstream(folder.path() + "/Makefile") << "all:\n";
    std::string const run = "Run";
    std::string const none;
    struct row {
        char const* system;
        // Null asks about the system as a whole; a pointer to an empty string asks for the default
        // variant, which need not be listed.
        std::string const* variant;
        char const* file;
        char const* scope;
        bool with_folder;
        bool applies;
    };
    for (row const& r : {
             // A selector of the wrong type restricts nothing, but an empty pattern list matches
             // no file. One matching pattern of several is enough. A selector is held against the
             // scope, so it can match without a file name. A variant does not make up for a
             // failing pattern: "Run" exists in the last row, yet a.py is refused.
             row{R"({})", nullptr, "", "", false, true},
             row{R"({"file_patterns": []})", nullptr, "a.c", "source.c", true, false},
             row{R"({"file_patterns": ["*.c"]})", nullptr, "a.c", "", false, true},
             row{R"({"file_patterns": ["*.c"]})", nullptr, "", "", false, false},
             row{R"({"file_patterns": ["*.py", "*.c"]})", nullptr, "a.c", "", false, true},
             row{R"({"file_patterns": ["*.c"]})", nullptr, "a.cc", "", false, false},
             row{R"({"selector": "source.c"})", nullptr, "", "source.c meta.block", false, true},
             row{R"({"selector": "source.python"})", nullptr, "", "source.c", false, false},
             row{R"({"selector": 3})", nullptr, "a.c", "source.c", false, true},
             row{R"({"keyfiles": ["Makefile"]})", nullptr, "a.c", "", true, true},
             row{R"({"keyfiles": ["Makefile"]})", nullptr, "a.c", "", false, false},
             row{R"({"keyfiles": ["CMakeLists.txt"]})", nullptr, "a.c", "", true, false},
             row{R"({"keyfiles": ["../Makefile", 7]})", nullptr, "a.c", "", true, false},
             row{R"({"variants": [{"name": "Run"}]})", &run, "a.c", "", false, true},
             row{R"({"variants": [{"name": "Run"}]})", &none, "a.c", "", false, true},
             row{R"({"variants": [{"name": "Test"}]})", &run, "a.c", "", false, false},
             row{R"({"file_patterns": ["*.c"], "variants": [{"name": "Run"}]})", &run, "a.py", "", false, false},
         }) {
        std::string const where = r.with_folder ? folder.path() : std::string();
        EXPECT_EQ(build_system_matches(json(r.system), r.variant, r.file, r.scope, where), r.applies)
            << r.system << " " << (r.variant ? *r.variant : "(none)") << " " << r.file;
    }
}

TEST(build_system, variants_then_linux_replace_whole_keys_and_variables_fill_the_command) {
    // "Run" occurs twice and both entries count. The first brings its own "linux" object, which
    // replaces the outer one before that section is applied, so "env" is lost and "shell" comes
    // in.
    char const* const system = R"({
        "cmd": ["cc", "$file", "-o", "${file_base_name}"],
        "working_dir": "$file_path",
        "linux": {"env": {"A": "1"}},
        "file_regex": "^(.*):",
        "variants": [
            {"name": "Run", "cmd": ["./$file_base_name"], "linux": {"shell": true}},
            {"name": "", "quiet": true},
            {"name": "Run", "extra": 1}
        ]
    })";
    // The blanks show that expansion does not split an element of "cmd": "$file" becomes the
    // single argument "/p/my file.c", with no quotes added.
    build_variables const vars{{"file", "/p/my file.c"}, {"file_base_name", "my file"}, {"file_path", "/p"}};
    struct row {
        char const* variant;
        char const* expected;
    };
    for (row const& r : {
             // "variants" and "linux" are still present afterwards, and "$file_base_name" inside
             // "variants" stays unexpanded. The applied variant's "name" is not copied to the top
             // level.
             row{"", R"({"cmd": ["cc", "/p/my file.c", "-o", "my file"], "env": {"A": "1"},
                         "file_regex": "^(.*):", "linux": {"env": {"A": "1"}}, "quiet": true,
                         "variants": [{"name": "Run", "cmd": ["./$file_base_name"], "linux": {"shell": true}},
                                      {"name": "", "quiet": true}, {"name": "Run", "extra": 1}],
                         "working_dir": "/p"})"},
             row{"Run", R"({"cmd": ["./my file"], "extra": 1, "file_regex": "^(.*):", "linux": {"shell": true},
                            "shell": true,
                            "variants": [{"name": "Run", "cmd": ["./$file_base_name"], "linux": {"shell": true}},
                                         {"name": "", "quiet": true}, {"name": "Run", "extra": 1}],
                            "working_dir": "/p"})"},
         }) {
        // Parsed again for each row, since the call changes the value in place.
        value v = json(system);
        apply_variant_and_platform(r.variant, &v, vars);
        EXPECT_EQ(text_of(v), text_of(json(r.expected))) << r.variant;
    }
}

TEST(build_system, shell_cmd_gets_its_values_quoted_and_cmd_gets_them_as_they_are) {
    // In "shell_cmd" the quoting depends on where the variable stands. Between double quotes, a
    // quote in the value gets a backslash; the bare $file_base_name becomes 'a b'. The expected
    // literal doubles the backslashes because it is JSON.
    value v = json(R"({"shell_cmd": "cc \"$file\" -o $file_base_name", "cmd": ["$file"]})");
    apply_variant_and_platform("", &v, {{"file", "x\";touch INJ;\".c"}, {"file_base_name", "a b"}});
    EXPECT_EQ(text_of(v), text_of(json(R"({"cmd": ["x\";touch INJ;\".c"],
                                           "shell_cmd": "cc \"x\\\";touch INJ;\\\".c\" -o 'a b'"})")));
}

TEST(build_system, stripping_leaves_only_what_the_target_reads) {
    // The dropped keys hold values of several types, so a key goes whatever it holds. Variants
    // must be applied before this, as "variants" and "linux" are among the keys removed.
    value v = json(R"({"selector": "s", "target": "t", "save_untitled_files": 1, "osx": 1, "linux": {},
                      "windows": 1, "variants": [], "keyfiles": [], "keyfile": "k", "file_patterns": [],
                      "cancel": "c", "cmd": ["make"], "name": "Make", "file_regex": "r"})");
    strip_build_system_keys(&v);
    EXPECT_EQ(text_of(v), text_of(json(R"({"cmd": ["make"], "file_regex": "r", "name": "Make"})")));
}

}  // namespace
