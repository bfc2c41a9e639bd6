// A text control's plug-in handler, installed as the control is made: its
// slots reach both runners with the view's id, the 3.3 runner first, and
// hand back what their answers combine to; the buffer is announced closed
// (event 25) only when its last view goes, before that view's own event
// 18; a text sheet's control has its handler before any command list and
// asks its window for the project's words.

#include "plugin/host/view_plugin_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "plugin/host/host_plugin_loader.h"
#include "plugin/host/plugin_buffer_registry.h"
#include "plugin/host/plugin_settings_registry.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/sheet_word_index.h"
#include "index/words/word_index.h"
#include "tests/app/window/window_fixture.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/control/messages.h"

namespace {

using host_testing::fake_runners;
using texts = std::vector<std::string>;

// Both runners' events as "runner:event:id", in arrival order, those with
// an id in `only` when it is not empty.
texts arrivals(fake_runners& runners, std::vector<uint32_t> const& only = {}) {
    std::map<uint64_t, std::string> by_order;
    for (uint64_t i = 0; i < plugin_runner_count; ++i) {
        for (auto const& e : runners.events(i)) {
            if (!only.empty() && std::find(only.begin(), only.end(), e.id) == only.end()) continue;
            by_order[e.order] = std::to_string(i) + ":" + std::to_string(e.id) + ":" + std::to_string(e.object);
        }
    }
    texts out;
    for (auto const& [order, text] : by_order) out.push_back(text);
    return out;
}

// The event on both runners, the 3.3 runner first.
texts both(uint32_t event, uint32_t id) {
    std::string const rest = ":" + std::to_string(event) + ":" + std::to_string(id);
    return {"0" + rest, "1" + rest};
}

texts joined(std::vector<texts> const& parts) {
    texts out;
    for (texts const& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The host's loader, counting the command lists it was asked for and
// those of a control that had no plug-in handler yet.
struct counting_loader : host_plugin_loader {
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override {
        ++command_lists;
        auto* text = dynamic_cast<tandril_text_control*>(&control);
        if (!text || !dynamic_cast<view_plugin_handler*>(text->handler())) ++lists_without_handler;
        host_plugin_loader::create_text_commands(control, out);
    }
    int command_lists = 0;
    int lists_without_handler = 0;
};

class view_plugin_handler_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runners.created) << runners.error;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).online = 1;
    }

    // Another control over the rig's buffer, with the host's handler as a
    // sheet installs it.
    std::unique_ptr<tandril_text_control> second_control() {
        auto made = std::make_unique<command_testing::rig_text_control>(rig.buffer->create_view(&rig.fonts, false),
                                                                        TextServicesContext{}, true);
        made->set_handler(plugins.make_view_handler(*made));
        return made;
    }

    counting_loader plugins;
    fake_runners runners;
    command_testing::control_command_rig rig{U"one two\n"};
};

TEST_F(view_plugin_handler_threads, each_slot_sends_its_event_with_the_view_id_to_both_runners) {
    tandril_text_control& control = *rig.text_control;
    control.set_handler(plugins.make_view_handler(control));
    plugin_handler& handler = *control.handler();
    uint32_t const id = plugin_views().id_of(&control);
    ASSERT_NE(id, 0u);
    runners.forget();
    struct row {
        std::function<void()> call;
        uint32_t event;
    } const rows[] = {
        {[&] { handler.on_modified(); }, 7},
        {[&] { handler.on_selection_modified(*rig.view); }, 8},
        {[&] { handler.on_load(); }, 9},
        {[&] { handler.on_revert(); }, 10},
        {[&] { handler.on_reload(); }, 11},
        {[&] { handler.on_pre_save(); }, 12},
        {[&] { handler.on_post_save(); }, 13},
        {[&] { handler.on_activated(); }, 14},
        {[&] { handler.on_deactivated(); }, 15},
        {[&] { handler.on_text_command(substring("insert"), value()); }, 33},
        {[&] { handler.on_post_text_command(substring("insert"), value()); }, 35},
        {[&] { handler.on_query_context(context_query{substring("key"), 0, value(), false}); }, 37},
        {[&] { handler.on_hover(3, 1); }, 39},
    };
    for (row const& r : rows) {
        runners.forget();
        r.call();
        EXPECT_EQ(arrivals(runners), both(r.event, id)) << "event " << r.event;
    }
}

// The handler answers what the runners' answers combine to: the 3.14
// runner's rewrite when the 3.3 runner has none, and a true context from
// the 3.3 runner without asking the other.
TEST_F(view_plugin_handler_threads, the_combined_answers_come_back_through_the_handler) {
    runners.answer = [](uint64_t index, uint32_t id, binary_output_stream& out) {
        if (id == 33) out << std::make_pair(std::string(index == 1 ? "swap" : ""), value::make_int(int64_t(index)));
        else if (id == 37) out << (index == 0);
        else return false;
        return true;
    };
    tandril_text_control& control = *rig.text_control;
    control.set_handler(plugins.make_view_handler(control));
    uint32_t const id = plugin_views().id_of(&control);
    runners.forget();
    rewritten_command const rewrite = control.handler()->on_text_command(substring("insert"), value());
    EXPECT_EQ(rewrite.name, "swap");
    EXPECT_EQ(rewrite.args.as_int(), 1);
    EXPECT_EQ(arrivals(runners), both(33, id));
    runners.forget();
    EXPECT_TRUE(control.handler()->on_query_context(context_query{substring("key"), 0, value(), false}));
    EXPECT_EQ(arrivals(runners), texts{"0:37:" + std::to_string(id)});
}

// The buffer's edits reach the runners through the control's subscription,
// though the control never built a command list.
TEST_F(view_plugin_handler_threads, an_edit_reaches_both_runners_without_a_command_list) {
    tandril_text_control& control = *rig.text_control;
    control.set_handler(plugins.make_view_handler(control));
    uint32_t const id = plugin_views().id_of(&control);
    runners.forget();
    rig.buffer->insert(0, U"typed ", true, true);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return arrivals(runners, {7}).size() >= 2; }));
    EXPECT_EQ(arrivals(runners, {7}), both(7, id));
    EXPECT_EQ(plugins.command_lists, 0);
}

// Closing one of two views on a buffer announces only that view; closing
// the last announces the buffer first.
TEST_F(view_plugin_handler_threads, the_buffer_is_closed_with_its_last_view_before_that_view_deregisters) {
    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    std::unique_ptr<tandril_text_control> second = second_control();
    uint32_t const first_id = plugin_views().id_of(rig.text_control.get());
    uint32_t const second_id = plugin_views().id_of(second.get());
    uint32_t const buffer_id = rig.buffer->id();
    ASSERT_NE(first_id, second_id);
    EXPECT_EQ(plugin_buffers().view_count(rig.buffer.get()), 2u);
    runners.forget();

    second.reset();
    EXPECT_EQ(arrivals(runners), both(18, second_id));
    EXPECT_EQ(plugin_views().control_of(second_id), nullptr);
    EXPECT_EQ(plugin_buffers().id_of(rig.buffer.get()), buffer_id);

    runners.forget();
    rig.text_control->set_handler(nullptr);
    EXPECT_EQ(arrivals(runners), joined({both(25, buffer_id), both(18, first_id)}));
    EXPECT_EQ(plugin_buffers().id_of(rig.buffer.get()), 0u);
    EXPECT_EQ(plugins.command_lists, 0);
}

// Two views on one buffer: the buffer is announced once, on the turn after
// its first view came, and each new source once; after its last view went,
// a new source is announced no more, and a view that comes again makes it
// known anew.
TEST_F(view_plugin_handler_threads, a_buffer_is_announced_once_and_each_new_source_while_it_is_known) {
    runners.forget();
    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    std::unique_ptr<tandril_text_control> second = second_control();
    uint32_t const buffer_id = rig.buffer->id();
    EXPECT_TRUE(arrivals(runners, {23, 24}).empty());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return arrivals(runners, {23}).size() >= 2; }));
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(arrivals(runners, {23, 24}), both(23, buffer_id));

    runners.forget();
    rig.buffer->fire_source_changed_listeners();
    rig.buffer->fire_source_changed_listeners();
    EXPECT_EQ(arrivals(runners, {23, 24}), joined({both(24, buffer_id), both(24, buffer_id)}));

    second.reset();
    rig.text_control->set_handler(nullptr);
    runners.forget();
    rig.buffer->fire_source_changed_listeners();
    EXPECT_TRUE(arrivals(runners, {23, 24}).empty());

    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return arrivals(runners, {23}).size() >= 2; }));
    runners.forget();
    rig.buffer->fire_source_changed_listeners();
    EXPECT_EQ(arrivals(runners, {23, 24}), both(24, buffer_id));
}

// A buffer whose view goes before the next turn is never announced.
TEST_F(view_plugin_handler_threads, a_buffer_gone_before_the_next_turn_is_not_announced) {
    runners.forget();
    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    rig.text_control->set_handler(nullptr);
    run_due_items(&px_main_work_queue());
    EXPECT_TRUE(arrivals(runners, {23, 24}).empty());
}

// The settings ids made for a view go with it, and the layers they kept.
TEST_F(view_plugin_handler_threads, a_views_settings_ids_go_with_the_view) {
    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    uint32_t const view_id = plugin_views().id_of(rig.text_control.get());
    SP<settings> layer(new settings());
    uint32_t const kept = plugin_settings().register_settings(layer, 0);
    uint32_t const of_view = plugin_settings().register_settings(layer, view_id);
    ASSERT_NE(plugin_settings().find(of_view), nullptr);
    rig.text_control->set_handler(nullptr);
    EXPECT_EQ(plugin_settings().find(of_view), nullptr);
    EXPECT_EQ(plugin_settings().lookup(layer.get(), view_id), 0u);
    ASSERT_NE(plugin_settings().find(kept), nullptr);
    // Ids are never given twice.
    uint32_t const again = plugin_settings().register_settings(layer, view_id);
    EXPECT_GT(again, of_view);
}

// An offline runner hears of neither; the buffer still counts down, so a
// later last view closes it once.
TEST_F(view_plugin_handler_threads, an_offline_runner_misses_the_close_but_the_count_stays_right) {
    rig.text_control->set_handler(plugins.make_view_handler(*rig.text_control));
    uint32_t const buffer_id = rig.buffer->id();
    plugin_runner(0).online = 0;
    std::unique_ptr<tandril_text_control> second = second_control();
    uint32_t const second_id = plugin_views().id_of(second.get());
    runners.forget();
    second.reset();
    EXPECT_EQ(arrivals(runners), texts{"1:18:" + std::to_string(second_id)});
    plugin_runner(0).online = 1;
    runners.forget();
    uint32_t const first_id = plugin_views().id_of(rig.text_control.get());
    rig.text_control->set_handler(nullptr);
    EXPECT_EQ(arrivals(runners), joined({both(25, buffer_id), both(18, first_id)}));
}

// A window whose text sheets get the host's handler from the current loader,
// and the plug-in requests' list of windows.
class handler_in_window_threads : public window_test::window_fixture, public plugin_window_source {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(runners.created) << runners.error;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).online = 1;
        set_current_plugin_loader(&plugins);
        make_window();
        drain();
        set_plugin_window_source(this);
    }
    void TearDown() override {
        set_window_word_index(nullptr);
        set_plugin_window_source(nullptr);
        set_current_plugin_loader(nullptr);
    }
    std::vector<edit_window*> windows() const override { return {window.get()}; }
    edit_window* current_window() const override { return window.get(); }

    counting_loader plugins;
    fake_runners runners;
};

TEST_F(handler_in_window_threads, a_new_sheet_has_its_handler_before_any_command_list) {
    auto* made = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    ASSERT_NE(made, nullptr);
    sheet_text_control* const control = made->text_control();
    ASSERT_NE(dynamic_cast<view_plugin_handler*>(control->handler()), nullptr);
    uint32_t const id = plugin_views().id_of(control);
    ASSERT_NE(id, 0u);
    runners.forget();
    made->buffer()->insert(0, U"typed", true, true);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return arrivals(runners, {7}).size() >= 2; }));
    EXPECT_EQ(arrivals(runners, {7}), both(7, id));
    // The window builds command lists as it goes; the handler was there
    // before each.
    EXPECT_EQ(plugins.lists_without_handler, 0);
}

// The sheet's completions ask for the index of the window that holds it,
// at each query; a sheet no window holds gets none.
TEST_F(handler_in_window_threads, a_sheet_asks_its_window_for_the_project_words_at_each_query) {
    SP<word_index> const project(new word_index());
    std::vector<edit_window*> asked;
    set_window_word_index([&](edit_window& w) {
        asked.push_back(&w);
        return project;
    });
    auto* made = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    ASSERT_NE(made, nullptr);
    made->view()->get_settings()->set("auto_complete_enable_plugins", value::make_bool(false));
    for (int query = 1; query <= 2; ++query) {
        bool delivered = false;
        ASSERT_TRUE(made->text_control()->handler()->on_query_completions(
            substring(""), substring(""), {0}, false, [&delivered](completion_data&&) { delivered = true; }));
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return delivered; }));
        EXPECT_EQ(asked, std::vector<edit_window*>(size_t(query), window.get()));
    }
    EXPECT_EQ(sheet_word_index_provider(made->text_control())(), project);
    // Without the window list no window holds it.
    set_plugin_window_source(nullptr);
    EXPECT_EQ(sheet_word_index_provider(made->text_control())(), nullptr);
}

}  // namespace
