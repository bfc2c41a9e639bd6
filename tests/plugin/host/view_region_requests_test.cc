/*
 * Sets, reads and erases named region sets and status texts through the plug-in calls, then
 * compares the answers with what the view itself stores. A region set's key is interned in the
 * buffer and leads to an entry in the view's map; the entry holds its scope and icon as interned
 * ids, so the tests turn these back into strings through the same atoms. Each call finds its view
 * by id, and an id may outlive its view, in which case the calls change nothing and read as empty.
 */
#include "plugin/host/view_region_requests.h"

#include <gtest/gtest.h>

#include "plugin/host/view_status_requests.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tests/plugin/host/registered_view_rig.h"

namespace {

using host_testing::registered_view_rig;

// Plain pairs can be compared with a literal list. The two ends keep their own order, so a
// reversed region would show up as a difference.
std::vector<std::pair<int64_t, int64_t>> ends(std::vector<SelectionRegion> const& regions) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (SelectionRegion const& r : regions) out.emplace_back(r.a, r.b);
    return out;
}

// The reference points into the view's own map. Adding under the same key replaces what is stored
// there, so the tests look the entry up again after each add call and copy any number they still
// need.
region_entry const& entry_of(registered_view_rig& rig, char const* key) {
    return rig.view->regions().at(rig.buffer->region_key_atoms().intern32(key));
}

TEST(view_region_requests, a_set_is_sorted_and_merged_and_replaced_whole) {
    registered_view_rig rig("0123456789");
    region_set_request request;
    // The regions are given out of order. {1, 3} and {2, 4} overlap and become {1, 4}, while the
    // empty {9, 9} touches nothing and survives as it is.
    request.regions = {{6, 8}, {1, 3}, {2, 4}, {9, 9}};
    request.scope = "markup.error";
    request.flags = region_draw_empty;
    api_view_add_regions(rig.id, "lint", request);
    EXPECT_EQ(ends(api_view_get_regions(rig.id, "lint")),
              (std::vector<std::pair<int64_t, int64_t>>{{1, 4}, {6, 8}, {9, 9}}));
    region_entry const& entry = entry_of(rig, "lint");
    EXPECT_EQ(rig.buffer->region_key_atoms().string32(entry.scope_id).str(), "markup.error");
    // An empty icon name is stored as the marker for no text, not as the id of an empty string;
    // the empty scope further down is treated the same way.
    EXPECT_EQ(entry.icon_id, no_region_text);
    EXPECT_EQ(entry.flags, region_draw_empty);
    EXPECT_FALSE(entry.annotations);
    // A second call replaces everything, the scope included.
    api_view_add_regions(rig.id, "lint", region_set_request{{{0, 1}}, "", "", 0, {}, ""});
    EXPECT_EQ(ends(api_view_get_regions(rig.id, "lint")), (std::vector<std::pair<int64_t, int64_t>>{{0, 1}}));
    EXPECT_EQ(entry_of(rig, "lint").scope_id, no_region_text);
    api_view_erase_regions(rig.id, "lint");
    EXPECT_TRUE(api_view_get_regions(rig.id, "lint").empty());
    // An empty key stores nothing.
    size_t const sets = rig.view->regions().size();
    // The request still carries four regions here, so only the empty key can be the reason that
    // the number of sets stays the same.
    api_view_add_regions(rig.id, "", request);
    EXPECT_EQ(rig.view->regions().size(), sets);
}

TEST(view_region_requests, annotations_follow_their_regions_with_rising_serials) {
    registered_view_rig rig("one two three");
    region_set_request request;
    // Annotations pair with regions by index in the order given: "<b>three</b>" belongs to {8, 13}
    // and "one" to {0, 3}. Sorting the regions must not break these pairs.
    request.regions = {{8, 13}, {0, 3}};
    request.annotations = {"<b>three</b>", "one"};
    request.annotation_color = "#ff0000";
    api_view_add_regions(rig.id, "notes", request);
    region_entry const& entry = entry_of(rig, "notes");
    EXPECT_TRUE(entry.flags & region_has_annotations);
    ASSERT_TRUE(entry.annotations);
    ASSERT_EQ(entry.annotations->entries.size(), 2u);
    // Stored by position; the serials keep the order they were given in.
    EXPECT_EQ(entry.annotations->entries[0].position, 0);
    EXPECT_EQ(entry.annotations->entries[0].html, "one");
    EXPECT_EQ(entry.annotations->entries[1].html, "<b>three</b>");
    // "<b>three</b>" was given first and has the lower serial, although it is now stored second.
    EXPECT_GT(entry.annotations->entries[0].serial, entry.annotations->entries[1].serial);
    EXPECT_EQ(entry.annotations->color, "#ff0000");
    // This is the highest serial of the first call, copied because the next call replaces the
    // entry. The second call's lowest serial, again at index 1, must lie above it, so numbering
    // goes on instead of starting over.
    int64_t const last = entry.annotations->entries[0].serial;
    api_view_add_regions(rig.id, "notes", request);
    EXPECT_GT(entry_of(rig, "notes").annotations->entries[1].serial, last);
}

TEST(view_region_requests, icon_names_become_paths_of_the_default_theme) {
    struct icon_case {
        char const* given;
        char const* path;
    } const cases[] = {
        {"dot", "Packages/Theme - Default/common/dot.png"},
        {"Packages/Theme - Default/circle.png", "Packages/Theme - Default/common/circle.png"},
        {"Packages/Theme - Default/bookmark.png", "Packages/Theme - Default/common/bookmark.png"},
        {"Packages/Theme - Default/dot.png", "Packages/Theme - Default/common/dot.png"},
        {"Packages/Mine/icons/x.png", "Packages/Mine/icons/x.png"},
        {"Packages/Theme - Default/arrow.png", "Packages/Theme - Default/arrow.png"},
    };
    registered_view_rig rig("x");
    // A bare name gets the theme's common folder and the .png ending. Of the full paths, dot,
    // circle and bookmark directly under the theme move into common, while arrow and another
    // package's icon stay as given. One key serves all rows because each call replaces the last.
    for (icon_case const& c : cases) {
        api_view_add_regions(rig.id, "icons", region_set_request{{{0, 1}}, "", c.given, 0, {}, ""});
        EXPECT_EQ(rig.buffer->region_key_atoms().string32(entry_of(rig, "icons").icon_id).str(), c.path) << c.given;
    }
}

TEST(view_region_requests, regions_outside_the_text_and_views_that_are_gone_do_no_harm) {
    uint32_t gone = 0;
    {
        registered_view_rig rig("abc");
        // The text has 3 characters, so {-5, 2} becomes {0, 2} and {2, 1000} becomes {2, 3}. They
        // share only offset 2, which is not enough to merge them.
        api_view_add_regions(rig.id, "far", region_set_request{{{-5, 2}, {2, 1000}}, "s", "", 0, {"a", "b"}, ""});
        // Clamped to the text; touching regions stay apart.
        EXPECT_EQ(ends(api_view_get_regions(rig.id, "far")),
                  (std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, 3}}));
        // The id is kept past the end of the block, where the rig and its view are gone.
        gone = rig.id;
    }
    api_view_add_regions(gone, "k", region_set_request{{{0, 1}}, "s", "", 0, {}, ""});
    EXPECT_TRUE(api_view_get_regions(gone, "k").empty());
    api_view_erase_regions(gone, "k");
}

TEST(view_status_requests, status_texts_are_kept_by_key_and_an_empty_text_erases) {
    registered_view_rig rig("x");
    int told = 0;
    rig.view->add_status_listener(&told, [&told] { ++told; });
    api_view_set_status(rig.id, "lint", "2 errors");
    api_view_set_status(rig.id, "lint", "2 errors");
    EXPECT_EQ(told, 1) << "an unchanged text tells nobody";
    EXPECT_EQ(api_view_get_status(rig.id, "lint"), "2 errors");
    api_view_set_status(rig.id, "lint", "");
    EXPECT_EQ(api_view_get_status(rig.id, "lint"), "");
    // Setting an empty text removes the entry and counts as one change. The erase that follows
    // finds nothing under the key, so the count stays at 2.
    EXPECT_EQ(told, 2);
    api_view_erase_status(rig.id, "lint");
    EXPECT_EQ(told, 2);
    // View id 0 names no view here, and the answer is the same empty text as for a missing key.
    EXPECT_EQ(api_view_get_status(0, "lint"), "");
}

}  // namespace
