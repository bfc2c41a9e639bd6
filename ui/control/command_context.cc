/*
 * Collects the context along a route of controls. Each control writes into the same map in turn,
 * so a later one can replace what an earlier one added.
 */
#include "ui/control/command_context.h"

#include <vector>

#include "ui/control/control.h"

value_map command_context(control* c) {
    value_map context;
    if (!c) return context;
    control* root = c;
    while (root->parent()) root = root->parent();
    // Holds references, so the controls outlive the calls below.
    std::vector<SP<control>> chain;
    root->collect_focus_chain(&chain);
    for (SP<control> const& c : chain) c->add_command_context(&context);
    return context;
}

value_map command_context_at_point(control* c, double x, double y) {
    value_map context;
    if (!c) return context;
    while (c->parent()) c = c->parent();
    std::vector<SP<control>> hits;
    // Hit testing reads frames, so a pending layout is done first.
    c->layout_if_needed();
    c->hit_test(&hits, x, y);
    for (SP<control> const& hit : hits) hit->add_command_context(&context);
    return context;
}
