/*
 * Exercises project_file against real files: text is put at a path, a project is bound to it with
 * set_path and read, its folders are changed with set_folders, and write's result is compared with
 * the bytes on disk. The path bound by set_path is where write puts the file, while the path
 * handed to write names the file whose comments are carried over; the two differ only in the
 * save-as tests. The outcomes told apart are written, failed and held_back, the last for a file
 * that exists but did not read. Node, Python and diff act as independent judges of the written
 * text, and one test kills writers part way through.
 */
#include "app/window/project/project_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/window/project/project_folders.h"
#include "core/json_reader.h"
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

// A folders value whose entries hold `paths` as written.
value folders_value(std::vector<std::string> const& paths) {
    // No paths gives an empty array and not a null value, which with_added_folder relies on when
    // it calls as_array on the result.
    value_array entries;
    for (std::string const& path : paths) {
        value_map entry;
        entry["path"] = path;
        entries.emplace_back(std::move(entry));
    }
    return value(std::move(entries));
}

// The project's folders with one more entry appended.
value with_added_folder(project_file const& project, std::string const& path) {
    // A project without folders, or whose folders member is not an array, starts from an empty
    // list, so the append below has an array to work on. This is the path taken after a failed
    // read, when the data is null.
    value const* folders = project_folders_member(project.data());
    value result = folders && folders->kind() == vkARRAY ? *folders : folders_value({});
    // The entry is taken out of a one-entry list so that its shape stays defined in folders_value
    // alone.
    result.as_array().push_back(folders_value({path}).as_array().front());
    return result;
}

// The in-place rewrite keeps the file's comments and writes trailing commas,
// which strict JSON readers refuse; JavaScript's own object syntax takes both.
// `script` sees the text as `input`, and `parse` and `print`.
std::string read_with_javascript(std::string const& script, std::string const& input) {
    // The parentheses make a leading brace start an object and not a block of statements. The
    // newline before the closing one ends a line comment on the text's last line, which would
    // otherwise swallow the parenthesis.
    test_support::command_output const run =
        test_support::run_command({"node", "-e",
                                   "const input = require('fs').readFileSync(0, 'utf8');\n"
                                   "const parse = t => (new Function('return (' + t + '\\n)'))();\n"
                                   "const print = t => process.stdout.write(t + '\\n');\n" +
                                       script},
                                  input);
    // ASSERT_EQ needs a function returning void, so a failed run is only recorded here and the
    // caller goes on with whatever was printed.
    EXPECT_EQ(run.exit_status, 0) << script;
    return run.out;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and no project
// file in it.
class project_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty root would put the project file directly under "/". The fatal failure in SetUp
        // keeps the test body from running at all.
        ASSERT_FALSE(root.path().empty());
        path = root.path() + "/app.corvane-project";
    }

    // Binds a project to `path` and reads it.
    project_file read_project(recorded_errors* errors = nullptr) {
        // What read returns is dropped here; a test that needs it binds the project and calls read
        // itself. With no errors object, read gets a null pointer.
        project_file project;
        project.set_path(path);
        project.read(errors);
        return project;
    }

    test_support::temporary_folder root;
    // Names a file that does not exist until a test writes it, which the missing-file test depends
    // on.
    std::string path;
};

char const commented_project[] =
    "// The app's project\n"
    "{\n"
    "    /* where the code is */\n"
    "    \"folders\":\n"
    "    [\n"
    "        {\n"
    "            \"path\": \".\", // the top\n"
    "        },\n"
    "    ],\n"
    "    \"settings\": {\"tab_size\": 3,},  // kept\n"
    "    \"unknown_key\": [1, 2, 3,],\n"
    "}\n";

// The 1-based lines of `text` from the one holding `first` to the one
// holding `last` after it.
std::pair<int, int> lines_between(std::string const& text, std::string const& first, std::string const& last) {
    size_t const from = text.find(first);
    size_t const to = text.find(last, from);
    auto line_of = [&](size_t at) { return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n')); };
    return {line_of(from), line_of(to)};
}

// The old lines that `diff` finds changed between two texts, as ranges; an
// insertion after line n is the range n to n.
std::vector<std::pair<int, int>> changed_lines(std::string const& dir, std::string const& before,
                                               std::string const& after) {
    write_whole(dir + "/before", before);
    write_whole(dir + "/after", after);
    // Without context lines (-U0), each hunk header covers changed lines only. The exit status is
    // not looked at because diff answers 1 when the files differ.
    std::istringstream hunks(test_support::run_command({"diff", "-U0", dir + "/before", dir + "/after"}).out);
    std::vector<std::pair<int, int>> ranges;
    for (std::string line; std::getline(hunks, line);) {
        int start = 0;
        // diff leaves the count out when it is 1, so "@@ -8 +8 @@" fills in start alone and the
        // count has to be 1 beforehand.
        int count = 1;
        // Lines that are not hunk headers convert nothing and are skipped. "@@ -7,2 +7,3 @@" gives
        // start 7 and count 2, so the range is 7 to 8; "@@ -8,0 +9,3 @@" is a pure insertion and
        // gives 8 to 8.
        if (std::sscanf(line.c_str(), "@@ -%d,%d", &start, &count) < 1) continue;
        ranges.push_back({start, count == 0 ? start : start + count - 1});
    }
    return ranges;
}

TEST_F(project_file_test, adding_a_folder_rewrites_only_the_folders_and_keeps_comments_and_unknown_keys) {
    write_whole(path, commented_project);
    recorded_errors errors;
    project_file project = read_project(&errors);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_FALSE(project.read_failed());
    EXPECT_EQ(compact(*project_folders_member(project.data())), R"([{"path": "."}])");

    ASSERT_TRUE(project.set_folders(with_added_folder(project, "lib")));
    std::string failure;
    ASSERT_EQ(project.write(path, &failure), project_write::written) << failure;

    // Every line diff finds changed is one of the folders' lines.
    std::string const written = read_whole(path);
    auto const [first, last] = lines_between(commented_project, "\"folders\"", "    ],");
    std::vector<std::pair<int, int>> const changes = changed_lines(root.path(), commented_project, written);
    // Without a single change the loop below would pass having checked nothing.
    EXPECT_FALSE(changes.empty());
    for (auto [from, to] : changes) {
        EXPECT_TRUE(from >= first && to <= last) << "lines " << from << " to " << to << " changed:\n" << written;
    }
    // This comment sits inside the folders' own lines, where the line check above would let it
    // vanish.
    EXPECT_NE(written.find("// the top"), std::string::npos) << written;

    // Read back, here and by a second reader, the file holds the new
    // folders and everything else.
    project_file again = read_project();
    EXPECT_EQ(again.data(), project.data());
    // JSON.stringify turns the lenient text into strict JSON, so the comparison is between two
    // parsed values and not between two layouts.
    EXPECT_EQ(json(read_with_javascript("print(JSON.stringify(parse(input)))", written).c_str()), project.data());
    EXPECT_EQ(compact(*project_folders_member(again.data())), R"([{"path": "."}, {"path": "lib"}])");
    EXPECT_EQ(compact(again.data().as_object().at("unknown_key")), "[1, 2, 3]");
}

TEST_F(project_file_test, a_fresh_project_is_written_as_json_that_python_reads) {
    // No read comes before the write: a project that was only bound to a path may create its file.
    project_file project;
    project.set_path(path);
    ASSERT_TRUE(
        project.set_folders(folders_value({".", "/elsewhere"})));
    std::string failure;
    ASSERT_EQ(project.write(path, &failure), project_write::written) << failure;
    // Python's json module refuses comments and trailing commas, so this also proves that a file
    // written from nothing is strict JSON. Sorted keys make the printed text predictable.
    EXPECT_EQ(test_support::run_python("import json, sys\n"
                                       "print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True))\n",
                                       "", {path}),
              "{\"folders\": [{\"path\": \".\"}, {\"path\": \"/elsewhere\"}]}\n");
}

TEST_F(project_file_test, reading_the_same_value_again_changes_nothing) {
    write_whole(path, commented_project);
    project_file project;
    project.set_path(path);
    // The result tells whether the data changed, not whether the read worked: true from nothing to
    // the project, false for the same text again, true once the file holds something else.
    EXPECT_TRUE(project.read(nullptr));
    EXPECT_FALSE(project.read(nullptr));
    write_whole(path, "{\"folders\": []}");
    EXPECT_TRUE(project.read(nullptr));
}

// Files the window could not read are never written over, until a read succeeds.
TEST_F(project_file_test, a_project_that_does_not_read_is_reported_and_not_written_back) {
    struct row {
        char const* text;
        char const* message;  // the formatted error, after the prefix
    };
    std::vector<row> const rows = {
        {"{\n  \"folders\": [\n    {\"path\": \".\"}\n  ]\n  \"settings\": {}\n}\n", ":5:"},
        {"{\"folders\": [", ":1:"},
        {"{\n\n\"a\": tru}", ":3:"},
        {"[{\"path\": \".\"}]", ""},
        {"5", ""},
        {"\"text\"", ""},
    };
    for (row const& r : rows) {
        write_whole(path, r.text);
        recorded_errors errors;
        project_file project = read_project(&errors);
        EXPECT_TRUE(project.read_failed()) << r.text;
        EXPECT_TRUE(project.data().is_null()) << r.text;
        ASSERT_EQ(errors.shown.size(), 1u) << r.text;
        std::string const& shown = errors.shown[0];
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(shown.rfind("Error trying to parse project: ", 0), 0u) << shown;
        if (*r.message) {
            EXPECT_NE(shown.find(" in " + path + r.message), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "Error trying to parse project: invalid project format, expected a map in " + path);
        }

        // A folder added meanwhile stays in the data and leaves the file alone.
        EXPECT_TRUE(project.set_folders(with_added_folder(project, "x")));
        std::string failure;
        // held_back is a result of its own, distinct from failed: the write was declined to
        // protect text that did not read. The bytes are compared next to show that the file was
        // not touched.
        EXPECT_EQ(project.write(path, &failure), project_write::held_back) << r.text;
        EXPECT_EQ(read_whole(path), r.text);

        // Once the user mends the file, the next read lets writes through.
        write_whole(path, "{\"name\": 1}");
        // A successful read replaces the data, including the folder added while the file was
        // broken. That is why "x" has to be added again below and appears only once in the file.
        EXPECT_TRUE(project.read(&errors));
        EXPECT_FALSE(project.read_failed());
        EXPECT_TRUE(project.set_folders(with_added_folder(project, "x")));
        EXPECT_EQ(project.write(path, &failure), project_write::written) << failure;
        EXPECT_EQ(compact(json(read_whole(path).c_str())), R"({"folders": [{"path": "x"}], "name": 1})");
    }
}

TEST_F(project_file_test, an_empty_or_comment_only_file_is_an_empty_project) {
    for (char const* text : {"", "// nothing yet\n"}) {
        write_whole(path, text);
        recorded_errors errors;
        project_file project = read_project(&errors);
        EXPECT_TRUE(errors.shown.empty()) << text;
        EXPECT_FALSE(project.read_failed()) << text;
        // The data holds no folders yet, so with_added_folder starts from an empty list.
        EXPECT_TRUE(project.set_folders(with_added_folder(project, ".")));
        std::string failure;
        EXPECT_EQ(project.write(path, &failure), project_write::written) << failure;
        std::string const written = read_whole(path);
        // The old text has to stay at the front of the new file. This says something only for the
        // comment, as an empty string is found at 0 in any text.
        EXPECT_EQ(written.find(text), 0u) << written;
        EXPECT_EQ(compact(json(written.c_str())), R"({"folders": [{"path": "."}]})");
    }
}

TEST_F(project_file_test, a_missing_file_is_reported_and_a_folder_change_creates_it) {
    recorded_errors errors;
    project_file project = read_project(&errors);
    EXPECT_EQ(errors.shown, std::vector<std::string>{"Unable to read project " + path});
    // An absent file is reported but does not count as a failed read: there is no text to protect,
    // so the write below may create it.
    EXPECT_FALSE(project.read_failed());
    EXPECT_TRUE(project.set_folders(with_added_folder(project, "src")));
    std::string failure;
    EXPECT_EQ(project.write(path, &failure), project_write::written) << failure;
    EXPECT_EQ(compact(json(read_whole(path).c_str())), R"({"folders": [{"path": "src"}]})");
}

TEST_F(project_file_test, a_project_path_that_cannot_be_read_is_never_written_over) {
    // A directory exists but cannot be read as a file, whoever runs the test, whereas permission
    // bits would not stop root. The message equals the one for a missing file; only read_failed
    // and the held back write tell the two apart.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    recorded_errors errors;
    project_file project = read_project(&errors);
    EXPECT_EQ(errors.shown, std::vector<std::string>{"Unable to read project " + path});
    EXPECT_TRUE(project.read_failed());
    EXPECT_TRUE(project.set_folders(with_added_folder(project, ".")));
    std::string failure;
    EXPECT_EQ(project.write(path, &failure), project_write::held_back);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(project_file_test, a_failed_write_is_reported_and_keeps_the_new_data) {
    project_file project;
    // The parent folder does not exist, so creating the file fails for every user, root included.
    std::string const unwritable = root.path() + "/missing folder/app.corvane-project";
    project.set_path(unwritable);
    test_support::log_lines log;
    ASSERT_TRUE(project.set_folders(folders_value({"/a"})));
    std::string failure;
    EXPECT_EQ(project.write(unwritable, &failure), project_write::failed);
    EXPECT_EQ(failure, "Unable to write project " + unwritable);
    // Exactly one log line is expected, besides the message handed back through failure.
    EXPECT_EQ(log.containing("Unable to write project " + unwritable).size(), 1u);
    EXPECT_EQ(compact(project.data()), R"({"folders": [{"path": "/a"}]})");
}

// The outcome of a write of a read-only project file by a user who may not
// write it: 0 when it failed with the message and left the file alone.
int write_read_only_project(std::string const& path) {
    // Every way to go wrong has its own number, so the caller can tell them apart from the int
    // alone: 1 when write did not answer failed, 2 for a different message, 3 when the file's
    // bytes changed. The text compared at the end has to match what the test wrote.
    project_file project;
    project.set_path(path);
    project.read(nullptr);
    project.set_folders(folders_value({"/a"}));
    std::string failure;
    if (project.write(path, &failure) != project_write::failed) return 1;
    if (failure != "Unable to write project " + path) return 2;
    return read_whole(path) == "{\"folders\": []}\n" ? 0 : 3;
}

TEST_F(project_file_test, a_read_only_project_file_is_not_replaced) {
    write_whole(path, "{\"folders\": []}\n");
    // Renaming a new file over an old one needs write permission on the folder and not on the
    // file, so mode 0444 would not by itself stop a writer that replaces files that way.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Root may write whatever the mode says, so the attempt is made as another user. An empty
    // result means that no such user was available, and the test is skipped, not failed.
    std::optional<int> const outcome =
        test_support::run_as_bound_owner(root.path(), path, [&] { return write_read_only_project(path); });
    if (!outcome) GTEST_SKIP() << "no test user could be made";
    EXPECT_EQ(*outcome, 0);
}

TEST_F(project_file_test, a_rewrite_keeps_the_files_mode) {
    write_whole(path, "{}\n");
    // Under the common umask of 022 a newly created file would get 0644, so a rewrite that forgot
    // to carry the mode over would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    project_file project = read_project();
    ASSERT_TRUE(project.set_folders(with_added_folder(project, "/a")));
    std::string failure;
    ASSERT_EQ(project.write(path, &failure), project_write::written) << failure;
    EXPECT_EQ(mode_of(path), 0640u);
}

// Save-as: the new file takes the old file's comments and the folders as
// given; the old file stays as it was.
TEST_F(project_file_test, save_as_writes_the_new_file_with_the_old_files_comments) {
    write_whole(path, commented_project);
    project_file project = read_project();
    std::string const moved_folder = root.path() + "/elsewhere";
    ASSERT_EQ(mkdir(moved_folder.c_str(), 0755), 0);
    std::string const moved = moved_folder + "/copy.corvane-project";
    // Taken before set_path, because afterwards the project knows only its new path.
    std::string const old_path = project.path();
    project.set_path(moved);
    // One absolute and one relative path, to show that neither is adjusted although the file moves
    // to another folder.
    project.set_folders(folders_value({root.path(), "inner"}));
    std::string failure;
    // The new path is already bound, so the old one is passed as the place to take the comments
    // from.
    ASSERT_EQ(project.write(old_path, &failure), project_write::written) << failure;

    EXPECT_EQ(read_whole(path), commented_project);
    std::string const written = read_whole(moved);
    EXPECT_NE(written.find("// The app's project"), std::string::npos) << written;
    value const copy = json(written.c_str());
    EXPECT_EQ(compact(copy.as_object().at("folders")), "[{\"path\": \"" + root.path() + "\"}, {\"path\": \"inner\"}]");
}

// Saving a project that did not read under a new name writes the new file;
// the old one, which the window could not read, stays as it was.
TEST_F(project_file_test, save_as_after_a_failed_read_writes_the_new_file_only) {
    std::string const broken = "{\n  \"folders\": [\n    {\"path\": \".\"}\n  ]\n  \"settings\": {}\n}\n";
    write_whole(path, broken);
    recorded_errors errors;
    project_file project = read_project(&errors);
    ASSERT_TRUE(project.read_failed());
    std::string const moved = root.path() + "/saved.corvane-project";
    project.set_path(moved);
    // Binding another path clears the failure, which belonged to the old file; otherwise the write
    // below would be held back.
    EXPECT_FALSE(project.read_failed());
    project.set_folders(folders_value({"src"}));
    std::string failure;
    // The old path is still given as the source, though its text does not parse. The new file must
    // come out whole regardless.
    ASSERT_EQ(project.write(path, &failure), project_write::written) << failure;
    EXPECT_EQ(read_whole(path), broken);
    value saved;
    ASSERT_TRUE(parse_value(read_whole(moved), &saved, nullptr, nullptr, nullptr)) << read_whole(moved);
    EXPECT_EQ(compact(*project_folders_member(saved)), R"([{"path": "src"}])");
}

// A rewrite killed at any moment leaves the old or the new file, whole.
TEST_F(project_file_test, rewrites_killed_at_random_moments_never_leave_a_truncated_file) {
    project_file first;
    first.set_path(path);
    // The same shape as every rewrite: a round killed early leaves this one.
    first.set_folders(folders_value({"/folder/0"}));
    std::string failure;
    ASSERT_EQ(first.write(path, &failure), project_write::written) << failure;

    // A fixed seed repeats the same series of delays in each run, though where in a rewrite a kill
    // lands still depends on timing.
    unsigned int state = 2024;
    std::string versions;
    for (int round = 0; round < 200; ++round) {
        pid_t const pid = fork();
        if (pid == 0) {
            // The child never leaves the loop below, so it cannot return into GoogleTest and run
            // the remaining tests a second time. Only the parent's SIGKILL ends it.
            project_file project;
            project.set_path(path);
            project.read(nullptr);
            for (int i = 0;; ++i) {
                std::vector<std::string> entries;
                // Each rewrite holds 1 to 40 folders: round 39 starts with 40 and goes on with 1.
                // The changing length makes a mix of two versions visible, and numbering from 0
                // lets the script check every entry by its index.
                for (int n = 0; n < 1 + (round + i) % 40; ++n)
                    entries.push_back("/folder/" + std::to_string(n));
                project.set_folders(folders_value(entries));
                std::string ignored;
                project.write(path, &ignored);
            }
        }
        // When fork fails, pid is -1, and kill with -1 would signal every process this user may
        // signal, so the test has to stop here.
        ASSERT_GT(pid, 0);
        // The unsigned product wraps around by definition. The lowest bits of such a generator
        // repeat quickly, so they are shifted out; the rest gives a delay of 0 to 3999
        // microseconds.
        state = state * 1103515245 + 12345;
        usleep((state >> 8) % 4000);
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the file is read, and leaves no zombie
        // behind.
        waitpid(pid, &status, 0);
        std::string const text = read_whole(path);
        value v;
        ASSERT_TRUE(parse_value(text, &v, nullptr, nullptr, nullptr)) << "round " << round << ":\n" << text;
        versions += text;
        // JSON text cannot hold a raw zero byte, so it separates the versions without doubt. One
        // follows the last version too, which is why the script drops the final, empty piece.
        versions += '\0';
    }
    // A second reader takes every version seen as one whole list of folders.
    EXPECT_EQ(
        read_with_javascript("for (const [i, t] of input.split('\\0').slice(0, -1).entries()) {\n"
                             "  try {\n"
                             "    const f = parse(t).folders;\n"
                             "    if (!f.length || f.some((e, n) => e.path !== '/folder/' + n)) print(i + ' broken');\n"
                             "  } catch (e) { print(i + ' ' + e); }\n"
                             "}\n",
                             versions),
        "");
    // A killed rewrite leaves its temporary file: proof that some were cut
    // short between their first byte and their rename.
    int cut_short = 0;
    for (auto const& entry : std::filesystem::directory_iterator(root.path())) {
        if (entry.path().extension() == ".tmp") ++cut_short;
    }
    // Whether a kill hits the gap before the rename is a matter of timing, so its absence skips
    // the test and does not fail it. The checks on every version seen have run by then.
    if (cut_short == 0) GTEST_SKIP() << "no rewrite was killed before its rename";
}

}  // namespace
