/*
 * Records the callbacks a control receives as lines in a log that a whole tree can share, so the
 * order of events across controls reads as one list. Tests build trees with make_logging and
 * add_logging, set the public flags to steer the painting, and hang functions on a control to act
 * from inside its callbacks. Controls keep a plain pointer to the log, so it must outlive them;
 * building a tree already writes to it.
 */
#pragma once
// A control that writes what happens to it into a shared log as
// "<event> <name>", and draws one fill whose colour is its number, so
// tests can read call orders.

#include <functional>
#include <string>
#include <vector>

#include "render/render_context.h"
#include "ui/control/control.h"

struct event_log {
    std::vector<std::string> lines;
    void add(std::string const& event, std::string const& name) { lines.push_back(event + " " + name); }
};

class logging_control : public control {
public:
    logging_control(std::string name, event_log* log, uint32_t number = 0) : name(std::move(name)), log(log), number(number) {}

    void on_children_changed() override { log->add("children_changed", name); }
    void on_parent_changed() override { log->add("parent_changed", name); }
    void on_focus_gained() override { log->add("gained", name); }
    void on_focus_lost() override { log->add("lost", name); }
    void on_attributes_changed() override { log->add("attributes_changed", name); }
    void on_style_changed() override { log->add("style_changed", name); }
    void layout() override {
        log->add("layout", name);
        // Runs after the line is logged, so whatever the hook sets off is logged behind it.
        if (on_layout) on_layout();
    }
    void draw(px_render_context* context, rect clip) override {
        log->add("draw", name);
        // Fills the clip instead of the bounds, which lets a test read from the recorded fill what
        // clip was handed down.
        context->fill_rect(rect_style(number), clip);
    }
    void draw_overlay(px_render_context*, rect) override { log->add("overlay", name); }
    bool draws_outside_frame() override { return outside; }
    bool clips_content() override { return clips; }
    bool pre_handle_message(int type, void* message) override {
        log->add("pre", name);
        return control::pre_handle_message(type, message);
    }
    // Without a hook the message counts as not handled.
    bool handle_message(int, void*) override {
        log->add("handle", name);
        if (on_handle) return on_handle();
        return false;
    }

    std::string const name;
    event_log* const log;
    uint32_t const number;
    bool outside = false;
    bool clips = false;
    std::function<void()> on_layout;
    std::function<bool()> on_handle;
};

inline SP<logging_control> make_logging(std::string name, event_log* log, uint32_t number = 0) {
    return SP<logging_control>(new logging_control(std::move(name), log, number));
}

// Adds a child with the frame and z-order given.
inline logging_control* add_logging(control* parent, std::string name, event_log* log, rect frame, int z = 0,
                                    uint32_t number = 0) {
    SP<logging_control> child = make_logging(std::move(name), log, number);
    child->set_z_order(z);
    child->set_frame(frame);
    parent->add_child(child.get());
    // The pointer is borrowed: once the local SP goes, the parent keeps the child alive.
    return child.get();
}
