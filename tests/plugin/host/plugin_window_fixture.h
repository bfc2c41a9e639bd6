#pragma once
// The window fixture's one window as the application's window list of the
// plug-in requests, with its API id.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/window_requests.h"
#include "tests/app/window/window_fixture.h"

namespace host_testing {

// The fixture's one window as the application's list.
class plugin_window_fixture : public window_test::made_window_fixture, public plugin_window_source {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        if (IsSkipped()) return;
        set_plugin_window_source(this);
        std::vector<uint32_t> const listed = api_windows();
        ASSERT_EQ(listed.size(), 1u);
        id = listed[0];
    }
    void TearDown() override { set_plugin_window_source(nullptr); }
    std::vector<edit_window*> windows() const override { return {window.get()}; }
    edit_window* current_window() const override { return window.get(); }

    uint32_t sheet_of_view(uint32_t view) {
        for (uint32_t sheet : api_window_sheets(id)) {
            SP<::sheet> const s = find_sheet_by_id(sheet);
            auto* text = dynamic_cast<text_sheet*>(s.get());
            if (text && plugin_views().id_of(text->text_control()) == view) return sheet;
        }
        return 0;
    }
    // Opens a new file in the active group and answers its sheet.
    uint32_t new_sheet() {
        uint32_t const view = api_window_new_file(id, 0, "");
        EXPECT_NE(view, 0u);
        return sheet_of_view(view);
    }

    uint32_t id = 0;
};

}  // namespace host_testing
