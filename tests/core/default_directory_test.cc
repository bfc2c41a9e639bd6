#include "core/default_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(default_directory, keeps_a_copy_of_the_last_folder_set) {
    // Before anything sets it, the directory is empty. No other test in this
    // program sets it.
    EXPECT_EQ(get_default_directory(), "");

    char const* const folders[] = {"/home/user/projects", "", "/tmp/a folder/\xc3\xa9", "/"};
    for (char const* folder : folders) {
        std::string source = folder;
        set_default_directory(source);
        // A copy: changing or freeing the caller's text changes nothing.
        source.assign("overwritten");
        EXPECT_EQ(get_default_directory(), folder);
    }
}

}  // namespace
