#include "plugin/host/buffer_sheet_requests.h"

#include <gtest/gtest.h>

#include "app/window/sheets/sheet_list.h"
#include "plugin/host/plugin_windows.h"
#include "tests/plugin/host/plugin_window_fixture.h"

namespace {

class buffer_sheet_requests_threads : public host_testing::plugin_window_fixture {
protected:
    TextBuffer* buffer_of(uint32_t sheet) {
        auto* text = dynamic_cast<text_sheet*>(find_sheet_by_id(sheet).get());
        return text ? text->buffer() : nullptr;
    }
};

TEST_F(buffer_sheet_requests_threads, a_sheet_reports_its_window_view_file_group_and_name) {
    std::string const path = write("a.txt", "a");
    uint32_t const view = api_window_open_file(id, path, 0, -1);
    uint32_t const opened = sheet_of_view(view);
    ASSERT_NE(opened, 0u);
    uint32_t const untitled = new_sheet();
    EXPECT_EQ(api_sheet_window(opened), id);
    EXPECT_EQ(api_sheet_view(opened), view);
    EXPECT_EQ(api_sheet_file_name(opened), path);
    EXPECT_EQ(api_sheet_file_name(untitled), "");
    EXPECT_EQ(api_sheet_group(opened), 0);
    EXPECT_TRUE(api_sheet_is_selected(untitled));
    EXPECT_FALSE(api_sheet_is_selected(opened));
    EXPECT_FALSE(api_sheet_is_transient(opened));
    EXPECT_FALSE(api_sheet_is_semi_transient(opened));
    // Names with line breaks are refused; an empty one is taken.
    EXPECT_TRUE(api_sheet_set_name(untitled, "notes"));
    EXPECT_EQ(api_sheet_get_name(untitled), "notes");
    for (char const* bad : {"a\nb", "a\rb"}) EXPECT_FALSE(api_sheet_set_name(untitled, bad)) << bad;
    EXPECT_EQ(api_sheet_get_name(untitled), "notes");
    // An empty name is the sheet's to read as its default.
    EXPECT_TRUE(api_sheet_set_name(untitled, ""));
    EXPECT_NE(api_sheet_get_name(untitled), "notes");
}

TEST_F(buffer_sheet_requests_threads, a_buffer_lists_its_views_and_file) {
    std::string const path = write("b.txt", "b");
    uint32_t const view = api_window_open_file(id, path, 0, -1);
    uint32_t const opened = sheet_of_view(view);
    uint32_t const untitled = new_sheet();
    TextBuffer* file_buffer = buffer_of(opened);
    TextBuffer* untitled_buffer = buffer_of(untitled);
    ASSERT_TRUE(file_buffer && untitled_buffer);
    std::vector<uint32_t> const buffers = api_buffers();
    EXPECT_EQ(buffers, (std::vector<uint32_t>{file_buffer->id(), untitled_buffer->id()}));
    EXPECT_EQ(api_buffer_views(file_buffer->id()), std::vector<uint32_t>{view});
    EXPECT_EQ(api_buffer_primary_view(file_buffer->id()), view);
    EXPECT_EQ(api_buffer_file_name(file_buffer->id()), path);
    EXPECT_EQ(api_buffer_file_name(untitled_buffer->id()), "") << "not its display name";
}

TEST_F(buffer_sheet_requests_threads, ids_that_name_nothing_give_the_empty_answers) {
    uint32_t const sheet = new_sheet();
    uint32_t const gone_buffer = buffer_of(sheet)->id() + 1000;
    EXPECT_TRUE(api_buffer_views(gone_buffer).empty());
    EXPECT_FALSE(api_buffer_primary_view(gone_buffer).has_value());
    EXPECT_EQ(api_buffer_file_name(gone_buffer), "");
    uint32_t const gone = sheet + 1000;
    EXPECT_EQ(api_sheet_window(gone), 0u);
    EXPECT_EQ(api_sheet_view(gone), 0u);
    EXPECT_EQ(api_sheet_group(gone), -1);
    EXPECT_FALSE(api_sheet_is_selected(gone));
    EXPECT_FALSE(api_sheet_set_name(gone, "x"));
    // A sheet no window holds any more.
    window->sheet_list()->clear();
    EXPECT_EQ(api_sheet_group(sheet), -1);
    EXPECT_EQ(api_sheet_window(sheet), 0u);
}

}  // namespace
