#pragma once
// The messages the window sends into its control tree, by number, with the
// record each carries. Records belong to the sender; a handler that takes
// a message writes its answer into the record. Every positional record
// begins with the position, in the coordinates of the root it is routed
// from; routing never rewrites it.

#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"
#include "render/geometry.h"
#include "ui/drag/internal_drag_drop.h"

class control;
class px_input_client;
class theme;
struct px_drag_drop_data;

enum message_type : int {
    message_input = 0,
    message_context_query = 1,
    message_begin_composition = 2,
    message_commit_composition = 3,
    message_cancel_composition = 4,
    message_has_tool_tip = 5,
    message_create_tool_tip = 6,
    message_drop_data_type = 7,
    message_drag_enter = 8,
    message_drag_over = 9,
    message_drag_leave = 10,
    message_drop = 11,
    message_begin_internal_drag = 12,
    message_hover_enter = 13,
    message_hover_rest = 14,
    message_hover_leave = 15,
    message_run_command = 16,
    message_cursor = 17,
    message_input_client = 18,
    message_drop_target_query = 19,
};

// One condition of a key or mouse binding, asked of the controls: operator
// 0 equal, 1 not equal, 2 regex match, 3 not regex match, 4 regex contains,
// 5 not regex contains; match_all is handed on as the binding gives it.
struct context_query {
    substring key;
    int op = 0;
    value operand;
    bool match_all = false;
};

struct tool_tip_request {
    theme const* tool_tip_theme = nullptr;
};

struct internal_drag_request {
    int flags = 0;
};

struct has_tool_tip_message {
    double x = 0, y = 0;
    void const* tool_tip = nullptr;  // identifies the tip, so a change can be told
};

struct create_tool_tip_message {
    double x = 0, y = 0;
    tool_tip_request request;
    SP<control> created;
    // The area the tip is placed against, in the parent's coordinates of
    // the control asked; it may change it.
    rect anchor;
};

struct drop_data_type_message {
    double x = 0, y = 0;
    std::vector<substring> const* offered = nullptr;
    int flags = 0;
    substring chosen;
};

// Drag enter and drag over.
struct drag_message {
    double x = 0, y = 0;
    std::vector<substring> const* offered = nullptr;
    int operation = 0;
};

struct drop_message {
    double x = 0, y = 0;
    px_drag_drop_data const* data = nullptr;
    int operation = 0;
};

struct internal_drag_message {
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    internal_drag_request request;
    SP<ref_counted> source;
};

// Asks the controls under the point for a target of an internal drag; the
// grab offset is the pointer minus the dragged control's origin.
struct drop_target_message {
    double x = 0, y = 0;
    internal_drag_drop_data* payload = nullptr;
    double grab_x = 0, grab_y = 0;
    std::unique_ptr<internal_drag_drop_target> target;
};

struct hover_rest_message {
    double x = 0, y = 0;
};

struct cursor_message {
    double x = 0, y = 0;
    int cursor = 0;
};

struct command_message {
    substring name;
    value const* args = nullptr;
    value_map const* context = nullptr;
};

struct input_client_message {
    px_input_client* client = nullptr;
};
