#pragma once
// Copy or move for a drop: move unless Control is held, copy when the
// target allows it, else whatever is left.

// `accepted` holds px_drag_copy and px_drag_move bits; 0 for neither.
int choose_drag_action(int accepted, bool control_held);
