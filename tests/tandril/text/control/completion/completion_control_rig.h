#pragma once
// The text control in a fake window beside a sibling that can take the
// focus, over the team-written demo syntax (where '#' starts a comment),
// with a fake plug-in handler answering completion queries, a completion
// history, and the main queue on the stepped clock. Its list parts are
// recorded ones unless a test asks for the drawn list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/selection_history_store.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/demo_syntax_view.h"
#include "tests/tandril/text/view/fake_plugin_handler.h"
#include "tests/tandril/text/view/recording_popup_parts.h"
#include "tests/tandril/text/view/stepped_completion_clock.h"

namespace completion_testing {

// The control with recorded list parts in place of the drawn ones; the last
// popup made stays reachable.
class listing_control : public tandril_text_control {
public:
    using tandril_text_control::tandril_text_control;
    SP<list_control_interface> make_completion_list(table_data_source*) override {
        return SP<popup_testing::recording_list>(new popup_testing::recording_list);
    }
    SP<text_control_popup_window> make_completion_popup(double, int64_t) override {
        made_popup = SP<popup_testing::recording_popup_window>(new popup_testing::recording_popup_window);
        return made_popup;
    }
    SP<popup_testing::recording_popup_window> made_popup;
};

struct completion_control_rig : stepped_completion_clock, demo_syntax_view {
    // The caret between `before` and `after`; the settings are the buffer's.
    explicit completion_control_rig(char const* before, char const* after = "", char const* settings_json = "{}",
                                    bool with_list = true) {
        set("auto_complete_selector", value("source - comment"));
        value const given = test_support::json(settings_json);
        for (auto const& [key, v] : given.as_object()) set(std::string(key).c_str(), v);
        std::u32string const left = convert_utf8_to_utf32(substring(before));
        buffer->insert(0, left + convert_utf8_to_utf32(substring(after)), true, true);
        int64_t const caret = static_cast<int64_t>(left.size());
        view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));

        root->set_frame({0, 0, 600, 400});
        window.attach_root(root.get());
        TextServicesContext context;
        context.completion_history = &history;
        control = SP<tandril_text_control>(with_list ? new listing_control(view, context)
                                                     : new tandril_text_control(view, context));
        root->add_child(control.get());
        root->add_child(other.get());
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        auto owned = std::make_unique<fake_plugin_handler>();
        plugins = owned.get();
        control->set_handler(std::move(owned));
        focus();
    }
    ~completion_control_rig() {
        control->hide_popup();
        control->hide_auto_complete();
        window.root = nullptr;
        root->set_window(nullptr);
    }

    void focus() {
        control->focus(control.get());
        control->send_focus_gained();
    }
    // The focus goes to a sibling and back.
    void blur() {
        other->focus(other.get());
        control->send_focus_lost();
    }

    // One key as the keyboard types it.
    void type(char32_t c) {
        input_event event;
        event.kind = input_event_kind::character;
        event.data.character.code_point = c;
        ASSERT_TRUE(control->on_input(event));
    }
    void type(char const* characters) {
        for (char32_t c : convert_utf8_to_utf32(substring(characters))) type(c);
    }

    // Moves the clock on one millisecond at a time, running what is due and
    // what that posts for the same moment.
    void advance(int ms) {
        for (int i = 0; i < ms; ++i) {
            ++now_ms;
            settle();
        }
    }

    // Runs the main queue until a running query has delivered or waits for
    // a later time: the merge may run on the task pool, which posts the
    // result back.
    void settle() {
        for (int spins = 0; spins < 1000000; ++spins) {
            int64_t next_due = 0;
            if (run_due_items(&px_main_work_queue(), &next_due) > 0) continue;
            if (next_due != 0 || control->auto_complete_state() != auto_complete_handler::querying) return;
            std::this_thread::yield();
        }
        ADD_FAILURE() << "the query never delivered";
    }

    auto_complete_handler& handler() { return control->completion().handler; }
    int state() const { return control->auto_complete_state(); }
    std::string text() const { return convert_utf32_to_utf8(u32substring(buffer->text())); }
    static std::string status() { return notification_manager()->current_status(); }
    listing_control& listing() { return static_cast<listing_control&>(*control); }

    selection_history_store history{16};
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
    SP<::control> other{new ::control};
    fake_plugin_handler* plugins = nullptr;
};

// Plug-in completions that are their own triggers.
inline std::vector<canned_completion> words(std::initializer_list<char const*> triggers,
                                            char const* annotation = "") {
    std::vector<canned_completion> list;
    for (char const* trigger : triggers) {
        canned_completion entry;
        entry.trigger = trigger;
        entry.annotation = annotation;
        list.push_back(entry);
    }
    return list;
}

}  // namespace completion_testing
