// Where a region set's icon text points.

#include <gtest/gtest.h>

#include "tandril/text/view/region_icon_path.h"

namespace {

TEST(region_icon_path, a_text_with_a_slash_is_a_resource_path_and_others_name_common_icons) {
    struct {
        char const* icon;
        char const* path;
    } const cases[] = {
        {"bookmark", "res://Packages/Theme - Default/common/bookmark.png"},
        {"dot", "res://Packages/Theme - Default/common/dot.png"},
        {"Packages/My Plugin/icons/mark.png", "res://Packages/My Plugin/icons/mark.png"},
        {"a/b", "res://a/b"},
    };
    for (auto const& c : cases) EXPECT_EQ(region_icon_path(c.icon), c.path) << c.icon;
}

}  // namespace
