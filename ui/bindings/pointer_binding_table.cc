#include "ui/bindings/pointer_binding_table.h"

pointer_binding const* pointer_binding_table::find(int32_t button, int count, uint32_t modifiers,
                                                   context_check* check, void* user_data, double x,
                                                   double y) const {
    // A held button's own bit is not part of its binding's modifiers.
    uint32_t const own_bit = button >= 1 && button <= 32 ? 1u << (button - 1) : 0;
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (it->button != button) continue;
        if (it->count > 0 && it->count != count) continue;
        if ((it->modifiers & ~own_bit) != (modifiers & ~own_bit)) continue;
        bool holds = true;
        if (check && *check) {
            for (binding_context const& context : it->contexts) {
                if (!(*check)(context, user_data, x, y)) {
                    holds = false;
                    break;
                }
            }
        }
        if (holds) return &*it;
    }
    return nullptr;
}
