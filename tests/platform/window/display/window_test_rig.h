/*
 * Lets a test drive real windows while it decides when time passes and which events arrive. Work
 * the factory's windows schedule waits in manual_timers until fire() is called with its delay,
 * while the stepped clock moves separately through step_ms(), so a test that depends on both has
 * to advance both. Events enter through made_window, which hands them straight to the window, or
 * through xdotool, which sends them by way of the display. Probe controls write what reaches them
 * to one shared probe_log, where the test reads it back. Controls hold that log, and the factory
 * is given its timers and binding tables, by plain address, so these must outlive their users.
 */
#pragma once
// Windows of window_impl on the rig's display, in the test program: a
// factory whose timers the test fires by hand, a stepped UI clock, and
// probe controls that log what reaches them and paint one colour.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "platform/interfaces/input_event.h"
#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "platform/window/default_window_factory.h"
#include "platform/window/window_impl.h"
#include "render/render_context.h"
#include "tests/platform/display/gtk_in_process.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/control/ui_clock.h"
#include "ui/drag/drag_handler.h"
#include "ui/drag/resize_handle.h"

namespace window_tests {

// Keeps time-outs until the test runs them.
class manual_timers : public timer_scheduler {
public:
    // The delay is kept exactly as given and serves as the key for live() and fire(); no due time
    // is worked out. Posted work has a null proxy and so cannot be cancelled.
    struct pending {
        function<void() &&> callable;
        int delay_ms;
        SP<px_timeout_work_proxy> proxy;
    };
    void post(function<void() &&> callable, int delay_ms) override {
        queued.push_back({std::move(callable), delay_ms, nullptr});
    }
    SP<px_timeout_work_proxy> set_timeout(function<void() &&> callable, int delay_ms) override {
        // The queue and the caller share this proxy, which is how a later cancel() reaches the
        // queued entry.
        SP<px_timeout_work_proxy> proxy(new px_timeout_work_proxy);
        queued.push_back({std::move(callable), delay_ms, proxy});
        ++timeouts_set;
        return proxy;
    }
    void cancel(SP<px_timeout_work_proxy>& timeout) override {
        // Only marks the entry, which stays in the queue until its delay is fired. A null handle
        // is ignored.
        if (timeout) timeout->cancelled = true;
    }
    // Live (not cancelled) time-outs of that delay.
    int live(int delay_ms) const {
        return static_cast<int>(std::count_if(queued.begin(), queued.end(), [&](pending const& p) {
            // An entry without a proxy always counts as live. With two time-outs of 400 ms, one of
            // them cancelled, and one posted callable of 400 ms, live(400) is 2.
            return p.delay_ms == delay_ms && !(p.proxy && p.proxy->cancelled);
        }));
    }
    // Runs every live one of that delay.
    void fire(int delay_ms) {
        // Due entries are moved out before any of them runs, because a callable may queue new work
        // and so invalidate iterators into the queue. A time-out that sets itself again with the
        // same delay therefore waits for the next fire() instead of looping here.
        std::vector<pending> due;
        for (auto it = queued.begin(); it != queued.end();) {
            // Matches the delay asked for, not the time elapsed: fire(650) leaves a 400 ms entry
            // alone however far the clock has moved.
            if (it->delay_ms == delay_ms) {
                due.push_back(std::move(*it));
                it = queued.erase(it);
            } else {
                ++it;
            }
        }
        // The cancelled flag is read just before each call, so a callable can still cancel a later
        // one of the same batch.
        for (pending& p : due)
            if (!(p.proxy && p.proxy->cancelled)) std::move(p.callable)();
    }
    std::vector<pending> queued;
    // Counts calls of set_timeout only, not posted work, and does not go down on cancel or fire.
    int timeouts_set = 0;
};

// In seconds, and one variable for the whole program. Nothing here sets it back between tests, so
// only differences in it mean anything.
inline double stepped_seconds = 1000;
inline double stepped_clock() { return stepped_seconds; }
// From 1000, step_ms(700) gives 1000.7. No time-out runs because of it.
inline void step_ms(double ms) { stepped_seconds += ms / 1000; }

// Keeps lines in the order they were added, so with one log shared by several controls the order
// between controls shows too.
struct probe_log {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Compares whole lines: "left draw" does not match a line that merely contains it.
    int count(std::string const& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    std::vector<std::string> starting(std::string const& prefix) const {
        std::vector<std::string> found;
        for (auto const& l : lines)
            if (l.rfind(prefix, 0) == 0) found.push_back(l);
        return found;
    }
};

// Kinds without a case of their own, such as scale_changed, are logged as "other".
inline char const* kind_name(input_event_kind kind) {
    switch (kind) {
    case key: return "key";
    case character: return "character";
    case mouse_button: return "button";
    case mouse_move: return "move";
    case mouse_leave: return "leave";
    case touch: return "touch";
    case scroll: return "scroll";
    default: return "other";
    }
}

class probe_control : public control {
public:
    // argb is a packed colour, red in the low byte.
    probe_control(std::string name, probe_log* log, uint32_t argb = 0) : name(std::move(name)), log(log), argb(argb) {}

    bool handle_message(int type, void* message) override {
        switch (type) {
        case message_input: {
            auto const& e = *static_cast<input_event const*>(message);
            log->add(name + " " + kind_name(e.kind));
            // Keys, characters and buttons stop here, with takes_input as the answer; the other
            // kinds are logged and then get the base class's normal handling.
            if (e.kind == key || e.kind == character || e.kind == mouse_button) return takes_input;
            return control::handle_message(type, message);
        }
        case message_hover_enter: log->add(name + " enter"); return false;
        case message_hover_leave: log->add(name + " leave"); return false;
        case message_hover_rest: log->add(name + " rest"); return true;
        case message_begin_composition: log->add(name + " compose"); return composing;
        case message_commit_composition: log->add(name + " commit"); return true;
        case message_cancel_composition: log->add(name + " cancel"); return true;
        // Each query is logged, also when the answer is no, so a test can see which controls were
        // asked and in what order.
        case message_context_query: {
            auto const& q = *static_cast<context_query const*>(message);
            log->add(name + " context " + q.key.str());
            return contexts.count(q.key.str()) > 0;
        }
        default: return control::handle_message(type, message);
        }
    }
    bool run_command(substring command, value const& args, value_map const*) override {
        // A command not in the set is refused without a log line, so a "run" line means this
        // control accepted it.
        if (!commands.count(command.str())) return false;
        string_buffer json;
        write_value(args, &json);
        log->add(name + " run " + command.str() + " " + json.str());
        return true;
    }
    // The answer points into the tip string itself, so it holds only until that string is changed.
    // An empty string means no tip, wherever the pointer is.
    void const* has_tool_tip(double, double) override { return tip.empty() ? nullptr : tip.c_str(); }
    SP<control> create_tool_tip(tool_tip_request const&, double, double) override {
        if (tip.empty()) return nullptr;
        // Logs to the same log under the name "tip", so its painting shows up as "tip draw".
        return SP<control>(new probe_control("tip", log, 0xffffffe0));
    }
    size_constraints_answer size_constraints(double, double) override { return {{1, 1}, {1e9, 1e9}, {120, 24}}; }
    void draw(px_render_context* context, rect clip) override {
        log->add(name + " draw");
        drawn_clips.push_back(clip);
        // Fills the whole bounds and not just the clip, leaving it to the context to keep paint
        // within the clip. A colour of 0 paints nothing, though the draw is still logged.
        if (argb) context->fill_rect(rect_style(argb), bounds());
    }
    void layout() override {
        ++layouts;
        // Two controls that point at each other never settle: each layout makes the other one due
        // again. The painting test uses this and expects layouts to be 5 after one update().
        if (dirties_on_layout) dirties_on_layout->set_needs_layout();
    }
    void on_scale_changed(double scale) override { scales.push_back(scale); }
    void on_focus_gained() override { log->add(name + " gained"); }
    void on_focus_lost() override { log->add(name + " lost"); }
    void add_resize_handles(std::vector<resize_handle>* out, vec2, rect) override {
        for (auto const& h : handles) out->push_back(h);
    }
    SP<drag_handler> create_resize_drag(int id, input_event const& event) override {
        // Calling an empty std::function throws, so without a make_drag the answer is a null drag.
        return make_drag ? make_drag(id, event) : nullptr;
    }

    std::string name;
    // Not owned. It has to outlive the control, since drawing, focus and hover changes all write
    // to it.
    probe_log* log;
    uint32_t argb;
    bool takes_input = false;
    bool composing = false;
    control* dirties_on_layout = nullptr;  // marked for layout by this one's
    int layouts = 0;
    std::set<std::string> commands;
    std::set<std::string> contexts;
    std::string tip;
    std::vector<rect> drawn_clips;
    std::vector<double> scales;
    std::vector<resize_handle> handles;
    std::function<SP<drag_handler>(int, input_event const&)> make_drag;
};

// The reference returned keeps the control alive for the test even after its parent or window has
// let go of it.
inline SP<probe_control> add_probe(control* parent, std::string name, probe_log* log, rect frame, uint32_t argb = 0) {
    SP<probe_control> c(new probe_control(std::move(name), log, argb));
    parent->add_child(c.get());
    c->set_frame(frame);
    return c;
}

// A window of the factory with the stepped clock; closed and its native
// window gone when the test ends.
struct made_window {
    made_window(default_window_factory* factory, control* root, std::string const& title, double width = 300,
                double height = 200)
        : title(title + " - Corvane Text") {
        // Inside this body title is the parameter, not the member, so the factory gets the bare
        // title while the member holds the longer one, by which tests find the window on the
        // display.
        impl = static_cast<window_impl*>(factory->create_window(nullptr, title.c_str(), 0, root, width, height));
        native = impl ? impl->native_window() : nullptr;
    }
    ~made_window() {
        // Destroys the native window directly instead of going through close(), so no handler is
        // asked first. Settling lets GTK finish the teardown while the timers, factory and log are
        // still there. Nothing is done when creation failed.
        if (impl && native) {
            px_window_destroy(native);
            test_support::settle_gtk(50);
        }
    }
    // Events as the platform hands them over.
    bool send(input_event e) {
        // The event is a copy, so filling in the window leaves the caller's event unchanged. impl
        // must not be null.
        e.window = native;
        return impl->handle_event(e);
    }
    bool move(double x, double y, double dx = 1, double dy = 1) {
        input_event e{};
        e.kind = mouse_move;
        e.data.mouse_move.x = x;
        e.data.mouse_move.y = y;
        e.data.mouse_move.dx = dx;
        e.data.mouse_move.dy = dy;
        return send(e);
    }
    bool button(int number, uint8_t clicks, double x, double y, uint32_t modifiers = 0) {
        input_event e{};
        e.kind = mouse_button;
        e.data.mouse_button.x = x;
        e.data.mouse_button.y = y;
        e.data.mouse_button.factor = 1.0;
        e.data.mouse_button.button = number;
        e.data.mouse_button.clicks = clicks;
        e.data.mouse_button.modifiers = modifiers;
        return send(e);
    }
    // Sends a single event. With pressed left at 1 the key is not let go again; that takes a
    // second call with 0. No character event follows either, which typed() sends on its own.
    bool key_press(int32_t code, uint32_t modifiers, uint8_t pressed = 1) {
        input_event e{};
        e.kind = key;
        e.data.key.pressed = pressed;
        e.data.key.key = code;
        e.data.key.modifiers = modifiers;
        return send(e);
    }
    bool typed(uint32_t code_point) {
        input_event e{};
        e.kind = character;
        e.data.character.code_point = code_point;
        return send(e);
    }

    std::string title;
    window_impl* impl = nullptr;
    px_window_t* native = nullptr;
};

// Takes the first list by value and appends to it, so neither argument changes. Argument-dependent
// lookup does not find it for standard vectors, so code outside this namespace needs the using
// directive.
inline std::vector<std::string> operator+(std::vector<std::string> a, std::vector<std::string> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// xdotool's pointer move to a point in the window's content coordinates.
inline std::vector<std::string> pointer_to(made_window& w, double x, double y) {
    // xdotool moves the pointer in screen coordinates, so the origin is added, read afresh on each
    // call in case the window has moved. The sum is cut to a whole number: origin 100 and x 10.7
    // give 110.
    vec2 const origin = px_get_window_origin(w.native);
    return {"mousemove", std::to_string(static_cast<int>(origin.x + x)),
            std::to_string(static_cast<int>(origin.y + y))};
}

// Runs xdotool with the steps on the rig's display; empty when it exits
// with 0, else its output.
inline std::string xdotool_failure(test_support::display_rig* rig, std::vector<std::string> const& steps) {
    std::string output;
    // All steps go into one xdotool run, so a pointer move and a click can be chained in a single
    // list.
    std::vector<std::string> const argv = std::vector<std::string>{"xdotool"} + steps;
    // The fixed prefix keeps a failure from looking like success when xdotool prints nothing.
    return rig->run(argv, &output) == 0 ? std::string() : "xdotool failed: " + output;
}

// Windows of a factory on the rig's display, driven by xdotool; skipped
// where the rig or xdotool is missing.
struct xdotool_window_test : ::testing::Test {
    // Leaves the UI clock alone, so step_ms() affects windows here only if the test installs
    // stepped_clock itself.
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    }
    // xdotool with positions in the window's content coordinates.
    void xdotool(std::vector<std::string> const& steps) { ASSERT_EQ(xdotool_failure(rig, steps), ""); }
    std::vector<std::string> move_to(made_window& w, double x, double y) { return pointer_to(w, x, y); }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
};

}  // namespace window_tests
