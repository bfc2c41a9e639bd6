#pragma once
// The receiving side of messages: one virtual operation per message type.
// `handle_message` dispatches a numbered message to them; a true answer
// means the message was taken and routing ends.

#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"
#include "ui/control/messages.h"

class command;
struct input_event;

class message_handler {
public:
    virtual bool pre_handle_message(int type, void* message);
    virtual bool handle_message(int type, void* message);
    virtual bool pre_handle_input(input_event const&) { return false; }
    virtual bool on_input(input_event const&) { return false; }
    virtual bool query_context(context_query const&) { return false; }
    virtual bool begin_composition() { return false; }
    virtual bool commit_composition() { return false; }
    virtual bool cancel_composition() { return false; }
    virtual void const* has_tool_tip(double, double) { return nullptr; }
    virtual SP<control> create_tool_tip(tool_tip_request const&, double, double);
    virtual substring drop_data_type(std::vector<substring> const&, int, double, double) { return {}; }
    virtual int on_drag_enter(std::vector<substring> const&, int, double, double) { return 0; }
    virtual int on_drag_over(std::vector<substring> const&, int, double, double) { return 0; }
    virtual void on_drag_leave() {}
    virtual int on_drop(px_drag_drop_data const*, double, double) { return 0; }
    virtual SP<ref_counted> create_drag_source(internal_drag_request const&, double, double, double, double) {
        return nullptr;
    }
    // A target for this drag at the point (window coordinates), or null.
    virtual std::unique_ptr<internal_drag_drop_target> create_drop_target(internal_drag_drop_data*, vec2, vec2) {
        return nullptr;
    }
    virtual bool on_hover_enter() { return false; }
    virtual bool on_hover_rest(double, double) { return false; }
    virtual bool on_hover_leave() { return false; }
    // Runs the command found under the name when it is enabled.
    virtual bool run_command(substring name, value const& args, value_map const* context);
    virtual bool cursor(int* out, double, double) {
        (void)out;
        return false;
    }
    virtual command* find_command(substring) { return nullptr; }
    virtual px_input_client* input_client() { return nullptr; }
    virtual ~message_handler() = default;
};
