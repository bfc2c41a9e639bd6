// The text control's phantom wrappers: one child per phantom with a box in
// the visible area, keyed by the phantom's id, so that scrolling keeps the
// controls of the phantoms that stay in view.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "render/geometry_ops.h"
#include "tandril/text/control/phantoms/phantom_wrapper_control.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/phantom_object.h"

// Reconciles the control's phantom children with what the view currently lays out, and lends out
// the areas they cover opaquely. Each update builds a fresh map: a wrapper whose phantom is still
// visible is moved over with a new frame, a missing one is created, and one left behind is removed
// as a child. The map holds a reference to each wrapper, so it has to be replaced only after the
// leftovers are detached.
void tandril_text_control::update_phantoms() {
    std::vector<visible_layout_item> items;
    view->visible_layout_items(&items);
    if (items.empty() && wrappers.empty()) return;
    vec2 const origin = layout_origin();
    bool const wraps = view->style.word_wrap;
    double const width = frame().x1 - frame().x0;
    std::map<int64_t, SP<phantom_wrapper_control>> kept;
    for (visible_layout_item const& item : items) {
        PhantomObject* const phantom = item.object;
        // The first item met for an id sets the box; a later item with the same id is passed over.
        if (!phantom || kept.count(phantom->id)) continue;
        rect box{origin.x + item.position.x, origin.y + item.position.y, 0, origin.y + item.position.y + item.height};
        // A wrapping view gives the phantom its layout width. Otherwise the box reaches the
        // frame's right edge: with a frame 800 wide, a left edge at 50 gives 50 to 800, and one at
        // 900 gives an empty box at 900, never a negative width.
        if (wraps)
            box.x1 = box.x0 + view->effective_layout_width();
        else
            box.x1 = std::max(box.x0, width);
        auto const found = wrappers.find(phantom->id);
        if (found != wrappers.end()) {
            found->second->set_frame(box);
            kept.emplace(phantom->id, found->second);
            continue;
        }
        SP<control> shown = phantom->create_control();
        // Nothing is stored for a phantom without a control, so the next update asks it again.
        if (!shown) continue;
        SP<phantom_wrapper_control> wrapper(new phantom_wrapper_control(std::move(shown)));
        wrapper->set_z_order(1);
        wrapper->set_frame(box);
        add_child(wrapper.get());
        kept.emplace(phantom->id, std::move(wrapper));
    }
    // Compares the old map with the new one, so it must run before the move below overwrites the
    // old map.
    for (auto const& [id, wrapper] : wrappers)
        if (!kept.count(id)) remove_child(wrapper.get());
    wrappers = std::move(kept);
}

void tandril_text_control::remove_phantom_wrappers() {
    for (auto const& [id, wrapper] : wrappers) remove_child(wrapper.get());
    wrappers.clear();
}

// Appends to the list without clearing it. Only wrappers whose content is itself a text control
// can contribute, and both wrapper and content must be visible.
void tandril_text_control::opaque_phantom_boxes(std::vector<rect>* out) const {
    for (auto const& [id, wrapper] : wrappers) {
        auto* const shown = dynamic_cast<tandril_text_control*>(wrapper->content());
        rect box;
        if (!wrapper->visible() || !shown || !shown->visible() || !shown->fills_opaquely(&box)) continue;
        // Each child draws clipped to its frame.
        rect const outer = wrapper->frame();
        rect const inner = shown->frame();
        // The content's frame is relative to the wrapper and the filled box to the content, so the
        // offsets add up: 100 for the wrapper, 10 for the content and 5 for the box put the left
        // edge at 115.
        vec2 const at{outer.x0 + inner.x0, outer.y0 + inner.y0};
        rect const frame{at.x, at.y, outer.x0 + inner.x1, outer.y0 + inner.y1};
        rect const filled{at.x + box.x0, at.y + box.y0, at.x + box.x1, at.y + box.y1};
        out->push_back(intersect(intersect(filled, frame), outer));
    }
}
