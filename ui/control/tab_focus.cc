#include "ui/control/tab_focus.h"

#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/bindings/binding_context.h"
#include "ui/control/control.h"

namespace {

// Hidden candidates tried before giving up.
constexpr int candidate_tries = 4;

bool shown_up_to_the_top(control const* c) {
    for (; c; c = c->parent()) {
        if (!c->visible()) return false;
    }
    return true;
}

bool shows_auto_complete(control* root) {
    context_query query{substring("auto_complete_visible"), context_equal, value::make_bool(true), false};
    for (control* c = root; c; c = c->focused_child()) {
        if (c->query_context(query)) return true;
    }
    return false;
}

}  // namespace

bool focus_next_control(control* root, bool forward, control** out) {
    if (!root) return false;
    std::vector<control*> focusable;
    root->collect_focusable(&focusable);
    int const count = static_cast<int>(focusable.size());
    if (count <= 1) return false;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (focusable[std::size_t(i)]->is_in_focus_chain()) {
            index = i;
            break;
        }
    }
    for (int tries = 0; tries < candidate_tries; ++tries) {
        if (index == -1) {
            index = 0;
        } else if (forward) {
            index = index + 1 == count ? 0 : index + 1;
        } else {
            index = index == 0 ? count - 1 : index - 1;
        }
        control* candidate = focusable[std::size_t(index)];
        if (!shown_up_to_the_top(candidate)) continue;
        candidate->focus(nullptr);
        if (out) *out = candidate;
        break;
    }
    return true;
}

bool handle_tab_key(control* root, input_event const& event, control** out) {
    if (event.kind != key || event.data.key.key != key_codes::tab) return false;
    uint32_t const keys = event.data.key.modifiers & key_modifier::keys;
    if (keys != 0 && keys != key_modifier::shift) return false;
    if (shows_auto_complete(root)) return false;
    if (!event.data.key.pressed) return true;
    return focus_next_control(root, keys == 0, out);
}
