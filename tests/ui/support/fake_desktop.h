#pragma once
// A desktop of fake windows with screen rectangles and workspace flags, a
// Wayland flag with a platform drag that the test ends by dropping it, and
// a factory whose drag-image window joins it in front of all others.

#include <memory>
#include <vector>

#include "tests/ui/support/drag_keeping_window.h"
#include "platform/interfaces/drag_drop_data.h"
#include "ui/drag/drag_desktop.h"

struct desktop_window final : drag_keeping_window {
    vec2 origin;
    vec2 size;
    bool on_workspace = true;
    bool shown = true;
    int closes = 0;
    void show(bool flag) override { shown = flag; }
    void close() override { ++closes; }
};

struct fake_desktop : drag_desktop {
    std::vector<window*> open_windows() override { return windows; }
    vec2 window_origin(window* w) override { return as(w)->origin; }
    vec2 window_size(window* w) override { return as(w)->size; }
    bool shown_on_current_workspace(window* w) override { return as(w)->on_workspace; }
    void set_window_position(window* w, vec2 p) override { as(w)->origin = p; }
    bool not_on_wayland(window*) override { return !wayland; }
    bool start_platform_drag(window*, px_drag_drop_data* payload) override {
        platform_drag.reset(payload);
        if (!starts) platform_drag = nullptr;
        return starts;
    }
    void set_drag_image_visible(bool visible) override { image_shown.push_back(visible); }
    static desktop_window* as(window* w) { return static_cast<desktop_window*>(w); }
    std::vector<window*> windows;
    bool wayland = false;
    bool starts = true;
    // Ends when the test resets it, as the platform deletes it.
    std::unique_ptr<px_drag_drop_data> platform_drag;
    std::vector<bool> image_shown;
};

struct image_factory : window_factory {
    image_factory(fake_desktop* d, bool makes) : desktop(d), makes(makes) {}
    window* create_window(window*, char const*, unsigned f, control* root, double w, double h) override {
        flags = f;
        if (!makes) return nullptr;
        // One image at a time: an earlier drag's leaves the desktop.
        if (image) std::erase(desktop->windows, image.get());
        image = std::make_unique<desktop_window>();
        image->size = {w, h};
        image->attach_root(root);
        desktop->windows.push_back(image.get());  // listed last: in front of all
        return image.get();
    }
    fake_desktop* desktop;
    bool makes;
    unsigned flags = 0;
    std::unique_ptr<desktop_window> image;
};
