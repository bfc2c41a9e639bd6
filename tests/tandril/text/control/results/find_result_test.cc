// Result navigation over a plain view: file lines, line results under a file
// line, base folders, buffer names, stepping, listing, and pattern failures.

#include "tandril/text/control/results/find_result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/notification_manager.h"
#include "plugin/api_log.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// The groups are path, row, column and message. The shorter pattern below has no message group and
// no end mark, so it also matches a line with more text behind the column.
char const four_groups[] = "^(\\S+):(\\d+):(\\d+): (.*)$";
char const three_groups[] = "^(\\S+):(\\d+):(\\d+)";

// A copy of what the opener was given, with the message in UTF-8 so that expected values can be
// written as plain strings.
struct opened_result {
    std::string path;
    int32_t row;
    int32_t column;
    std::string message;
    uint32_t modifiers;
    bool operator==(opened_result const&) const = default;
};

// Lets the test library print readable entries when two lists differ.
std::ostream& operator<<(std::ostream& out, opened_result const& r) {
    return out << r.path << ":" << r.row << ":" << r.column << " [" << r.message << "] " << r.modifiers;
}

struct result_rig {
    explicit result_rig(std::u32string const& text) : commands(text) {
        // Each rig gets its own manager, so the status starts out empty and a message from an
        // earlier test can't satisfy a check. The destructor takes it away again.
        set_notification_manager(new NotificationManager(false));
        // The opener holds the rig's address, so a rig must stay where it was built and not be
        // copied or moved.
        open = [this](result_location const& found, uint32_t modifiers) {
            opened.push_back({found.path, found.row, found.column, utf8(found.message), modifiers});
        };
    }
    ~result_rig() { destroy_notification_manager(); }

    // Setting a value is followed by the change notice, so anything that holds on to a pattern
    // gets to hear of the new one.
    void set(char const* key, char const* text) {
        commands.view->get_settings()->set(key, value(text));
        commands.view->get_settings()->notify_changed();
    }
    void caret(int64_t point) { commands.view->edit_selection() = SelectionSet(SelectionRegion(point, point)); }
    std::string status() const { return notification_manager()->current_status(); }

    command_testing::command_rig commands;
    result_opener open;
    std::vector<opened_result> opened;
};

// "build\n" takes six characters, so the caret at 9 is on the second line. The base folder's
// closing slash is not doubled in the joined path.
TEST(FindResultTest, FileLineWithFourGroupsOpensJoinedPathAndShowsMessage) {
    result_rig rig(U"build\nsrc/a.c:12:5: expected ';'\n");
    rig.set("result_file_regex", four_groups);
    rig.set("result_base_dir", "/home/me/project/");
    rig.caret(9);
    EXPECT_TRUE(goto_result_on_line(*rig.commands.view, rig.open));
    EXPECT_EQ(rig.opened, (std::vector<opened_result>{{"/home/me/project/src/a.c", 12, 5, "expected ';'", 0}}));
    EXPECT_EQ(rig.status(), "expected ';'");
}

// Here the base folder has no closing slash and the path climbs out of it: "/p/src" with
// "../lib/b.c" gives "/p/lib/b.c". With no message group the whole line is passed on as the
// message, but the status stays empty.
TEST(FindResultTest, ThreeGroupsGiveTheWholeLineAndNoStatus) {
    result_rig rig(U"../lib/b.c:3:9 note\n");
    rig.set("result_file_regex", three_groups);
    rig.set("result_base_dir", "/p/src");
    EXPECT_TRUE(goto_result_on_line(*rig.commands.view, rig.open));
    EXPECT_EQ(rig.opened, (std::vector<opened_result>{{"/p/lib/b.c", 3, 9, "../lib/b.c:3:9 note", 0}}));
    EXPECT_EQ(rig.status(), "");
}

// Both rows have a base folder set, so an unchanged path shows that it was left out on purpose and
// not for want of one.
TEST(FindResultTest, BufferNamesAndAbsolutePathsAreNotJoined) {
    for (auto const& [line, path] : {std::pair{U"<untitled>:4:1: x", "<untitled>"},
                                     std::pair{U"/etc/hosts:4:1: x", "/etc/hosts"}}) {
        result_rig rig(line);
        rig.set("result_file_regex", four_groups);
        rig.set("result_base_dir", "/base");
        result_location found;
        ASSERT_TRUE(find_result_at(*rig.commands.view, 0, &found)) << path;
        EXPECT_EQ(found.path, path);
    }
}

// The lines start at 0, 11, 24 and 31. Points 13 and 26 are on the two line results, and the
// second has to look past the first to reach the file line. Point 32 is in "other", which matches
// neither pattern.
TEST(FindResultTest, LineResultsFindTheirFileLineAbove) {
    result_rig rig(U"/src/x.py:\n  10:2 first\n  11:4\nother\n");
    rig.set("result_file_regex", "^(\\S+):$");
    rig.set("result_line_regex", "^\\s+(\\d+):(\\d+)(?: (.*))?$");
    result_location found;
    ASSERT_TRUE(find_result_at(*rig.commands.view, 13, &found));
    EXPECT_EQ(found.path, "/src/x.py");
    EXPECT_EQ(found.row, 10);
    EXPECT_EQ(found.column, 2);
    EXPECT_EQ(utf8(found.message), "first");
    // Without a message group's text, the file line is the message.
    ASSERT_TRUE(find_result_at(*rig.commands.view, 26, &found));
    EXPECT_EQ(found.row, 11);
    EXPECT_EQ(utf8(found.message), "/src/x.py:");
    EXPECT_FALSE(find_result_at(*rig.commands.view, 32, &found));
}

// Neither line has a file line above it, and the first also has row 0. Point 7 is on the second
// line, which starts at 6.
TEST(FindResultTest, LineResultWithoutFileLineOrRowIsNone) {
    result_rig rig(U"  0:1\n  5:1\n");
    rig.set("result_file_regex", "^(\\S+):$");
    rig.set("result_line_regex", "^\\s+(\\d+):(\\d+)");
    result_location found;
    EXPECT_FALSE(find_result_at(*rig.commands.view, 0, &found));
    EXPECT_FALSE(find_result_at(*rig.commands.view, 7, &found));
}

// The line pattern would match the digits in this text, but it counts for nothing without a file
// pattern.
TEST(FindResultTest, NothingWithoutFileRegexAndTheStatusSaysSo) {
    result_rig rig(U"a.c:1:1: x\n");
    rig.set("result_line_regex", "(\\d+)");
    test_support::log_lines log;
    // The switch is shared by the process, so it is on only around the one call whose log line is
    // checked.
    api_log_result_regex(true);
    EXPECT_FALSE(goto_result_on_line(*rig.commands.view, rig.open));
    api_log_result_regex(false);
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_EQ(rig.status(), "No result on current line");
    EXPECT_TRUE(log.has("no result_file_regex"));
    EXPECT_TRUE(find_all_results(*rig.commands.view, true).empty());
}

// The group in "(a" is never closed, so the pattern can't be compiled. The failure is reported in
// the log and the caller simply gets no result.
TEST(FindResultTest, BadPatternsAreLoggedAndCountAsNoResult) {
    result_rig rig(U"a.c:1:1: x\n");
    rig.set("result_file_regex", "(a");
    test_support::log_lines log;
    result_location found;
    EXPECT_FALSE(find_result_at(*rig.commands.view, 0, &found));
    EXPECT_EQ(log.containing(" in regex: (a").size(), 1u);
    EXPECT_TRUE(find_all_results(*rig.commands.view, true).empty());
    // Counted after both searches, so this also shows that the line naming the setting is written
    // once and not for each search.
    EXPECT_EQ(log.containing(" from setting result_file_regex.").size(), 1u);
}

// Both numbers are too large for 32 bits. 4294967296 is 2 to the power 32 and would wrap round to
// 0, which would not count as a row, so the values stop at 2147483647 instead.
TEST(FindResultTest, HugeNumbersSaturate) {
    result_rig rig(U"a.c:99999999999999999999999:4294967296: x\n");
    rig.set("result_file_regex", four_groups);
    result_location found;
    ASSERT_TRUE(find_result_at(*rig.commands.view, 0, &found));
    EXPECT_EQ(found.row, 2147483647);
    EXPECT_EQ(found.column, 2147483647);
}

// The first step opens the result on the caret's own line, and the second passes over "noise" to
// reach b.c. The third finds nothing, sets the status and leaves the selection alone. Going back
// from there opens a.c again.
TEST(FindResultTest, NextResultStepsAndStopsAtTheLast) {
    result_rig rig(U"a.c:1:2: one\nnoise\nb.c:3:4: two\n");
    rig.set("result_file_regex", four_groups);
    rig.caret(0);
    EXPECT_TRUE(next_result(*rig.commands.view, true, rig.open));
    EXPECT_TRUE(next_result(*rig.commands.view, true, rig.open));
    SelectionSet const before = rig.commands.view->selection();
    EXPECT_FALSE(next_result(*rig.commands.view, true, rig.open));
    EXPECT_EQ(rig.status(), "No more results");
    EXPECT_EQ(rig.commands.view->selection().regions(), before.regions());
    EXPECT_TRUE(next_result(*rig.commands.view, false, rig.open));
    EXPECT_EQ(rig.opened, (std::vector<opened_result>{{"a.c", 1, 2, "one", 0}, {"b.c", 3, 4, "two", 0},
                                                      {"a.c", 1, 2, "one", 0}}));
}

// Passing true keeps both results at 7:1, because their messages differ, which makes three.
// Passing false drops the second one, so 8:2 moves up to index 1. No base folder is set, so the
// path stays "f.c".
TEST(FindResultTest, FindAllListsRepeatsOnlyWithText) {
    // Two line results at the same row and column under one file line.
    result_rig rig(U"f.c:\n 7:1 x\n 7:1 y\n 8:2 z\n");
    rig.set("result_file_regex", "^(\\S+):$");
    rig.set("result_line_regex", "^ (\\d+):(\\d+) (.*)$");
    std::vector<result_location> const all = find_all_results(*rig.commands.view, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(utf8(all[1].message), "y");
    std::vector<result_location> const distinct = find_all_results(*rig.commands.view, false);
    ASSERT_EQ(distinct.size(), 2u);
    EXPECT_EQ(distinct[1].row, 8);
    EXPECT_EQ(distinct[1].path, "f.c");
}

}  // namespace
