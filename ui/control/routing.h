#pragma once
// Sending a message into a tree: by position, where every control under
// the point may take it (the front-most subtree first in the handling
// pass), or along the focus chain from the focused leaf up. Each answers
// the control that took the message, or null. The point stays in the
// root's coordinates inside the message.

#include <vector>

#include "core/ref_counted.h"

class control;

// The root may be null. Controls that handlers detach meanwhile are
// skipped, and kept alive until the routing ends.
control* route_pointer_message(int type, void* message, control* root, double x, double y);
control* pre_handle_on_focus_chain(int type, void* message, control* root);
control* handle_on_focus_chain(int type, void* message, control* root);
// The pre-handling walk, then the handling walk when nobody took it.
control* send_to_focus_chain(int type, void* message, control* root);

// One control per level under the point, the root first; only interactive
// ones when asked. The root may be null.
void collect_hover_chain(control* root, std::vector<SP<control>>* out, bool interactive_only, double x, double y);
// The front-most visible child whose frame (half-open) and own test take
// the point; null when none.
control* child_at_point(control* parent, double x, double y);
