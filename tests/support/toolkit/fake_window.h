/*
 * Stands in for the native window under a control tree: controls call the window interface, and
 * each recorded call appends to a public vector or bumps a counter that the test reads directly.
 * Queries such as is_active, scale_factor and scroll_pixels answer from public fields, so a test
 * sets those before driving the controls. Calls with empty bodies leave no trace, and the getters
 * beside them return null.
 */
#pragma once
// A window for toolkit tests: it records what the controls ask of their
// native window (invalidations, animation registration, drags, focus) and
// answers from fields the test sets.

#include <vector>

#include "platform/interfaces/window.h"
#include "ui/control/control.h"

class fake_window : public window {
public:
    // Runs before the root member is released, so the pointer is still good here. A control that
    // outlives the window then holds no pointer to it.
    virtual ~fake_window() {
        if (root) root->set_window(nullptr);
    }

    // Attaches the root, as a native window does with its root control.
    void attach_root(control* c) {
        root = c;
        c->set_window(this);
    }

    void set_handler(window_handler*) override {}
    px_window_event_handler* event_handler() override { return nullptr; }
    void show(bool) override {}
    void close() override {}
    void invalidate_all() override {}
    void invalidate(rect area) override { invalidations.push_back(area); }
    bool scroll_pixels(rect area, vec2 by) override {
        // A refusal records nothing: with the default false, pixel_moves stays empty whatever the
        // controls ask.
        if (!moves_pixels) return false;
        pixel_moves.push_back({area, by});
        return true;
    }
    void begin_drag(drag_handler* drag) override { drags.push_back(drag); }
    void end_drag() override { drags.push_back(nullptr); }
    // The last entry decides, as drags keeps the whole history: after begin_drag(d) it holds {d}
    // and this is true, after end_drag {d, null} and this is false.
    bool is_dragging() override { return !drags.empty() && drags.back(); }
    void invalidate_resize_handles() override {}
    void set_resize_handle_root(control*) override {}
    void set_root_control(control* c) override { attach_root(c); }
    control* root_control() override { return root.get(); }
    void start_animating(control* c) override { animating.push_back(c); }
    // Starting the same control twice lists it twice; one stop removes both entries.
    void stop_animating(control* c) override { std::erase(animating, c); }
    px_window_t* native_window() override { return nullptr; }
    void reset_key_input() override { ++key_input_resets; }
    bool is_active() override { return active; }
    void pointer_area_changed(rect old_area, rect new_area) override { moves.push_back({old_area, new_area}); }
    void set_key_bindings(key_binding_table* table) override { keys = table; }
    key_binding_table* key_bindings() override { return keys; }
    void set_mouse_bindings(pointer_binding_table*) override {}
    pointer_binding_table* mouse_bindings() override { return nullptr; }
    void set_scroll_bar_bindings(pointer_binding_table* table) override { bar_bindings = table; }
    pointer_binding_table* scroll_bar_bindings() override { return bar_bindings; }
    void set_user_data(void*) override {}
    void* user_data() override { return nullptr; }
    double scale_factor() override { return scale; }
    void take_keyboard_focus() override { ++focus_requests; }

    struct move {
        rect old_area, new_area;
    };
    struct pixel_move {
        rect area;
        vec2 by;
    };

    SP<control> root;
    bool active = true;
    double scale = 1.0;
    // Borrowed, like bar_bindings: the tables must outlive their use through this window.
    key_binding_table* keys = nullptr;
    pointer_binding_table* bar_bindings = nullptr;
    std::vector<rect> invalidations;
    // Whether scroll_pixels moves (and records) or refuses.
    bool moves_pixels = false;
    std::vector<pixel_move> pixel_moves;
    std::vector<control*> animating;
    std::vector<drag_handler*> drags;  // null for an end
    std::vector<move> moves;
    int key_input_resets = 0;
    int focus_requests = 0;
};
