#pragma once
// A real text control over the command rig's buffer, registered under a
// plug-in view id for as long as the rig lives, and shown, when asked, in a
// scroll area inside a window of a chosen UI scale.

#include <cstdint>
#include <string>

#include "core/utf_conversions.h"
#include "plugin/host/plugin_view_registry.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/scroll/scroll_area_control.h"

namespace host_testing {

struct registered_view_rig : command_testing::control_command_rig {
    explicit registered_view_rig(std::u32string const& text)
        : control_command_rig(text), id(plugin_views().register_control(text_control.get())) {}
    explicit registered_view_rig(std::string const& text) : registered_view_rig(convert_utf8_to_utf32(substring(text))) {}
    ~registered_view_rig() {
        plugin_views().unregister_control(text_control.get());
        if (area) text_control->set_scroll_container(nullptr);
    }

    // Shows the control in a scroll area filling a window of the scale,
    // laid out, as an editor window holds it.
    void show_in_window(double scale, rect frame) {
        area = SP<scroll_area_control>(new scroll_area_control(text_control.get(), text_control.get()));
        area->show_scroll_bars = false;
        area->animate_scrolling = false;
        area->pin_top = area->pin_bottom = area->pin_right = false;
        window.scale = scale;
        window.attach_root(area.get());
        area->set_frame(frame);
        area->layout_if_needed();
    }

    uint32_t const id;
    SP<scroll_area_control> area;
    // Declared after the area: it lets go of the control first.
    fake_window window;
};

}  // namespace host_testing
