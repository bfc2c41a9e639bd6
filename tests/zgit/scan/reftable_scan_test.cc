// A repository whose refs live in a reftable (written by the refs tests'
// writer, since this git cannot write one) scans to the same refs and HEAD
// as the same repository with loose refs, and follows a rewritten stack.

#include <gtest/gtest.h>

#include "tests/support/oracle.h"
#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

// git ends its output with a newline, which would break the JSON string an id is pasted into:
// "12ab\n" becomes "12ab". Newlines inside the text stay.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Heads, tags and HEAD, as the snapshot tells them.
std::string refs_text(zgit::repository_snapshot const& s) {
    // Refs are written in the order the snapshot lists them, so two scans compare equal only if
    // the order matches too.
    std::string out = "head " + hex(s.head_id) + " " + head_text(s.head) + "\n";
    for (auto const* list : {&s.heads, &s.tags})
        for (auto const& r : *list) out += r.name.str() + " " + hex(r.id) + "\n";
    return out;
}

// Builds the writer's JSON input by hand. HEAD is always added as a row that names
// refs/heads/main, while the given refs carry an id, as in ["refs/tags/v1",1,"<id>"]. Nothing is
// escaped, so names and ids must hold no quotes or backslashes.
void write_reftable(git_fixture const& f, std::string const& name, std::vector<std::pair<std::string, std::string>> const& refs) {
    std::string items = "[\"HEAD\",3,\"refs/heads/main\"]";
    for (auto const& [ref, id] : refs) items += ",[\"" + ref + "\",1,\"" + id + "\"]";
    std::filesystem::create_directories(f.path("r/.git/reftable"));
    auto const out = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/zgit/refs/reftable_writer.py", f.path("r/.git/reftable")},
        "[{\"name\":\"" + name + "\",\"refs\":[" + items + "],\"logs\":[]}]");
    ASSERT_EQ(out.exit_status, 0);
}

TEST(reftable_scan_threads, refs_from_a_reftable_equal_the_loose_ones) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    git_fixture f;
    init_repo(f, "r");
    f.write("r/a.txt", "a\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "first"});
    f.write("r/a.txt", "b\n");
    f.git_ok("r", {"commit", "-q", "-a", "-m", "second"});
    // The branch and the tag sit one commit behind main, so an id given to the wrong ref changes
    // the text.
    f.git_ok("r", {"branch", "side", "HEAD~1"});
    f.git_ok("r", {"tag", "v1", "HEAD~1"});
    std::string const main_id = trim(f.git_ok("r", {"rev-parse", "main"}));
    std::string const first_id = trim(f.git_ok("r", {"rev-parse", "side"}));
    // Runs at once, while the loose refs still exist, and gives the text the reftable scan must
    // match.
    std::string const loose = [&] {
        zgit::posix_file_system fs;
        SP<zgit::repository_record> r = open_record(f, "r", &fs);
        scan(*r, zgit::first_scan_options);
        // The snapshot's names live in the record's pool.
        return refs_text(r->snapshot());
    }();

    // With the loose refs gone and HEAD naming a branch that cannot exist, the right ids and
    // branch can come only from the table.
    std::filesystem::remove_all(f.path("r/.git/refs/heads"));
    std::filesystem::remove_all(f.path("r/.git/refs/tags"));
    std::filesystem::create_directories(f.path("r/.git/refs/heads"));
    f.write("r/.git/HEAD", "ref: refs/heads/.invalid\n");
    ASSERT_NO_FATAL_FAILURE(write_reftable(
        f, "0x000000000001-0x000000000001-00000001.ref",
        {{"refs/heads/main", main_id}, {"refs/heads/side", first_id}, {"refs/tags/v1", first_id}}));

    zgit::posix_file_system fs;
    SP<zgit::repository_record> record = open_record(f, "r", &fs);
    ASSERT_TRUE(record);
    scan(*record, zgit::first_scan_options);
    EXPECT_EQ(refs_text(record->snapshot()), loose);
    // The index was not touched, so it matches HEAD's tree as long as HEAD resolves to the second
    // commit.
    EXPECT_TRUE(record->staged_changes.empty());

    // The stack rewritten: "side" moved on.
    std::filesystem::remove_all(f.path("r/.git/reftable"));
    // Only side differs from the first table, going from the first commit to main's; the table
    // also gets a new file name.
    ASSERT_NO_FATAL_FAILURE(write_reftable(
        f, "0x000000000001-0x000000000002-00000002.ref",
        {{"refs/heads/main", main_id}, {"refs/heads/side", main_id}, {"refs/tags/v1", first_id}}));
    // The record from the scan above is used again, so it has to notice the new stack and drop the
    // ids it holds.
    scan(*record, zgit::rescan_nested_repos | zgit::rescan_git_dir);
    // Stops the test before heads[1] is read from a shorter list; main sorts before side.
    ASSERT_EQ(record->refs.heads.size(), 2u);
    EXPECT_EQ(record->refs.heads[1].name.str(), "side");
    EXPECT_EQ(zgit::oid_to_hex(record->refs.heads[1].id), main_id);
    EXPECT_EQ(zgit::oid_to_hex(record->refs.head_id), main_id);
}

}  // namespace
}  // namespace zgit_test
