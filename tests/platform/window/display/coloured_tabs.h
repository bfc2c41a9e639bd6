#pragma once
// A tab strip whose tabs paint a colour by row, the selected one white,
// so that screenshots of real windows show them without a theme.

#include <algorithm>

#include "ui/tabs/tab_control.h"
#include "ui/tabs/tabset_control.h"

// Tabs of a colour by row, the selected one white.
class coloured_tab : public tab_control {
public:
    using tab_control::tab_control;
    void draw(px_render_context* context, rect dirty) override {
        static uint32_t const colours[] = {0xffc08040u, 0xff40a0c0u, 0xff6040c0u, 0xff40c070u, 0xffa0a0a0u};
        writable_layer<0>().set_opacity(1);
        writable_layer<0>().set_tint(
            packed_color{attributes() & attr_selected ? 0xfff0f0f0u : colours[std::max(row(), 0) % 5]});
        tab_control::draw(context, dirty);
    }
    // Without a theme nothing restyles, so the tab repaints itself.
    void on_attributes_changed() override { invalidate(); }
};

class coloured_strip : public tabset_control {
public:
    using tabset_control::tabset_control;
    SP<control> create_tab(control* content) override { return SP<control>(new coloured_tab(this, content)); }
};
