/*
 * Builds a window in stages: the native window, the window_impl around it, the aspects, the
 * binding tables and last the control tree, which needs the finished window for its size.
 * Constructing a factory also sets up two process-wide helpers, for internal drags and for title
 * bars, unless others are already in place. Timers come from the caller or from a scheduler the
 * factory owns.
 */
#include "platform/window/default_window_factory.h"

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/window/native_drag_desktop.h"
#include "platform/window/native_title_bar_platform.h"
#include "platform/window/window_basic_aspect.h"
#include "platform/window/window_drag_enabler.h"
#include "platform/window/window_hover_aspect.h"
#include "platform/window/window_impl.h"
#include "platform/window/window_input_automata_aspect.h"
#include "platform/window/window_pointer_automata_aspect.h"
#include "platform/window/window_tooltip_aspect.h"
#include "platform/window/work_queue_timer_scheduler.h"
#include "ui/control/control.h"

namespace {

// Answers events that arrive while the native window is being made.
class dummy_px_window_event_handler : public px_window_event_handler {
public:
    bool handle_event(input_event const&) override { return false; }
    void paint(px_render_context*, rect const*, int, rect) override {}
    void layout() override {}
    void update() override {}
    bool can_close() override { return false; }
    // Answers at once with a refusal, in line with can_close, so a window that is still being made
    // stays open.
    void close_requested(function<void(bool) &&> answer) override { std::move(answer)(false); }
    int cursor_at(double, double) override { return 0; }
    drag_answer drag_enter(std::vector<substring> const&, int, double, double) override { return {}; }
    drag_answer drag_motion(std::vector<substring> const&, int, double, double) override { return {}; }
    void drag_leave() override {}
    int drop(px_drag_drop_data const&, double, double) override { return 0; }
    void frame_tick(double) override {}
    px_input_client* input_client() override { return nullptr; }
};

}  // namespace

default_window_factory::default_window_factory(key_binding_table* keys, pointer_binding_table* mice, void* user_data,
                                               timer_scheduler* given)
    : key_bindings(keys), mouse_bindings(mice), user_data(user_data) {
    // timers is a plain pointer in both cases, and own_timers frees only a scheduler made here.
    // One passed in must stay alive as long as the factory uses it.
    if (!given) {
        own_timers = std::make_unique<work_queue_timer_scheduler>(&px_main_work_queue());
        given = own_timers.get();
    }
    timers = given;
    // Internal drags between the windows it makes find them through this.
    static native_drag_desktop desktop;
    // Being static, the desktop outlives each factory, so the process-wide pointer stays valid
    // after the factory is gone. One installed earlier is kept, and a second factory changes
    // nothing. The title bar platform below follows the same pattern.
    if (!process_drag_desktop()) process_drag_desktop() = &desktop;
    // Title bar controls pass their colours to the windows through this.
    static native_title_bar_platform title_bars;
    if (!process_title_bar_platform()) process_title_bar_platform() = &title_bars;
}

default_window_factory::~default_window_factory() = default;

window* default_window_factory::create_window(window* parent, char const* title, unsigned flags, control* root,
                                              double width, double height) {
    px_window_t* native_parent = parent ? parent->native_window() : nullptr;
    // The dummy lives on the stack, so the native window must not call it after this function
    // returns.
    dummy_px_window_event_handler dummy;
    px_window_t* native = px_create_window(&dummy, native_parent, title, flags, width, height);
    // Nothing else has been made yet, so a failure needs no cleanup and the control tree is left
    // untouched.
    if (!native) {
        CORVANE_LOG_HERE << "px_create_window failed";
        return nullptr;
    }
    auto* made = new window_impl(native, root);
    // Made before the drag enabler, which takes a pointer to it, but added last because the order
    // of adding is the order in which aspects see events. Moving the unique_ptr hands over
    // ownership without moving the object, so the enabler's pointer stays valid.
    auto mouse = std::make_unique<window_pointer_automata_aspect>(made);
    auto drag = std::make_unique<window_drag_enabler>(made, mouse.get());
    made->add_aspect(std::move(drag));
    made->add_aspect(std::make_unique<window_tooltip_aspect>(made, timers, this));
    made->add_aspect(std::make_unique<window_hover_aspect>(made, timers));
    made->add_aspect(std::make_unique<window_basic_aspect>(made));
    made->add_aspect(std::make_unique<window_input_automata_aspect>(made));
    made->add_aspect(std::move(mouse));
    // A child takes its parent's tables and user data as they are now. The factory's defaults are
    // not consulted, even where the parent has null.
    if (parent) {
        made->set_key_bindings(parent->key_bindings());
        made->set_mouse_bindings(parent->mouse_bindings());
        made->set_scroll_bar_bindings(parent->scroll_bar_bindings());
        made->set_user_data(parent->user_data());
    } else {
        made->set_key_bindings(key_bindings);
        made->set_mouse_bindings(mouse_bindings);
        made->set_scroll_bar_bindings(scroll_bar_bindings);
        made->set_user_data(user_data);
    }
    if (root) {
        root->set_window(made);
        // The frame uses the size the native window reports, which can differ from the requested
        // width and height. The control gets its window and frame before the layout that depends
        // on them.
        vec2 const size = px_window_get_size(native);
        root->set_frame({0, 0, size.x, size.y});
        root->layout_if_needed();
    }
    return made;
}
