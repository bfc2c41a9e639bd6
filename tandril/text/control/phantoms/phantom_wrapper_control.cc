/*
 * Attaches a phantom's control as a child, sizes it to the wrapper's box on each layout and
 * detaches it at the end if the wrapper is still its parent.
 */
#include "tandril/text/control/phantoms/phantom_wrapper_control.h"

#include <utility>

phantom_wrapper_control::phantom_wrapper_control(SP<control> content) : content_(std::move(content)) {
    if (content_) add_child(content_.get());
}

phantom_wrapper_control::~phantom_wrapper_control() {
    if (content_ && content_->parent() == this) remove_child(content_.get());
}

void phantom_wrapper_control::layout() {
    if (!content_) return;
    rect const box = frame();
    // The child's frame starts at 0, 0 because it is relative to the wrapper, not to the wrapper's
    // parent.
    content_->set_frame({0, 0, box.x1 - box.x0, box.y1 - box.y0});
}
