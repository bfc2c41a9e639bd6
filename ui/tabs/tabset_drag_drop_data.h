#pragma once
// The platform payload of a tab drag, where the platform's own drag and
// drop carries tabs between windows: the internal payload offered under
// types private to this process ("<pid>_tabset/<type>"), so that drops of
// other processes are refused by their names. At most one lives at a time
// (the current tabset drag); when the platform ends the drag while no
// strip took the payload, the origin strip hears that it was dropped
// outside (after the drag was over a strip) or cancelled.

#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "platform/interfaces/drag_drop_data.h"
#include "ui/drag/internal_drag_drop.h"

class control;
class tabset_control;

class tabset_drag_drop_data : public px_drag_drop_data {
public:
    tabset_drag_drop_data(std::unique_ptr<internal_drag_drop_data> payload, tabset_control* origin, control* tab,
                          vec2 grab_offset);
    ~tabset_drag_drop_data() override;

    vec2 hot_spot() const override { return grab_offset_; }
    vec2 image_size() const override;
    void draw_image(px_render_context* context, double x, double y, double width, double height) const override;
    std::vector<substring> targets() const override;
    int actions() const override { return px_drag_move; }
    bool get_text(substring, std::string*) const override { return false; }
    // The payload object of an own type, by the type's part after the "/".
    bool get_data(substring type, uint64_t* value) const override;
    void delete_data(substring) override {}

    // Null once a strip took it.
    internal_drag_drop_data* payload() const { return payload_.get(); }
    std::unique_ptr<internal_drag_drop_data> take_payload() { return std::move(payload_); }
    tabset_control* origin() const { return origin_.get(); }
    vec2 grab_offset() const { return grab_offset_; }
    void mark_over_strip() { been_over_strip = true; }

private:
    std::unique_ptr<internal_drag_drop_data> payload_;
    SP<tabset_control> origin_;
    SP<control> tab_;
    std::vector<std::string> types;
    vec2 grab_offset_;
    bool been_over_strip = false;
};

// The one that lives, or null.
tabset_drag_drop_data* current_tabset_drag();

// "<pid>_tabset", the part before the "/" of this process's tab types.
std::string const& tabset_type_prefix();
// Whether the type's part before its first "/" is the prefix; the rest
// after the "/" goes to `rest`.
bool is_own_tabset_type(substring type, substring* rest);
