/*
 * Opens files and untitled sheets in a test window, calls the sheet and buffer request functions
 * directly with their ids and checks the answers, including those for ids that name nothing. The
 * ids lead from one object to the next: a view gives its sheet, and the sheet its text buffer,
 * whose own id the buffer requests take. A second fixture sends listener requests through the
 * request server with runner 1 online and reads back the events that runner receives. Those events
 * come in while the main queue is turned, so the tests wait for a count before they compare.
 */
#include "plugin/host/buffer_sheet_requests.h"

#include <gtest/gtest.h>

#include "app/window/sheets/sheet_list.h"
#include "plugin/host/plugin_windows.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

class buffer_sheet_requests_threads : public host_testing::plugin_window_fixture {
protected:
    // dynamic_cast gives null both for a null pointer and for a sheet that holds no text, so one
    // check covers both cases.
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
    // The sheet made last takes the selection, so the one opened before it has lost it.
    EXPECT_TRUE(api_sheet_is_selected(untitled));
    EXPECT_FALSE(api_sheet_is_selected(opened));
    EXPECT_FALSE(api_sheet_is_transient(opened));
    EXPECT_FALSE(api_sheet_is_semi_transient(opened));
    // Names with line breaks are refused; an empty one is taken.
    EXPECT_TRUE(api_sheet_set_name(untitled, "notes"));
    EXPECT_EQ(api_sheet_get_name(untitled), "notes");
    for (char const* bad : {"a\nb", "a\rb"}) EXPECT_FALSE(api_sheet_set_name(untitled, bad)) << bad;
    // Read again after both refusals: a refused name must leave the old one in place, not clear
    // it.
    EXPECT_EQ(api_sheet_get_name(untitled), "notes");
    // An empty name is the sheet's to read as its default.
    EXPECT_TRUE(api_sheet_set_name(untitled, ""));
    // Checks only that the old name is gone, so the test does not depend on the wording of the
    // default.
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
    // Comparing the whole list fixes the order, the buffer opened first in front, and shows that
    // no further buffer is counted.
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
    // A missing buffer gives no value at all, unlike the sheet requests below, which answer 0 for
    // a missing window or view.
    EXPECT_FALSE(api_buffer_primary_view(gone_buffer).has_value());
    EXPECT_EQ(api_buffer_file_name(gone_buffer), "");
    uint32_t const gone = sheet + 1000;
    EXPECT_EQ(api_sheet_window(gone), 0u);
    EXPECT_EQ(api_sheet_view(gone), 0u);
    // The fallback is -1 because 0 is a real group, the one an opened sheet reports in the first
    // test.
    EXPECT_EQ(api_sheet_group(gone), -1);
    EXPECT_FALSE(api_sheet_is_selected(gone));
    EXPECT_FALSE(api_sheet_set_name(gone, "x"));
    // A sheet no window holds any more.
    window->sheet_list()->clear();
    // This id was valid until the list was cleared, and it now answers just as one that was never
    // given.
    EXPECT_EQ(api_sheet_group(sheet), -1);
    EXPECT_EQ(api_sheet_window(sheet), 0u);
}

class buffer_text_listener_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // runner setup would go on for a test that is not to run.
        if (IsSkipped()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
    }
    // Keeps 47 and 61 to 63 only. The replies to request 203 are noted for the same runner and
    // would otherwise upset the counts the tests wait for.
    std::vector<std::string> events() {
        std::vector<std::string> result;
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || (e.id >= 61 && e.id <= 63)) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // Waits for at least count events, so a surplus one does not block the wait but shows up in
    // the comparison after it.
    bool wait_for_events(size_t count) {
        return run_until(&px_main_work_queue(), [&] { return events().size() >= count; });
    }
    host_testing::runner_answers ask;
};

TEST_F(buffer_text_listener_threads, a_listener_hears_edits_reverts_and_reloads_until_cleared) {
    text_sheet* sheet = open_text("a.txt", "abc");
    ASSERT_TRUE(sheet);
    uint32_t const buffer = uint32_t(sheet->buffer()->id());
    uint64_t const first = ask.answer<203>(buffer, plugin_api::object_id(31));
    uint64_t const second = ask.answer<203>(buffer, plugin_api::object_id(32));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Two listeners on one buffer need separate handles, or clearing the first would also silence
    // the second.
    EXPECT_NE(first, second);
    sheet->buffer()->insert(1, U"xé", true, true);
    drain();
    ASSERT_TRUE(wait_for_events(2));
    // The region is given as it was before the edit, followed by the new text: inserting at 1
    // replaces the empty region 1-1.
    EXPECT_EQ(events(), (std::vector<std::string>{"61 31 1-1:xé", "61 32 1-1:xé"}));
    ask.runners.forget();
    sheet->buffer()->fire_revert_listeners();
    sheet->buffer()->fire_reload_listeners();
    ASSERT_TRUE(wait_for_events(4));
    // Events are grouped by kind, and within a kind the listeners hear them in the order they were
    // registered.
    EXPECT_EQ(events(), (std::vector<std::string>{"62 31", "62 32", "63 31", "63 32"}));
    // A handle of another buffer, or none, clears nothing.
    ask.runners.forget();
    host_testing::serve_request(1, 204, 0, buffer + 1000, first);
    host_testing::serve_request(1, 204, 0, buffer, uint64_t(12345));
    host_testing::serve_request(1, 204, 0, buffer, first);
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), std::vector<std::string>{"47 31"}) << "let go once cleared";
    ask.runners.forget();
    SelectionRegion first_character(0, 1);
    sheet->buffer()->erase(first_character);
    drain();
    ASSERT_TRUE(wait_for_events(1));
    // Erasing the first character reports region 0-1 with no text after the colon. Only object 32
    // hears it, since 31 was cleared.
    EXPECT_EQ(events(), std::vector<std::string>{"61 32 0-1:"});
    // Unknown buffers register nothing.
    EXPECT_EQ(ask.answer<203>(uint32_t(999999), plugin_api::object_id(33)), 0u);
}

}  // namespace
