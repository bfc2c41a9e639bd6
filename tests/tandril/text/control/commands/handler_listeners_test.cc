// A plug-in handler hears its view's buffer events through the slots they
// belong to, not another view's selection changes, and nothing once removed.

#include "tandril/text/control/commands/handler_listeners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin/plugin_handler.h"
#include "tandril/text/view/insert_text.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

class recording_handler : public plugin_handler {
public:
    void on_modified() override { heard.push_back("modified"); }
    void on_selection_modified(TextBufferView& view) override {
        heard.push_back(&view == expected_view ? "selection" : "selection of another view");
    }
    void on_load() override { heard.push_back("load"); }
    void on_revert() override { heard.push_back("revert"); }
    void on_reload() override { heard.push_back("reload"); }
    void on_pre_save() override { heard.push_back("pre_save"); }
    void on_post_save() override { heard.push_back("post_save"); }
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }
    TextBufferView* expected_view = nullptr;
    std::vector<std::string> heard;
};

TEST(HandlerListenersTest, EachBufferEventReachesItsSlot) {
    command_testing::command_rig rig(U"text");
    SP<TextBufferView> const other = rig.buffer->create_view(&rig.fonts, false);
    recording_handler handler;
    handler.expected_view = rig.view.get();
    listen_for_handler(*rig.view, &handler);
    TextBuffer& buffer = *rig.buffer;
    buffer.fire_modified_listeners(rig.view.get());
    buffer.fire_selection_modified(other.get());
    buffer.fire_selection_modified(rig.view.get());
    buffer.fire_pre_save_listeners();
    buffer.fire_post_save_listeners();
    buffer.fire_load_listeners();
    buffer.fire_revert_listeners();
    buffer.fire_reload_listeners();
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"modified", "selection", "pre_save", "post_save", "load",
                                                       "revert", "reload"}));

    handler.heard.clear();
    stop_listening_for_handler(buffer, &handler);
    buffer.fire_modified_listeners(rig.view.get());
    buffer.fire_selection_modified(rig.view.get());
    buffer.fire_revert_listeners();
    EXPECT_TRUE(handler.heard.empty());
}

TEST(HandlerListenersTest, TypingTellsTheHandler) {
    command_testing::command_rig rig(U"");
    recording_handler handler;
    handler.expected_view = rig.view.get();
    listen_for_handler(*rig.view, &handler);
    // As the "insert" command types.
    rig.buffer->begin_edit(R"(insert {"characters": "a"})");
    insert_text(*rig.view, U"a");
    rig.buffer->end_edit(rig.view.get(), true, false);
    ASSERT_EQ(rig.text(), "a");
    EXPECT_NE(std::find(handler.heard.begin(), handler.heard.end(), "modified"), handler.heard.end());
    EXPECT_NE(std::find(handler.heard.begin(), handler.heard.end(), "selection"), handler.heard.end());
    stop_listening_for_handler(*rig.buffer, &handler);
}

}  // namespace
