/*
 * Checks, from tables of cases, how a project's folder is derived from its path and which member
 * of the project's data counts as its folders.
 */
#include "app/window/project/project_folders.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/value.h"
#include "tests/support/json_values.h"

namespace {

using test_support::compact;
using test_support::json;

TEST(project_folders, project_folder_of_a_project_path) {
    struct row {
        char const* project_path;
        char const* folder;
    };
    // A file directly under the root keeps "/" as its folder instead of ending up empty; an empty
    // path has an empty folder.
    for (row const& r :
         std::vector<row>{{"/home/u/p/x.corvane-project", "/home/u/p"}, {"/x.corvane-project", "/"}, {"", ""}}) {
        EXPECT_EQ(project_folder_of(r.project_path), r.folder) << r.project_path;
    }
}

// Python's own path joining and normalising resolves the same paths.
TEST(project_folders, the_folders_member_or_the_project_alias) {
    struct row {
        char const* project;
        char const* member;  // null when there is none
    };
    // "folders" wins when both keys are there. A "folders" that holds null is still found, so the
    // result is a pointer to a null value and not a null pointer. A top level that is no map has
    // no such member.
    for (row const& r : std::vector<row>{
             {R"({"folders": [1], "project": [2]})", "[1]"},
             {R"({"project": [2]})", "[2]"},
             {R"({"folders": null})", "null"},
             {R"({"settings": {}})", nullptr},
             {R"([{"folders": []}])", nullptr},
         }) {
        value const project = json(r.project);
        value const* member = project_folders_member(project);
        if (!r.member) {
            EXPECT_EQ(member, nullptr) << r.project;
        } else {
            ASSERT_NE(member, nullptr) << r.project;
            EXPECT_EQ(compact(*member), r.member) << r.project;
        }
    }
}

}  // namespace
