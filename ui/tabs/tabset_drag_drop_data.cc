/*
 * Wraps an internal drag payload for the platform's drag and tells the origin strip how an untaken
 * payload ended. The constructor publishes the object as the current drag, through which the
 * strips' drop slots reach the payload directly. The destructor withdraws it again.
 */
#include "ui/tabs/tabset_drag_drop_data.h"

#include <unistd.h>

#include "ui/control/draw_control.h"
#include "ui/tabs/tabset_control.h"

namespace {

tabset_drag_drop_data* current = nullptr;

}  // namespace

tabset_drag_drop_data* current_tabset_drag() { return current; }

std::string const& tabset_type_prefix() {
    static std::string const prefix = std::to_string(getpid()) + "_tabset";
    return prefix;
}

// In process 1234, "1234_tabset/item" matches and leaves "item" in rest. On false, rest is
// untouched.
bool is_own_tabset_type(substring type, substring* rest) {
    char const* slash = type.find('/');
    if (!slash || substring(type.begin, slash) != substring(tabset_type_prefix())) return false;
    *rest = substring(slash + 1, type.end);
    return true;
}

tabset_drag_drop_data::tabset_drag_drop_data(std::unique_ptr<internal_drag_drop_data> payload,
                                             tabset_control* origin, control* tab, vec2 grab_offset)
    : payload_(std::move(payload)), origin_(origin), tab_(tab), grab_offset_(grab_offset) {
    for (std::string const& type : payload_->types()) types.push_back(tabset_type_prefix() + "/" + type);
    current = this;
}

tabset_drag_drop_data::~tabset_drag_drop_data() {
    // take_payload leaves this null, so a drop that a strip took reports nothing here.
    if (payload_) {
        if (been_over_strip)
            origin_->dropped_outside(payload_.get(), 0, 0);
        else
            origin_->drag_cancelled();
    }
    payload_.reset();
    // A newer drag may have replaced the pointer, which then must stay.
    if (current == this) current = nullptr;
    tab_ = nullptr;
}

vec2 tabset_drag_drop_data::image_size() const {
    rect const frame = tab_->frame();
    return {frame.x1 - frame.x0, frame.y1 - frame.y0};
}

void tabset_drag_drop_data::draw_image(px_render_context* context, double x, double y, double width,
                                       double height) const {
    rect const area{x, y, x + width, y + height};
    draw_control(context, tab_.get(), &area, 1, tab_->bounds(), {x, y});
}

std::vector<substring> tabset_drag_drop_data::targets() const {
    // These views point into types and are valid only while this object lives.
    return std::vector<substring>(types.begin(), types.end());
}

bool tabset_drag_drop_data::get_data(substring type, uint64_t* value) const {
    substring rest;
    void* object = nullptr;
    // The value handed out is a raw pointer, meaningful only in this process, hence the check of
    // the type's prefix first.
    if (!payload_ || !is_own_tabset_type(type, &rest) || !payload_->get(rest, &object)) return false;
    *value = reinterpret_cast<uintptr_t>(object);
    return true;
}
