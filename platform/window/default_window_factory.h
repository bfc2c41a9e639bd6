#pragma once
// Makes native windows with their window_impl and its six aspects, in the
// order they see events: drag enabler, tool tips, hover, basic, key
// bindings, mouse bindings.

#include <memory>

#include "platform/interfaces/window.h"
#include "platform/native_window.h"

class key_binding_table;
class pointer_binding_table;

class default_window_factory : public window_factory {
public:
    // The tables and user data are the defaults of windows without a parent.
    // A null timer scheduler gives the factory its own on the main queue.
    default_window_factory(key_binding_table* keys, pointer_binding_table* mice, void* user_data,
                           timer_scheduler* timers = nullptr);
    ~default_window_factory() override;

    window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                          double height) override;

    // Flags added to every window's own.
    unsigned extra_flags = 0;
    key_binding_table* key_bindings;
    pointer_binding_table* mouse_bindings;
    pointer_binding_table* scroll_bar_bindings = nullptr;
    void* user_data;

private:
    std::unique_ptr<timer_scheduler> own_timers;
    timer_scheduler* timers;
};
