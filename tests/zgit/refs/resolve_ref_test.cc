/*
 * Checks which ref names are accepted, how a ref is followed to an id, and which loose ref files
 * are read. The ResolveRef fixture builds a small git folder in a scratch folder, and its
 * resolve() follows a name either through those files or, once a test sets sources.table, through
 * a table in memory. Each resolution also leaves the first ref's state in head and the files it
 * read in dependencies, and the tests check these along with the id.
 */
#include "zgit/refs/resolve_ref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/init_core.h"
#include "tests/zgit/files/scratch_dir.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/refs/ref_lists.h"
#include "zgit/refs/valid_ref_name.h"

namespace {

std::string const id1 = std::string(40, '1');

TEST(ValidRefName, GitsRules) {
    struct {
        char const* name;
        bool valid;
    } const cases[] = {
        {"HEAD", true},           {"refs/heads/main", true}, {"refs/heads/a.b", true},  {"refs/heads/x-1_2", true},
        {"refs/../../x", false},  {"refs/heads/a..b", false}, {"refs//heads", false},   {"refs/heads/.hidden", false},
        {"refs/heads/x.lock", false}, {"refs/heads/a b", false}, {"refs/heads/a~1", false}, {"refs/heads/a^", false},
        {"refs/heads/a:b", false}, {"refs/heads/a?", false},  {"refs/heads/a*", false},  {"refs/heads/[a", false},
        {"refs/heads/a\\b", false}, {"refs/heads/a@{1}", false}, {"refs/heads/\x01", false}, {"", false},
        {"/refs/heads/a", false}, {"refs/heads/a/", false},  {"refs/heads/a@b", true},
    };
    for (auto const& c : cases) EXPECT_EQ(zgit::is_valid_ref_name(c.name), c.valid) << c.name;
}

class ResolveRef : public ::testing::Test {
protected:
    void SetUp() override {
        init_core();
        std::filesystem::create_directories(scratch / "git/refs/heads");
        // The same folder fills both places, as in a repository without linked work trees.
        sources.folders = zgit::repo_folders{&fs, scratch / "git", scratch / "git"};
    }
    void write(std::string const& name, std::string const& text) {
        // Creates the parent folders first, because opening the stream does not create them and
        // the text would be lost without an error.
        std::filesystem::create_directories(std::filesystem::path(scratch / ("git/" + name)).parent_path());
        std::ofstream(scratch / ("git/" + name), std::ios::binary) << text;
    }
    zgit::oid resolve(std::string const& name = "HEAD") { return zgit::resolve_ref(sources, name, &head, &dependencies); }

    zgit_test::scratch_dir scratch;
    zgit::posix_file_system fs;
    zgit::ref_sources sources;
    zgit::head_state head;
    std::vector<zgit::file_dependency> dependencies;
};

TEST_F(ResolveRef, TargetsThatLeaveTheGitFolderAreNeverRead) {
    // A file outside the git folder that the escaping target would reach.
    std::ofstream(scratch / "x", std::ios::binary) << id1 << "\n";
    // Seen from the git folder, refs/../../x is the file x written above. That file holds a
    // well-formed id, so a reader that followed the target would return it and not zero.
    write("HEAD", "ref: refs/../../x\n");
    EXPECT_TRUE(resolve().is_zero());
    EXPECT_TRUE(head.symbolic);
    ASSERT_EQ(dependencies.size(), 1u) << "only HEAD was read";
    EXPECT_EQ(dependencies[0].name, "HEAD");
}

TEST_F(ResolveRef, ChainsOfFiveFurtherStepsResolveAndLongerOnesOrCyclesDoNot) {
    write("HEAD", "ref: refs/heads/r1\n");
    // Writes r1 to r4, each pointing to the next, and r5 then holds the id. HEAD and the five
    // further files make the six dependencies expected below.
    for (int i = 1; i < 5; ++i) write("refs/heads/r" + std::to_string(i), "ref: refs/heads/r" + std::to_string(i + 1) + "\n");
    write("refs/heads/r5", id1 + "\n");
    EXPECT_EQ(zgit::oid_to_hex(resolve()), id1);
    EXPECT_EQ(dependencies.size(), 6u);
    write("refs/heads/r5", "ref: refs/heads/r6\n");
    write("refs/heads/r6", id1 + "\n");
    EXPECT_TRUE(resolve().is_zero()) << "six further steps";
    // Now r1 leads to r2 and r2 back to r1, so the limit on steps, or some other check, has to end
    // the search.
    write("refs/heads/r2", "ref: refs/heads/r1\n");
    EXPECT_TRUE(resolve().is_zero()) << "a cycle";
    EXPECT_EQ(head.target, "refs/heads/r1") << "the first file's content stays";
}

TEST_F(ResolveRef, ARefTableIsFollowedWithoutReadingFiles) {
    zgit::ref_table table;
    zgit::oid const one = zgit::parse_oid(id1);
    table.insert({"HEAD", {true, "refs/heads/main", {}}});
    table.insert({"refs/heads/main", {false, {}, one}});
    table.insert({"LOOP", {true, "LOOP", {}}});
    // The target is missing from the table, but the branch list below holds it under its short
    // name "listed".
    table.insert({"DANGLING", {true, "refs/heads/listed", {}}});
    string_pool pool;
    std::vector<zgit::ref_entry> heads = {{pool.intern("listed")->text(), one}};
    sources.table = &table;
    sources.heads = &heads;
    EXPECT_EQ(resolve(), one);
    EXPECT_EQ(head, (zgit::head_state{true, "refs/heads/main", {}}));
    // HEAD and its target both came from the table, so no file may be recorded as read.
    EXPECT_TRUE(dependencies.empty());
    EXPECT_TRUE(resolve("LOOP").is_zero());
    EXPECT_EQ(resolve("DANGLING"), one) << "a missing target falls back to the branch list";
    EXPECT_TRUE(resolve("ABSENT").is_zero());
}

TEST_F(ResolveRef, LooseRefFilesOfExactlyTheIdAndOneByteAreRead) {
    // An id has 40 digits, so the file must be 41 bytes long, whatever the last byte is. The
    // "\r\n" file has 42 bytes and the short one 40. The file x.lock has the right length but a
    // name that is not valid for a ref.
    write("refs/heads/ok", id1 + "x");
    write("refs/heads/crlf", id1 + "\r\n");
    write("refs/heads/short", id1);
    write("refs/heads/x.lock", id1 + "\n");
    zgit::ref_lists refs;
    string_pool pool;
    zgit::read_loose_refs(&refs, sources.folders, zgit::object_format::sha1, &pool,
                          {"refs/heads/ok", "refs/heads/crlf", "refs/heads/short", "refs/heads/x.lock", "refs/heads/missing"});
    ASSERT_EQ(refs.heads.size(), 1u);
    EXPECT_EQ(refs.heads[0].name.str(), "ok");
}

}  // namespace
