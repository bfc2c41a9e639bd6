// The ignored packages a worker reads from the file the editor writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/crawl_app_loader.h"
#include "tests/index/worker_packages.h"

namespace {

using names = std::vector<std::string>;

TEST(crawl_app_loader, ignored_packages_are_the_strings_up_to_the_first_other_element) {
    test_support::temporary_folder temp;
    struct case_ {
        char const* content;  // null: no file
        // The fallback list comes back when there is no file, when the text is not an array and
        // when the array is not closed. An empty array is a valid answer and gives an empty list,
        // not the fallback.
        names expected;
    } const cases[] = {
        {nullptr, {"Pavonet"}},
        {"[\"Vintage\", \"Markdown\"]", {"Vintage", "Markdown"}},
        {"[\"Vintage\", 3, \"Markdown\"]", {"Vintage"}},
        {"[]", {}},
        {"{\"Vintage\": true}", {"Pavonet"}},
        {"[\"Vintage\"", {"Pavonet"}},
        {"// the editor's list\n[\"A\"]", {"A"}},
    };
    int i = 0;
    for (case_ const& c : cases) {
        // A new path for each case, so the case without content really has no file.
        std::string const path = temp.path() + "/ignored" + std::to_string(i++);
        if (c.content) index_test::write_bytes(path, c.content);
        EXPECT_EQ(read_ignored_packages(path, {"Pavonet"}), c.expected) << (c.content ? c.content : "no file");
    }
}

}  // namespace
