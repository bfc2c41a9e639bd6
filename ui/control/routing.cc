#include "ui/control/routing.h"

#include "ui/control/control.h"

namespace {

bool skipped(control* c, control* root) { return c != root && !c->parent(); }

control* walk_focus_chain(int type, void* message, control* root, bool pre) {
    if (!root) return nullptr;
    std::vector<SP<control>> chain;
    root->collect_focus_chain(&chain);
    for (std::size_t i = chain.size(); i-- > 0;) {
        control* c = chain[i].get();
        if (pre ? c->pre_handle_message(type, message) : c->handle_message(type, message)) return c;
    }
    return nullptr;
}

}  // namespace

control* route_pointer_message(int type, void* message, control* root, double x, double y) {
    std::vector<SP<control>> hits;
    if (root) {
        root->layout_if_needed();
        root->hit_test(&hits, x, y);
    }
    for (SP<control> const& c : hits) {
        if (skipped(c.get(), root)) continue;
        if (c->pre_handle_message(type, message)) return c.get();
    }
    for (std::size_t i = hits.size(); i-- > 0;) {
        control* c = hits[i].get();
        if (skipped(c, root)) continue;
        if (c->handle_message(type, message)) return c;
    }
    return nullptr;
}

control* pre_handle_on_focus_chain(int type, void* message, control* root) {
    return walk_focus_chain(type, message, root, true);
}

control* handle_on_focus_chain(int type, void* message, control* root) {
    return walk_focus_chain(type, message, root, false);
}

control* send_to_focus_chain(int type, void* message, control* root) {
    if (control* taken = pre_handle_on_focus_chain(type, message, root)) return taken;
    return handle_on_focus_chain(type, message, root);
}

control* child_at_point(control* parent, double x, double y) {
    for (control* c = parent->first_child(); c; c = c->next_sibling()) {
        rect const f = c->frame();
        if (!c->visible() || x < f.x0 || y < f.y0 || x >= f.x1 || y >= f.y1) continue;
        if (c->contains_point(x - f.x0, y - f.y0)) return c;
    }
    return nullptr;
}

void collect_hover_chain(control* root, std::vector<SP<control>>* out, bool interactive_only, double x, double y) {
    if (!root) return;
    root->layout_if_needed();
    for (control* c = root; c;) {
        if (!interactive_only || c->is_interactive()) out->emplace_back(c);
        control* const child = child_at_point(c, x, y);
        if (!child) break;
        x -= child->frame().x0;
        y -= child->frame().y0;
        c = child;
    }
}
