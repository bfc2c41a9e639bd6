/*
 * Tests move before copy, so both bits give move, or copy with Control held; move alone stays move
 * with Control.
 */
#include "platform/drag_drop/drag_action.h"

#include "platform/interfaces/drag_drop_data.h"

int choose_drag_action(int accepted, bool control_held) {
    if ((accepted & px_drag_move) && !control_held) return px_drag_move;
    if (accepted & px_drag_copy) return px_drag_copy;
    if (accepted & px_drag_move) return px_drag_move;
    return 0;
}
