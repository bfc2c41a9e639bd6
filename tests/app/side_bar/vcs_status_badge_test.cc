// What the git badges of side-bar rows say for each status, and which
// files get which icon names.

#include "app/side_bar/vcs_status_badge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/side_bar/file_type_icon.h"
#include "core/init_core.h"
#include "vcs/git_status.h"

namespace {

using namespace git_status;

// The table fixes which state wins when several bits are set: ignored beats unmerged, and both
// unmerged and untracked beat modified. Staged and added join modified in a two-part text, but
// added with staged reads as plain "Staged". Deleted and missing give an empty text here, though
// the folder text does name them.
TEST(vcs_status_badge, a_file_status_reads_as_its_first_rule_says) {
    init_core();  // badges intern their theme class names
    struct text_case {
        uint64_t status;
        char const* text;
    };
    text_case const cases[] = {
        {modified | staged, "Modified / Staged"},
        {staged, "Staged"},
        {added | staged, "Staged"},
        {modified | added, "Modified / Added"},
        {added, "Added"},
        {modified, "Modified"},
        {untracked | modified, "Untracked"},
        {ignored | unmerged, "Ignored"},
        {unmerged | modified, "Unmerged"},
        {deleted, ""},
        {missing, ""},
    };
    for (text_case const& c : cases) {
        EXPECT_EQ(file_status_text(c.status), c.text) << std::hex << c.status;
        SP<vcs_status_badge> const badge = create_status_badge(c.status);
        ASSERT_TRUE(badge);
        // The badge keeps the whole status, not just the part its text names: untracked with
        // modified reads "Untracked", yet both bits stay in the attributes.
        EXPECT_EQ(badge->attributes() & status_attribute_mask, c.status);
        // A tool tip exists exactly when there is text, so a deleted file has a badge but no tip.
        EXPECT_EQ(badge->has_tool_tip(0, 0) != nullptr, *c.text != 0);
    }
    EXPECT_FALSE(create_status_badge(0)) << "nothing to show";
}

TEST(vcs_status_badge, a_folder_status_lists_the_states_below_it) {
    init_core();  // badges intern their theme class names
    struct text_case {
        uint64_t folder;
        uint64_t submodule;
        char const* text;
    };
    // The submodule's line comes first and names one state at most, so modified with staged gives
    // "Submodule modified". Ignored alone hides even the submodule line, but ignored with modified
    // is passed over in favour of the list. A bit without a word of its own still leaves a bare
    // "Contains".
    text_case const cases[] = {
        {modified, 0, "Contains modified files"},
        {untracked | modified, 0, "Contains untracked and modified files"},
        {untracked | modified | staged, 0, "Contains untracked, modified and staged files"},
        {untracked | modified | missing | deleted, 0, "Contains untracked, modified, missing and deleted files"},
        {untracked | deleted, 0, "Contains untracked and deleted files"},
        {ignored, modified, "Ignored"},
        {untracked, modified, "Submodule modified\nContains untracked files"},
        {0, staged, "Submodule staged"},
        {0, modified | staged, "Submodule modified"},
        {0, added, "Submodule"},
        {ignored | modified, 0, "Contains modified files"},
        {uint64_t(1) << 40, 0, "Contains"},
    };
    for (text_case const& c : cases) {
        EXPECT_EQ(folder_status_text(c.folder, c.submodule), c.text) << std::hex << c.folder << " " << c.submodule;
    }
}

TEST(vcs_status_badge, without_a_tracker_no_row_gets_a_badge) {
    init_core();  // badges intern their theme class names
    EXPECT_FALSE(create_file_status_badge(nullptr, "/a/b.c"));
    EXPECT_FALSE(create_folder_status_badge(nullptr, "/a"));
}

TEST(file_type_icon, names_are_tried_from_the_whole_name_down_to_the_last_extension) {
    struct icon_case {
        char const* name;
        bool binary;
        std::vector<std::string> tried;
        char const* fixed;
    };
    // After the whole name, the rest after a dot is tried, unless it is empty or starts with
    // another dot: "a..b" gives "b" but not ".b", and "trailing." adds nothing.
    icon_case const cases[] = {
        {"archive.tar.gz", false, {"archive.tar.gz", "tar.gz", "gz"}, "file_type_default"},
        {"a..b", true, {"a..b", "b"}, "file_type_binary"},
        {".bashrc", false, {".bashrc", "bashrc"}, "file_type_default"},
        {"Makefile", false, {"Makefile"}, "file_type_default"},
        {"trailing.", false, {"trailing."}, "file_type_default"},
        {"photo.JPG", true, {"photo.JPG", "JPG"}, "file_type_image"},
        {"icon.webp", false, {"icon.webp", "webp"}, "file_type_image"},
    };
    for (icon_case const& c : cases) {
        EXPECT_EQ(file_icon_names(c.name), c.tried) << c.name;
        // An image extension decides before the binary flag does, whatever its case: "photo.JPG"
        // is an image with the flag set, "icon.webp" without it.
        EXPECT_STREQ(fixed_file_icon(c.name, c.binary), c.fixed) << c.name;
    }
}

}  // namespace
