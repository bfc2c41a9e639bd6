#pragma once
// A buffer with one view shown in a text control that plug-ins know by its
// view id, optionally inside a window of a chosen UI scale.

#include <cstdint>
#include <string>

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"

namespace host_testing {

struct registered_view_rig {
    explicit registered_view_rig(std::u32string const& text) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        id = plugin_views().register_control(control.get());
    }
    ~registered_view_rig() { plugin_views().unregister_control(control.get()); }

    // Shows the control filling a window of the scale, laid out.
    void show_in_window(double scale, rect frame) {
        window.scale = scale;
        window.attach_root(control.get());
        control->set_frame(frame);
        control->layout_if_needed();
    }

    TextBuffer& buffer() const { return *commands.buffer; }
    TextBufferView& view() const { return *commands.view; }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    uint32_t id = 0;
    // Declared last: it lets go of the control first.
    fake_window window;
};

}  // namespace host_testing
