#pragma once
// A buffer with one view shown in a text control that plug-ins know by its
// view id, optionally in a scroll area inside a window of a chosen UI
// scale.

#include <cstdint>
#include <string>

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/scroll/scroll_area_control.h"

namespace host_testing {

struct registered_view_rig {
    explicit registered_view_rig(std::u32string const& text) : commands(text) {
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        id = plugin_views().register_control(control.get());
    }
    ~registered_view_rig() {
        plugin_views().unregister_control(control.get());
        if (area) control->set_scroll_container(nullptr);
    }

    // Shows the control in a scroll area filling a window of the scale,
    // laid out, as an editor window holds it.
    void show_in_window(double scale, rect frame) {
        area = SP<scroll_area_control>(new scroll_area_control(control.get(), control.get()));
        area->show_scroll_bars = false;
        area->animate_scrolling = false;
        area->pin_top = area->pin_bottom = area->pin_right = false;
        window.scale = scale;
        window.attach_root(area.get());
        area->set_frame(frame);
        area->layout_if_needed();
    }

    TextBuffer& buffer() const { return *commands.buffer; }
    TextBufferView& view() const { return *commands.view; }

    command_testing::command_rig commands;
    SP<tandril_text_control> control;
    SP<scroll_area_control> area;
    uint32_t id = 0;
    // Declared last: it lets go of the control first.
    fake_window window;
};

}  // namespace host_testing
