#pragma once
// One buffer and view in a real text control with a recording scroll
// container, and the window's find state over global settings, for the
// find state's and operations' tests.

#include <string>
#include <utility>
#include <vector>

#include "app/find/find_regions.h"
#include "app/find/find_state.h"
#include "core/notification_manager.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/scroll/scroll_interfaces.h"

namespace find_testing {

using spans = selection_test::ends;

// Keeps the last marks it was given.
struct mark_recorder : scroller {
    void scroll_to(vec2, bool, bool) override {}
    void scroll_by(vec2, bool, bool) override {}
    void scroll_to_point(vec2, int, bool, bool) override {}
    void scroll_to_rect(rect, int, bool, bool) override {}
    void update_scroll_bars() override {}
    void set_scroll_markers(std::vector<scroll_marker> const& given) override {
        marks = given;
        ++calls;
    }
    void animate_content_size(content_size_keyframe const*, std::size_t) override {}
    void stop_content_size_animation() override {}
    std::vector<scroll_marker> marks;
    int calls = 0;
};

using selection_test::ends_of;
using selection_test::stored;

struct find_rig {
    explicit find_rig(std::u32string const& text) : commands(text), owns_notifications(!has_notification_manager()) {
        // Several rigs at once share the first one's.
        if (owns_notifications) set_notification_manager(new NotificationManager(true));
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_scroll_container(&recorder);
        state = SP<find_state>(new find_state(global));
    }
    ~find_rig() {
        state->attach(nullptr, false);
        control->set_scroll_container(nullptr);
        if (owns_notifications) destroy_notification_manager();
    }

    TextBufferView& view() const { return *commands.view; }
    TextBuffer& buffer() const { return *commands.buffer; }
    void select(spans const& regions) { view().edit_selection() = stored(regions); }
    spans selected() const { return ends_of(view().selection()); }
    // The regions of a named entry; empty when the view has none.
    spans region(char const* name) const {
        region_entry const* entry = find_named_region(view(), name);
        return entry ? ends_of(entry->regions) : spans();
    }
    bool has_region(char const* name) const { return find_named_region(view(), name) != nullptr; }
    // Inside one edit named as the command would name it: one undo step.
    template <class F>
    void run(char const* name, F&& operation) {
        buffer().begin_edit(name);
        operation();
        buffer().end_edit(&view(), false, false);
    }
    void set_view_setting(char const* key, value v) {
        view().get_settings()->set(key, std::move(v));
        view().get_settings()->notify_changed();
    }
    std::string text() const { return commands.text(); }
    static std::string status() { return notification_manager()->current_status(); }

    command_testing::command_rig commands;
    bool const owns_notifications;
    mark_recorder recorder;
    SP<tandril_text_control> control;
    SP<settings> global{new settings};
    SP<find_state> state;
};

}  // namespace find_testing
