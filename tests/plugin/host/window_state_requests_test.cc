// A window's settings ids, variables, status message and drag state as
// plug-ins read them: the ids name the window's own layers and stay the
// same, the variables describe the active file and the first folder.

#include "plugin/host/window_state_requests.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/window/folders/folder_list.h"
#include "app/window/status_bar/status_bar.h"
#include "plugin/host/plugin_settings_registry.h"
#include "tests/plugin/host/plugin_window_fixture.h"

namespace {

// Both window and id name the same window: requests go through id, and their effect is compared
// with the state read from window.
class window_state_requests_threads : public host_testing::plugin_window_fixture {};

TEST_F(window_state_requests_threads, settings_ids_name_the_windows_layers_on_every_call) {
    uint32_t const own = api_window_settings(id);
    uint32_t const templ = api_window_template_settings(id);
    ASSERT_NE(own, 0u);
    ASSERT_NE(templ, 0u);
    EXPECT_NE(own, templ);
    // Asking again must give the same id and not register the layer a second time.
    EXPECT_EQ(api_window_settings(id), own);
    EXPECT_EQ(api_window_template_settings(id), templ);
    ASSERT_NE(plugin_settings().find(own), nullptr);
    // The id has to lead to the layer the window itself uses, so the registry entry is compared
    // with the window's own.
    EXPECT_EQ(plugin_settings().find(own)->layer, window->window_settings());
    EXPECT_EQ(plugin_settings().find(templ)->layer, window->template_settings());
}

TEST_F(window_state_requests_threads, variables_describe_the_active_file_and_the_first_folder) {
    // The folder keys come from the folder list and the file keys from the active sheet, so both
    // are set up before the variables are read.
    ASSERT_TRUE(window->folder_list()->add_folder(folder.path()));
    open_text("notes.txt", "text\n");
    std::map<std::string, std::string> const variables = api_window_extract_variables(id);
    // A missing key reads as "(none)", which keeps it apart from a key with an empty value.
    auto at = [&](std::string const& key) {
        auto found = variables.find(key);
        return found == variables.end() ? std::string("(none)") : found->second;
    };
    EXPECT_EQ(at("file"), folder.path() + "/notes.txt");
    EXPECT_EQ(at("file_path"), folder.path());
    EXPECT_EQ(at("file_name"), "notes.txt");
    EXPECT_EQ(at("file_base_name"), "notes");
    // The extension comes without its dot: notes.txt splits into notes and txt.
    EXPECT_EQ(at("file_extension"), "txt");
    EXPECT_EQ(at("folder"), folder.path());
    EXPECT_EQ(at("project"), "(none)") << "no project, no project keys";
    // The value differs by system, so only its presence is checked.
    EXPECT_NE(at("platform"), "(none)");
}

TEST_F(window_state_requests_threads, the_status_message_shows_in_the_windows_bar) {
    ASSERT_NE(window->status_bar(), nullptr);
    api_window_status_message(id, "built in 3 s");
    EXPECT_EQ(window->status_bar()->status_message(), "built in 3 s");
    EXPECT_FALSE(api_window_is_dragging(id));
}

}  // namespace
