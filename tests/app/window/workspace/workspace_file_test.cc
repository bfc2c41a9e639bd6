/*
 * Runs the functions that read, write and create workspace files against real files in a temporary
 * folder. A read fills in the project of the same name when the file names none and enters the
 * path in the history; a failed one gives an empty object and leaves the history alone. A write
 * adds to the history only when it succeeds. Switching to a workspace and opening a project both
 * first make a missing workspace beside an existing project, holding an empty object.
 */
#include "app/window/workspace/workspace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/file_operations.h"
#include "core/history_list.h"
#include "core/value.h"
#include "tests/support/file_texts.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_user.h"

namespace {

using test_support::compact;
using test_support::json;
using test_support::mode_of;
using test_support::read_whole;
using test_support::recorded_errors;
using test_support::write_whole;

// Copies the history into a vector, so that it can be compared and printed as a whole.
std::vector<std::string> entries_of(history_list const& history) {
    std::vector<std::string> entries;
    for (std::string const& entry : history) entries.push_back(entry);
    return entries;
}

// The two paths differ in their extension only, which is what ties a workspace to its project.
// Neither file exists until a test writes it.
class workspace_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // built on an empty root.
        ASSERT_FALSE(root.path().empty());
        path = root.path() + "/app.corvane-workspace";
        project = root.path() + "/app.corvane-project";
    }

    test_support::temporary_folder root;
    std::string path;
    std::string project;
    history_list history{history_list::remove_duplicates};
    recorded_errors errors;
};

TEST_F(workspace_file_test, a_workspace_without_a_project_names_the_project_of_the_same_name) {
    // The comment line and the trailing commas are accepted on reading, though strict JSON allows
    // neither.
    write_whole(path, "// kept state\n{\"groups\": [], \"folders\": [\"x\",],}\n");
    value state;
    ASSERT_TRUE(read_workspace(path, &state, &errors, &history));
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(state, json(("{\"groups\": [], \"folders\": [\"x\"], \"project\": \"" + project + "\"}").c_str()));
    EXPECT_EQ(entries_of(history), std::vector<std::string>{path});

    // A project that the file names itself is kept as written, even as a relative path beside an
    // existing default.
    write_whole(path, "{\"project\": \"other.corvane-project\"}");
    ASSERT_TRUE(read_workspace(path, &state, &errors, &history));
    EXPECT_EQ(compact(state), R"({"project": "other.corvane-project"})");
}

TEST_F(workspace_file_test, a_workspace_that_does_not_parse_is_reported_and_gives_an_empty_object) {
    struct row {
        char const* text;
        char const* shown;  // after "Error trying to parse workspace: "
    };
    // The first four rows give a whole message. The last has its fault on the second line, so only
    // the file and the ":2:" of the position are checked, not the wording.
    std::vector<row> const rows = {
        {"[]", "invalid workspace format, expected a map in "},
        {"5", "invalid workspace format, expected a map in "},
        {"\"text\"", "invalid workspace format, expected a map in "},
        {"", "invalid workspace format, expected a map in "},
        {"{\n\"groups\": [,]}", nullptr},
    };
    for (row const& r : rows) {
        write_whole(path, r.text);
        recorded_errors shown;
        // Starts as a list, so the empty object below shows that a failed read overwrites what
        // state held.
        value state = json("[1]");
        EXPECT_FALSE(read_workspace(path, &state, &shown, &history)) << r.text;
        EXPECT_EQ(compact(state), "{}") << r.text;
        ASSERT_EQ(shown.shown.size(), 1u) << r.text;
        std::string const prefix = "Error trying to parse workspace: ";
        EXPECT_EQ(shown.shown[0].rfind(prefix, 0), 0u) << shown.shown[0];
        if (r.shown) {
            EXPECT_EQ(shown.shown[0], prefix + r.shown + path);
        } else {
            EXPECT_NE(shown.shown[0].find(" in " + path + ":2:"), std::string::npos) << shown.shown[0];
        }
        EXPECT_EQ(read_whole(path), r.text);
    }
    EXPECT_TRUE(history.empty());
}

TEST_F(workspace_file_test, missing_unreadable_and_relative_workspaces_fail_quietly) {
    ASSERT_EQ(mkdir((root.path() + "/folder.corvane-workspace").c_str(), 0755), 0);
    write_whole(root.path() + "/relative.corvane-workspace", "{}");
    // The relative path names a file that exists from where the test runs.
    std::string const cwd = get_current_directory();
    ASSERT_EQ(chdir(root.path().c_str()), 0);
    // In order: no such file, a folder, a relative path and an empty one. The relative file could
    // be opened from here, so it fails for being relative.
    for (std::string const& p :
         {path, root.path() + "/folder.corvane-workspace", std::string("relative.corvane-workspace"), std::string()}) {
        value state;
        EXPECT_FALSE(read_workspace(p, &state, &errors, &history)) << p;
        EXPECT_EQ(compact(state), "{}") << p;
    }
    // The working folder belongs to the whole process and would carry over into later tests. The
    // checks in the loop do not return early, so this line is reached.
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(history.empty());
}

// Python's reader takes the written file and finds the same value.
TEST_F(workspace_file_test, a_written_workspace_reads_back_the_same_here_and_in_python) {
    // 9007199254740993 is 2 to the power 53 plus 1, which a double would round to
    // 9007199254740992, so whole numbers must stay integers. The last escape pair in contents is
    // one character beyond 16 bits.
    value const state = json(R"({
        "project": "app.corvane-project",
        "buffers": [{"contents": "unsaved \"text\"\n\ttabbed \u00e9 \ud83d\ude00", "file": "/a b/c.txt"}],
        "groups": [{"sheets": [{"buffer": 0, "selected": true}]}],
        "side_bar_width": 250.5, "big": 9007199254740993, "nested": {"empty": {}, "list": []},
        "flags": [true, false, null]
    })");
    ASSERT_TRUE(write_workspace(path, state, &errors, &history));
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(entries_of(history), std::vector<std::string>{path});
    std::string const dump =
        "import json, sys\n"
        "print(json.dumps(json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin), sort_keys=True))\n";
    // The first run opens the written file, the second takes the state as text on standard input.
    // Sorted keys leave only the values to differ.
    EXPECT_EQ(test_support::run_python(dump, "", {path}), test_support::run_python(dump, compact(state)));
    value back;
    ASSERT_TRUE(read_workspace(path, &back, &errors, &history));
    EXPECT_EQ(back, state);
}

TEST_F(workspace_file_test, a_new_workspace_is_for_its_owner_alone_and_an_old_one_keeps_its_mode) {
    // Under this mask a file made with the usual 0666 would come out as 0644, so 0600 shows that
    // the write narrows the mode itself. The mask is process-wide and is put back at once.
    mode_t const mask = umask(022);
    ASSERT_TRUE(write_workspace(path, json("{}"), &errors, nullptr));
    umask(mask);
    EXPECT_EQ(mode_of(path), 0600u);
    // Differs from the mode of a new file, so a write that replaced the file without carrying its
    // mode over would show 0600 again.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(write_workspace(path, json(R"({"a": 1})"), &errors, nullptr));
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(compact(json(read_whole(path).c_str())), R"({"a": 1})");
}

TEST_F(workspace_file_test, a_failed_write_is_shown_and_leaves_the_history) {
    // Its parent folder does not exist, so the file cannot be made.
    std::string const unwritable = root.path() + "/missing/app.corvane-workspace";
    EXPECT_FALSE(write_workspace(unwritable, json("{}"), &errors, &history));
    EXPECT_EQ(errors.shown, std::vector<std::string>{"Unable to write workspace " + unwritable});
    EXPECT_TRUE(history.empty());
}

// 0 when the write failed with its message and left the file alone.
int write_read_only_workspace(std::string const& path) {
    // 1 means the write went through, 2 that the message was not the expected one, and 3 that the
    // file no longer holds its old text.
    recorded_errors errors;
    if (write_workspace(path, json(R"({"new": 1})"), &errors, nullptr)) return 1;
    if (errors.shown != std::vector<std::string>{"Unable to write workspace " + path}) return 2;
    return read_whole(path) == "{\"old\": 1}" ? 0 : 3;
}

TEST_F(workspace_file_test, a_read_only_workspace_is_not_replaced) {
    write_whole(path, "{\"old\": 1}");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Root may write whatever the mode says, so the attempt runs as an owner whom 0444 binds. No
    // value means that no such user could be had, and the test is skipped.
    std::optional<int> const outcome =
        test_support::run_as_bound_owner(root.path(), path, [&] { return write_read_only_workspace(path); });
    if (!outcome) GTEST_SKIP() << "no test user could be made";
    EXPECT_EQ(*outcome, 0);
}

TEST_F(workspace_file_test, a_missing_workspace_beside_a_project_is_made_holding_an_empty_object) {
    EXPECT_FALSE(create_workspace_beside_project(path));  // no project either
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    write_whole(project, "{\"folders\": [{\"path\": \".\"}]}");
    test_support::log_lines log;
    EXPECT_TRUE(create_workspace_beside_project(path));
    EXPECT_TRUE(log.has("Workspace doesn't exist, but a project was found instead")) << log.lines.size();
    EXPECT_EQ(read_whole(path), "{}");
    EXPECT_EQ(mode_of(path), 0600u);
    // The file itself holds only an empty object. The project in state is added by the read.
    value state;
    ASSERT_TRUE(read_workspace(path, &state, &errors, &history));
    EXPECT_EQ(state, json(("{\"project\": \"" + project + "\"}").c_str()));

    // An existing workspace is left alone.
    write_whole(path, "{\"kept\": true}");
    // False here means that nothing was made, the same answer as without a project.
    EXPECT_FALSE(create_workspace_beside_project(path));
    EXPECT_EQ(read_whole(path), "{\"kept\": true}");
}

TEST_F(workspace_file_test, a_switch_reads_the_workspace_or_ignores_it_when_it_does_not_read) {
    // An empty path is a switch to no workspace: it succeeds, and the earlier list gives way to an
    // empty object.
    value state = json("[1]");
    EXPECT_TRUE(read_workspace_for_switch("", &state, &errors, &history));
    EXPECT_EQ(compact(state), "{}");

    // Only the project exists: the workspace is made and names it.
    write_whole(project, "{}");
    test_support::log_lines log;
    ASSERT_TRUE(read_workspace_for_switch(path, &state, &errors, &history));
    EXPECT_EQ(state, json(("{\"project\": \"" + project + "\"}").c_str()));
    EXPECT_TRUE(log.has("Workspace doesn't exist, but a project was found instead"));

    for (char const* text : {"[]", "{\"groups\": ["}) {
        write_whole(path, text);
        // Each bad text gives one message through errors and one line in the log. The recorder is
        // new each round and the log is cleared at its end, so both counts start from zero.
        recorded_errors shown;
        EXPECT_FALSE(read_workspace_for_switch(path, &state, &shown, &history)) << text;
        EXPECT_EQ(shown.shown.size(), 1u) << text;
        EXPECT_EQ(log.containing("Ignoring invalid workspace " + path).size(), 1u) << text;
        EXPECT_EQ(read_whole(path), text);
        log.lines.clear();
    }
    // With no project of this name beside it, the switch fails and must not leave a new file
    // behind.
    std::string const missing = root.path() + "/missing.corvane-workspace";
    EXPECT_FALSE(read_workspace_for_switch(missing, &state, &errors, &history));
    EXPECT_TRUE(log.has("Ignoring invalid workspace " + missing));
    EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

TEST_F(workspace_file_test, an_opened_project_stands_for_its_sibling_workspace) {
    write_whole(project, "{}");
    // The answer is the workspace path, and the file is made on the way because it was missing.
    EXPECT_EQ(workspace_for_opened_path(project), path);
    EXPECT_EQ(read_whole(path), "{}");
    EXPECT_EQ(mode_of(path), 0600u);

    write_whole(path, "{\"kept\": true}");
    EXPECT_EQ(workspace_for_opened_path(project), path);
    EXPECT_EQ(read_whole(path), "{\"kept\": true}");

    // A path that is already a workspace comes back unchanged, and a missing file is not made for
    // it.
    std::string const other = root.path() + "/other.corvane-workspace";
    EXPECT_EQ(workspace_for_opened_path(other), other);
    EXPECT_NE(access(other.c_str(), F_OK), 0);
}

}  // namespace
