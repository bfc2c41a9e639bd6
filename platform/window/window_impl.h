/*
 * Sits between the program, which calls it through window, and the platform, which calls it
 * through px_window_event_handler; both sides work on the same root control and aspect list. An
 * aspect usually gets in twice: through add_aspect, which takes ownership and puts it in line for
 * events, and through register_aspect, which keeps a typed, unowned pointer so that the window can
 * reach that aspect directly. Code that runs during an event may replace the root or lose the
 * native window, so callers ask for both afresh instead of keeping them.
 */
#pragma once
// Joins one native window to a control tree: it owns the root control and
// the window's aspects, offers every platform event to the aspects in order,
// lays the tree out after events and before paints, paints it, turns control
// invalidations into native ones, runs the frame clock for animations and
// drags, and closes the native window. The native window owns it as its
// event handler. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "platform/interfaces/window.h"
#include "platform/window/alive_token.h"
#include "platform/window/window_aspect.h"

class window_basic_aspect;
class window_drag_enabler;
class window_input_automata_aspect;
class window_pointer_automata_aspect;

class window_impl : public window, public px_window_event_handler {
public:
    window_impl(px_window_t* native, control* root);
    ~window_impl() override;

    // --- window
    void set_handler(window_handler* h) override { handler = h; }
    px_window_event_handler* event_handler() override { return this; }
    void show(bool flag) override;
    void close() override;
    void invalidate_all() override;
    void invalidate(rect area) override;
    bool scroll_pixels(rect area, vec2 by) override;
    void begin_drag(drag_handler* drag) override;
    void end_drag() override;
    bool is_dragging() override;
    void invalidate_resize_handles() override;
    void set_resize_handle_root(control* c) override;
    void set_root_control(control* c) override;
    // Lends a bare pointer out of the counted root. A command can swap the root while it runs, so
    // the key and mouse aspects call this again between commands.
    control* root_control() override { return root.get(); }
    void start_animating(control* c) override;
    void stop_animating(control* c) override;
    // Can be null, which the key and mouse aspects test for before they handle an event.
    px_window_t* native_window() override { return native; }
    void reset_key_input() override;
    bool is_active() override;
    void pointer_area_changed(rect old_area, rect new_area) override;
    void set_key_bindings(key_binding_table* table) override;
    key_binding_table* key_bindings() override;
    void set_mouse_bindings(pointer_binding_table* table) override;
    pointer_binding_table* mouse_bindings() override;
    void set_scroll_bar_bindings(pointer_binding_table* table) override { scroll_bar_table = table; }
    pointer_binding_table* scroll_bar_bindings() override { return scroll_bar_table; }
    void set_user_data(void* data) override { user = data; }
    void* user_data() override { return user; }
    double scale_factor() override;

    // --- px_window_event_handler
    bool handle_event(input_event const& event) override;
    void paint(px_render_context* context, rect const* dirty, int count, rect clip) override;
    void layout() override;
    void update() override;
    bool can_close() override;
    void close_requested(function<void(bool) &&> answer) override;
    int cursor_at(double x, double y) override;
    drag_answer drag_enter(std::vector<substring> const& types, int actions, double x, double y) override;
    drag_answer drag_motion(std::vector<substring> const& types, int actions, double x, double y) override;
    void drag_leave() override;
    int drop(px_drag_drop_data const& data, double x, double y) override;
    void frame_tick(double seconds) override;
    px_input_client* input_client() override;

    // --- the aspects
    void add_aspect(std::unique_ptr<window_aspect> aspect) { aspects.push_back(std::move(aspect)); }
    // The overloads are picked by the static type of the pointer, and the key and mouse aspects
    // call theirs from their own constructors. Registering neither transfers ownership nor adds
    // the aspect to the event order, and a second aspect of the same type replaces the first
    // pointer.
    void register_aspect(window_drag_enabler* a) { drag_enabler = a; }
    void register_aspect(window_basic_aspect* a) { basic_aspect = a; }
    void register_aspect(window_input_automata_aspect* a) { key_aspect = a; }
    void register_aspect(window_pointer_automata_aspect* a) { mouse_aspect = a; }
    window_drag_enabler* drag_aspect() const { return drag_enabler; }
    window_pointer_automata_aspect* mouse_binding_aspect() const { return mouse_aspect; }

    // Starts the frame clock unless it runs.
    void start_ticking();
    // Returns a reference to the window's own counted pointer, so code that may outlast the window
    // has to copy it.
    SP<alive_token> const& token() const { return alive; }

private:
    void restyle_and_lay_out(bool after_event);
    void tick(double seconds, bool from_frame_clock);
    void post_timer_tick();

    window_handler* handler = nullptr;
    px_window_t* native;
    SP<control> root;
    window_drag_enabler* drag_enabler = nullptr;
    window_pointer_automata_aspect* mouse_aspect = nullptr;
    window_input_automata_aspect* key_aspect = nullptr;
    window_basic_aspect* basic_aspect = nullptr;
    // Declared after root, so members being destroyed in reverse order lets these aspects go while
    // the root reference is still held. The typed pointers above refer to aspects without keeping
    // them alive.
    std::vector<std::unique_ptr<window_aspect>> aspects;
    void* user = nullptr;
    pointer_binding_table* scroll_bar_table = nullptr;
    bool closed = false;
    bool ticking = false;
    // Uncounted pointers: being listed does not keep a control alive, so an entry must not be used
    // after its control is gone.
    std::vector<control*> animated;
    SP<alive_token> alive;
};
