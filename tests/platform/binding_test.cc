// The desktop libraries are bound while a program loads, so each case runs
// the probe with some library file names pointed at files that do not exist
// (or at a library that lacks the functions) and reads what it says.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/oracle.h"

namespace {

using test_support::run_child;

// The required functions of one library's list, in list order.
std::vector<std::string> required_functions(std::string const& list) {
    // A list file that can't be opened makes the first getline fail, so the result is empty;
    // missing_lines turns that into a test failure.
    std::ifstream in(test_support::source_dir() + "/" + list);
    std::vector<std::string> names;
    std::string line;
    // The whole line has to be the macro call with one plain word inside: an indented line, or one
    // with text after the bracket, is passed over.
    std::regex const required(R"(^CORVANE_REQUIRED\((\w+)\)$)");
    // `m` points into `line`, so the name is copied into `names` before the next getline
    // overwrites the text.
    for (std::smatch m; std::getline(in, line);)
        if (std::regex_match(line, m, required)) names.push_back(m[1]);
    return names;
}

// Builds the expected error text from the same list the sources keep, so adding a required
// function needs no change here. For a function `f` and libcairo.so it gives "Unable to load f
// from libcairo.so" and a newline.
std::string missing_lines(std::string const& list, std::string const& library) {
    std::vector<std::string> const names = required_functions(list);
    // Without names the expected text would be empty and a test could pass while checking nothing.
    // ADD_FAILURE records the failure but does not return.
    if (names.empty()) ADD_FAILURE() << list << " lists no required function";
    std::string text;
    for (std::string const& name : names) text += "Unable to load " + name + " from " + library + "\n";
    return text;
}

// Both texts are built before main runs. They carry the unversioned library name, which the
// messages are expected to use even when the versioned file was tried as well.
std::string const cairo_lines = missing_lines("render/cairo_functions.inc", "libcairo.so");
std::string const gtk_lines = missing_lines("platform/gtk_functions.inc", "libgtk-3.so");

// `replaced_files` is a list of name=path pairs separated by semicolons. The bus address names a
// socket that does not exist, so a session bus on the test machine can't affect the result.
test_support::child_result start_headless(std::string const& replaced_files) {
    return run_child({PX_PROBE, "init", "headless"},
                     {"CORVANE_LIBRARY_FILES=" + replaced_files, "DISPLAY", "WAYLAND_DISPLAY",
                      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"});
}

// The plain and the versioned name are both pointed away, because either one alone is enough to
// bind the library.
TEST(library_binding, a_missing_gtk_names_itself_once_and_every_required_function) {
    auto const result = start_headless("libgtk-3.so=/nonexistent/libgtk-3.so;libgtk-3.so.0=/nonexistent/libgtk-3.so.0");
    // The error output is compared whole, so an extra line, a repeated one or a changed order
    // fails the test.
    EXPECT_EQ(result.err, "Unable to load libgtk-3.so\n" + gtk_lines + "Unable to load all required GTK functions\n");
    EXPECT_EQ(result.out, "Unable to init px\n");
    EXPECT_EQ(result.status, 1);
}

// Unlike GTK, cairo gets no line for the library itself: the output starts directly with the
// function lines.
TEST(library_binding, only_cairo_missing_gives_the_cairo_message) {
    auto const result = start_headless("libcairo.so=/nonexistent/a;libcairo.so.2=/nonexistent/b");
    EXPECT_EQ(result.err, cairo_lines + "Unable to load all required cairo functions\n");
    EXPECT_EQ(result.status, 1);
}

// The function lines of both libraries appear, but there is a single closing line, GTK's; the
// cairo one is absent.
TEST(library_binding, with_both_missing_the_gtk_message_wins) {
    auto const result = start_headless(
        "libcairo.so=/nonexistent/a;libcairo.so.2=/nonexistent/b;libgtk-3.so=/nonexistent/c;libgtk-3.so.0=/nonexistent/d");
    // Cairo's table is bound first.
    EXPECT_EQ(result.err,
              cairo_lines + "Unable to load libgtk-3.so\n" + gtk_lines + "Unable to load all required GTK functions\n");
    EXPECT_EQ(result.status, 1);
}

// The line for the library says libgdk-3.so while the function lines say libgdk-3.0.so, so this
// list is built with its own library name. The closing line is the one GTK uses.
TEST(library_binding, gdk_names_its_library_two_ways) {
    auto const result = start_headless("libgdk-3.so=/nonexistent/a;libgdk-3.so.0=/nonexistent/b");
    std::string const gdk_lines = missing_lines("platform/gdk_functions.inc", "libgdk-3.0.so");
    EXPECT_EQ(result.err, "Unable to load libgdk-3.so\n" + gdk_lines + "Unable to load all required GTK functions\n");
}

TEST(library_binding, a_library_without_the_functions_names_each_but_not_itself) {
    // GDK opens, but GTK's functions are in neither it nor its dependencies.
    auto const result = start_headless("libgtk-3.so=libgdk-3.so.0;libgtk-3.so.0=libgdk-3.so.0");
    // The library did open, so the "Unable to load libgtk-3.so" line must be absent; the lookups
    // fail one by one.
    EXPECT_EQ(result.err, gtk_lines + "Unable to load all required GTK functions\n");
    EXPECT_EQ(result.status, 1);
}

// One name of each library is pointed away and the other must be found. For freetype the name
// taken away is libfreetype.so.6, which leaves libfreetype.so.
TEST(library_binding, the_versioned_names_alone_bind_silently) {
    auto const result = start_headless(
        "libgtk-3.so=/nonexistent/1;libgdk-3.so=/nonexistent/2;libgio-2.0.so=/nonexistent/3;libcairo.so=/nonexistent/4;"
        "libpango-1.0.so=/nonexistent/5;libpangocairo-1.0.so=/nonexistent/6;libfreetype.so.6=/nonexistent/7");
    // A failed first try that a second name makes good must leave no message.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "init: ok, scale 1\n");
    EXPECT_EQ(result.status, 0);
}

// The missing functions are listed, but no closing line follows and the probe still exits with 0,
// unlike the cairo and GTK cases.
TEST(library_binding, a_missing_freetype_is_only_reported) {
    auto const result = start_headless("libfreetype.so.6=/nonexistent/a;libfreetype.so=/nonexistent/b");
    EXPECT_EQ(result.err, missing_lines("render/freetype_functions.inc", "libfreetype.so"));
    EXPECT_EQ(result.status, 0);
}

// Nothing of the GTK stack is linked: the programs name none of it as a
// needed library (readelf is the independent reader).
TEST(library_binding, programs_need_no_desktop_library) {
    if (!test_support::have_program("readelf")) GTEST_SKIP() << "readelf is not installed (package binutils)";
    // The search is unanchored, so names that merely contain one of these words, such as
    // libpangocairo, are caught too.
    std::regex const desktop("gtk|gdk|gio|cairo|pango|freetype");
    for (std::string const& program : {std::string(PX_PROBE), std::string(CORVANE_BINARY_DIR) + "/bin/corvane_text"}) {
        auto const listing = test_support::run_command({"readelf", "-d", program});
        ASSERT_EQ(listing.exit_status, 0) << program;
        std::istringstream lines(listing.out);
        int needed = 0;
        for (std::string line; std::getline(lines, line);) {
            // `readelf -d` prints one line per dynamic entry; the NEEDED ones name the libraries
            // the loader must find at start.
            if (line.find("(NEEDED)") == std::string::npos) continue;
            ++needed;
            EXPECT_FALSE(std::regex_search(line, desktop)) << program << ": " << line;
        }
        // Guards against an empty pass: if no line held "(NEEDED)", the check in the loop would
        // never have run.
        EXPECT_GT(needed, 0) << program << ": readelf listed nothing";
    }
}

}  // namespace
