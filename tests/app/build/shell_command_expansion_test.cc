// Variables expanded into "shell_cmd" reach the shell as data in every
// quoting context: /bin/sh itself runs each expanded command and must print
// the value exactly, and no value may run a command of its own.

#include "app/build/shell_command_expansion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/run_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// A failing stat of any kind counts as absent, not only a missing file.
bool exists(std::string const& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Three ways to write the reference, seven contexts and fourteen values make 294 shell runs. They
// share one temporary folder, so an INJ file made by one run would also fail the checks after it,
// and the first failure names the cause.
TEST(shell_command_expansion, every_value_reaches_the_shell_literally_in_every_quoting_context) {
    test_support::temporary_folder folder;
    ASSERT_FALSE(folder.path().empty());
    std::vector<std::string> const values{
        "hello.c",
        "with spaces.c",
        "it's.c",
        "say \"hi\".c",
        "x\";touch INJ;\".c",
        "x';touch INJ;'.c",
        "$(touch INJ).c",
        "`touch INJ`.c",
        "$HOME and ${HOME}",
        "line\nbreak.c",
        "back\\slash\\.c",
        "bang!.c",
        "semi;touch INJ",
        "",
    };
    struct context {
        char const* name;
        // The template with @ where the reference goes, and what the
        // shell must print around the value.
        char const* command;
        char const* before;
        char const* after;
    };
    // Each template holds exactly one @, because only the first is replaced. The bar after %s
    // marks where the printed value ends, so lost or added trailing characters show up in the
    // comparison.
    std::vector<context> const contexts{
        {"unquoted", "printf '%s|' @", "", "|"},
        {"unquoted, joined to text", "printf '%s|' pre@/post", "pre", "/post|"},
        {"double quotes", "printf '%s|' \"@\"", "", "|"},
        {"inside double-quoted text", "printf '%s|' \"a @ b\"", "a ", " b|"},
        {"single quotes", "printf '%s|' '@'", "", "|"},
        {"inside single-quoted text", "printf '%s|' 'a @ b'", "a ", " b|"},
        {"after an escaped quote", "printf '%s|' \\'@", "'", "|"},
    };
    // No variable called "missing" is passed in, so the third form falls back to its default,
    // which is itself a reference and has to be expanded and quoted like the others.
    for (char const* reference : {"$file", "${file}", "${missing:$file}"}) {
        for (context const& c : contexts) {
            for (std::string const& v : values) {
                std::string command = c.command;
                command.replace(command.find('@'), 1, reference);
                std::string const expanded = expand_shell_command({{"file", v}}, command);
                process_environment env;
                // HOME gets a known value, so if the shell expanded the text "$HOME and ${HOME}"
                // the output would hold /home/nobody and differ from the literal text.
                env.insert({"HOME", "/home/nobody"});
                auto ran = run_shell(expanded.c_str(), "", std::move(env), folder.path().c_str(), 0);
                ASSERT_TRUE(ran) << ran.error().message;
                // An empty unquoted word vanishes, as the shell says.
                bool const vanishes = v.empty() && std::string(c.command) == "printf '%s|' @";
                // For it's.c inside double-quoted text, this gives "a " + "it's.c" + " b|", that
                // is "a it's.c b|".
                std::string const expected = vanishes ? "|" : c.before + v + c.after;
                EXPECT_EQ(ran->output, expected) << c.name << " " << reference << ": " << expanded;
                EXPECT_FALSE(exists(folder.path() + "/INJ")) << c.name << ": " << expanded;
            }
        }
    }
}

TEST(shell_command_expansion, the_template_s_own_shell_text_stays_shell_text) {
    struct row {
        char const* command;
        char const* expanded;
    };
    // A value put in an unquoted place brings its own single quotes, but inside double quotes it
    // goes in without them. A backslash before a dollar sign is used up by the expansion, $1, a
    // lone $ and an unclosed ${ pass through unchanged, and an undefined variable becomes the
    // empty word ''.
    for (row const& r : {
             row{"make -C $folder", "make -C '/src/my proj'"},
             row{"echo \\$HOME", "echo $HOME"},
             row{"echo '\\$HOME'", "echo '$HOME'"},
             row{"echo $1 $ ${", "echo $1 $ ${"},
             row{"echo ${undefined}x", "echo ''x"},
             row{"a && b | c > out 2>&1", "a && b | c > out 2>&1"},
             row{"echo \"\\\"$folder\"", "echo \"\\\"/src/my proj\""},
         }) {
        EXPECT_EQ(expand_shell_command({{"folder", "/src/my proj"}}, r.command), r.expanded) << r.command;
    }
}

}  // namespace
