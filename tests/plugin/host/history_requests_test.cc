// The recent folders and projects a plug-in reads over the wire: the
// window list's histories, newest first, each workspace given as its
// project file when that exists on disk.

#include <gtest/gtest.h>

#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using texts = std::vector<std::string>;

class history_requests_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        // GTEST_SKIP and fatal assertions return only from the function they stand in, so the base
        // SetUp can stop early and control still comes back here.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
    }
    // The override is const but must hand out a mutable pointer to the same list the tests fill.
    window_list* application_list() const override { return const_cast<window_test::recording_window_list*>(&list); }
    host_testing::runner_answers ask;
};

TEST_F(history_requests_threads, folders_newest_first) {
    EXPECT_EQ(ask.answer<42>(), texts{});
    list.folders.add("/work/one");
    list.folders.add("/work/two");
    list.folders.add("/work/three");
    EXPECT_EQ(ask.answer<42>(), (texts{"/work/three", "/work/two", "/work/one"}));
}

TEST_F(history_requests_threads, a_workspace_with_a_project_file_is_given_as_the_project) {
    std::string const with_project = write("alpha.corvane-workspace", "{}");
    write("alpha.corvane-project", "{}");
    std::string const without_project = write("beta.corvane-workspace", "{}");
    // Never written to disk, yet expected back unchanged: a missing workspace is not dropped from
    // the answer.
    std::string const gone = folder.path() + "/gamma.corvane-workspace";
    // Added oldest first, so the answer runs the other way: alpha's project, beta, gamma.
    list.workspaces.add(std::string(gone));
    list.workspaces.add(std::string(without_project));
    list.workspaces.add(std::string(with_project));
    EXPECT_EQ(ask.answer<43>(), (texts{folder.path() + "/alpha.corvane-project", without_project, gone}));
}

}  // namespace
