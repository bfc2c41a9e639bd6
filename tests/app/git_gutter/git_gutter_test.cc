// A sheet's diff bases from the tracker reach the change tracker: its
// hunks against HEAD's blob and against the index's blob are the changed
// lines of `git diff -U0` against the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/token/buffer/buffer_hunks.h"
#include "tests/vcs/tracker/git_diff_hunks.h"

namespace {

[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

using namespace vcs_test;
using namespace zgit_test;
using namespace git_diff_hunks;

class git_gutter_threads : public testing::Test {
protected:
    text_buffer_testing::core_ready ready;
    git_fixture f;
    default_file_system file_system{&px_main_work_queue(), 2};
};

TEST_F(git_gutter_threads, the_marks_against_head_and_the_index_equal_git_diff_hunks) {
    init_repo(f, "r");
    std::string original;
    for (int i = 1; i <= 30; ++i) original += "line " + std::to_string(i) + "\n";
    f.write("r/f.txt", original);
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "one"});
    std::string staged = original;
    staged.replace(staged.find("line 3\n"), 7, "line three\n");
    staged.insert(staged.find("line 10\n"), "new a\nnew b\n");
    f.write("r/f.txt", staged);
    f.git_ok("r", {"add", "f.txt"});
    std::string working = staged;
    working.erase(working.find("line 20\n"), 16);  // lines 20 and 21
    working.replace(working.find("line 27\n"), 8, "line 27 changed\n");
    f.write("r/f.txt", working);

    SP<git_repo_registry> registry(new git_repo_registry(&file_system));
    SP<vcs_sheet_proxy> const proxy(new vcs_sheet_proxy(f.path("r/f.txt"), nullptr));
    registry->watch_sheet(proxy, nullptr);
    ASSERT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0; }));
    SP<git_repo> const repo = proxy->repo();
    ASSERT_TRUE(repo);
    ASSERT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));

    for (bool against_head : {true, false}) {
        SCOPED_TRACE(against_head ? "against HEAD" : "against the index");
        zgit::oid base;
        bool have_id = false;
        auto take_id = [&](zgit::oid const& id) { base = id, have_id = true; };
        if (against_head) repo->tree_blob_id("f.txt", repo->head_commit_id(), take_id);
        else repo->index_blob_id("f.txt", take_id);
        ASSERT_TRUE(run_loop_until([&] { return have_id; }));
        ASSERT_FALSE(base.is_zero());
        std::string blob;
        std::atomic<bool> read{false};
        repo->read_blob(base, [&](zgit::object_result&& r) {
            if (r.ok() && r.value().type == zgit::object_type::blob && r.value().content->size() < 1073741824)
                blob.assign(r.value().content->data(), r.value().content->size());
            read = true;
        });
        ASSERT_TRUE(run_loop_until([&] { return read.load(); }));
        EXPECT_EQ(blob, against_head ? original : staged);

        text_buffer_testing::buffer_fixture b;
        b.buffer->insert(0, text_buffer_testing::u32(working), true, true);
        b.buffer->set_reference_document(text_buffer_testing::u32(blob));
        line_hunks const want =
            git_hunks(f, against_head ? std::vector<std::string>{"diff", "-U0", "HEAD", "--", "f.txt"}
                                      : std::vector<std::string>{"diff", "-U0", "--", "f.txt"});
        EXPECT_EQ(text_of(buffer_hunks(b)), text_of(want));
    }
    registry->unwatch_sheet(proxy);
    registry = nullptr;
    run_loop_for(50);
}

}  // namespace
