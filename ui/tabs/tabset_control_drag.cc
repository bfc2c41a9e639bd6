// The strip's side of tab drags: as the origin that hides the dragged tab,
// as a drop target that shows a placeholder where the tab would land, and
// as the source told how the drag ended.

#include <algorithm>

#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "ui/drag/drag_desktop.h"
#include "ui/drag/internal_drag_drop_operation.h"
#include "ui/tabs/drag_data_source.h"
#include "ui/tabs/tab_drop_index.h"
#include "ui/tabs/tabset_control.h"
#include "ui/tabs/tabset_drag_drop_data.h"
#include "ui/theme/interned_names.h"

namespace {

// Adapter that lets an internal drag drive a strip. It keeps no drag state of its own; the strong
// reference keeps the strip alive for as long as the target exists.
class tabset_drag_drop_target : public internal_drag_drop_target {
public:
    explicit tabset_drag_drop_target(tabset_control* strip) : strip(strip) {}
    void drag_over(internal_drag_drop_data*, double x, double y) override {
        // The pointer is stored first because update_drag_placeholder works from the stored
        // position.
        strip->set_drag_pointer({x, y});
        strip->update_drag_placeholder();
    }
    void drop(internal_drag_drop_data* payload, double, double) override { strip->drop(payload); }
    void drag_left(internal_drag_drop_source* source) override { strip->drag_left(source); }
    void tick(double seconds) override { strip->auto_scroll(seconds); }
    bool wants_ticks() override { return strip->auto_scroll_direction() != 0; }
    control* target_control() override { return strip.get(); }

private:
    SP<tabset_control> strip;
};

}  // namespace

// Puts a wrapper between the strip and its own source: row changes then go from own_source to the
// wrapper and from there to the strip. A hidden_row of -1 hides nothing, as for a strip that is
// only a drop target.
void tabset_control::install_drag_source(int hidden_row) {
    drag_source_ = SP<drag_data_source>(new drag_data_source(own_source, hidden_row));
    drag_source_->set_subscriber(this);
    own_source->set_subscriber(drag_source_.get());
    shown_source = drag_source_;
}

// Undoes install_drag_source and does nothing when no drag source is installed. It announces no
// row changes and leaves drag_index alone, so callers restore a hidden row themselves and can
// still read the drop slot afterwards.
void tabset_control::end_drag() {
    if (!drag_source_) return;
    own_source->set_subscriber(this);
    drag_source_->set_subscriber(nullptr);
    drag_source_ = nullptr;
    shown_source = own_source;
}

void tabset_control::renew_tab_states() {
    for (int i = 0; i < tab_count(); ++i) {
        control* t = tab(i);
        if (!t) continue;
        t->set_z_order(tab_z_order(i));
        t->set_attribute(attr_selected, shown_source && shown_source->is_selected(i), false);
    }
}

void tabset_control::begin_tab_drag(int row, vec2 pointer, vec2 grab) {
    if (drag_source_ || !shown_source || row < 0 || row >= tab_count()) return;
    grab_offset = grab;
    // Made before anything changes, so a source that refuses the drag leaves the strip as it was.
    std::unique_ptr<internal_drag_drop_data> payload = shown_source->create_tab_drag_data(row);
    if (!payload) return;
    // Holds the tab across rows_removed, since start_drag still needs the control.
    SP<control> const dragged = tab(row);
    install_drag_source(row);
    begin_changes();
    rows_removed(row, 1, false, value());
    // If the start fails, drag_cancelled runs inside this change group and puts the row back
    // before the group closes.
    start_drag(dragged.get(), std::move(payload), pointer.x, pointer.y);
    end_changes();
    // create_drop_target skips this step while a change group is open, so it is made up for here.
    // Without a placeholder it returns at once.
    update_drag_placeholder();
}

void tabset_control::start_drag(control* dragged, std::unique_ptr<internal_drag_drop_data> payload, double x,
                                double y) {
    // Without a desktop, window or tab there is nothing to drag with, and cancelling brings the
    // hidden row back.
    drag_desktop* desktop = process_drag_desktop();
    if (!desktop || !window() || !dragged) {
        drag_cancelled();
        return;
    }
    if (!desktop->not_on_wayland(window())) {
        // Made before the drag starts, so the platform owns it even when
        // the start fails, and its end tells the strip.
        auto* carried = new tabset_drag_drop_data(std::move(payload), this, dragged, grab_offset);
        // The platform owns the object from this call on, so carried is not touched afterwards,
        // whatever the result.
        if (desktop->start_platform_drag(window(), carried)) desktop->set_drag_image_visible(true);
        return;
    }
    // The operation keeps the strip until it has told it the outcome, even
    // when the strip leaves its window meanwhile.
    start_internal_drag(window(), desktop, dragged, factory, this, std::move(payload), {x, y}, grab_offset,
                        SP<tabset_control>(this));
}

// Returns null to refuse the payload, before any drag source is installed. The origin strip
// already has one and keeps it, and with it its hidden row. The platform path only tests the
// result and lets the target go.
std::unique_ptr<internal_drag_drop_target> tabset_control::create_drop_target(internal_drag_drop_data* payload,
                                                                              vec2 pointer, vec2 grab) {
    if (!own_source) return nullptr;
    drag_pointer = pointer;
    grab_offset = grab;
    SP<control> const preview = own_source->create_drag_preview(payload);
    if (!preview) return nullptr;
    if (!drag_source_) install_drag_source(-1);
    // drag_index and the placeholder row must agree, because update_drag_placeholder measures the
    // slot at drag_index. Slot 0 is only a start until the pointer decides.
    drag_index = 0;
    drag_source_->set_placeholder_control(preview);
    drag_source_->set_placeholder(0);
    if (change_depth == 0) update_drag_placeholder();
    return std::make_unique<tabset_drag_drop_target>(this);
}

void tabset_control::update_drag_placeholder() {
    if (!drag_source_ || drag_source_->placeholder_row() < 0) return;
    rect const in_window = rect_in_window();
    // Left edge of the dragged tab in strip coordinates: pointer 300, strip at 100 and grab offset
    // 20 give 180.
    double const left = drag_pointer.x - in_window.x0 - grab_offset.x;
    bool shown = false;
    rect const slot = tab_rect(drag_index, &shown);
    double const width = slot.x1 - slot.x0;
    int const index = drop_index(left, width, drag_source_->row_count());
    begin_changes();
    drag_source_->set_placeholder(index);
    drag_index = index;
    end_changes();
    // Read after the group has closed, as the placeholder may now be in another row. Its frame
    // then follows the pointer instead of resting in the slot.
    control* placeholder = tab(index);
    if (!placeholder) return;
    rect const f = placeholder->frame();
    double const w = f.x1 - f.x0;
    rect const m = content_margin();
    double const strip_width = frame().x1 - frame().x0;
    // In a strip 500 wide with margins of 10, a tab of 120 stays between 10 and 370. The outer max
    // lets the left margin win when the tab is wider than the room.
    double const x = std::max(m.x0, std::min(left, strip_width - m.x1 - w));
    placeholder->set_frame({x, f.y0, x + w, f.y1});
}

int tabset_control::drop_index(double left, double width, int n) {
    std::vector<rect> rects;
    for (int i = 0; i < n; ++i) {
        bool shown = false;
        rects.push_back(tab_rect(i, &shown));
    }
    // An empty visible_rect falls back to the whole bounds.
    rect const visible = visible_rect.x1 > visible_rect.x0 ? visible_rect : bounds();
    return tab_drop_index(rects, drag_index, left, width, visible.x0, visible.x1);
}

// Answers -1, 1 or 0 for left, right or no scrolling. Scrolling starts once the pointer is within
// half a tab of a visible edge: with 0 to 400 visible and a tab of 100, at 50 and below or 350 and
// above. The left edge is tested first, so it wins where both apply.
int tabset_control::auto_scroll_direction() {
    if (!drag_source_ || drag_source_->placeholder_row() < 0 || !scroller_) return 0;
    bool shown = false;
    rect const slot = tab_rect(drag_index, &shown);
    double const w = slot.x1 - slot.x0;
    double const px = drag_pointer.x - rect_in_window().x0;
    if (px - w / 2 <= visible_rect.x0) return -1;
    if (px + w / 2 >= visible_rect.x1) return 1;
    return 0;
}

void tabset_control::auto_scroll(double seconds) {
    int const direction = auto_scroll_direction();
    if (direction == 0) return;
    // Scaling by the elapsed seconds keeps the speed independent of the tick rate.
    scroller_->scroll_by({direction * to_device_pixels(400) * seconds, 0}, false, true);
    // The tabs moved under a still pointer, so the slot is worked out again. A pointer of exactly
    // 0, 0 counts as unset, the state drop leaves behind.
    if (drag_pointer.x != 0 || drag_pointer.y != 0) update_drag_placeholder();
}

void tabset_control::drag_left(internal_drag_drop_source* source) {
    if (!drag_source_) return;
    begin_changes();
    drag_source_->set_placeholder(-1);
    // -1 also tells drag_accepted that the tab was not dropped in this strip.
    drag_index = -1;
    end_changes();
    // The origin keeps its drag source, so that its tab stays hidden.
    if (source != this) end_drag();
}

void tabset_control::drop(internal_drag_drop_data* payload) {
    // Ended first, so that changes made by drop_tab reach the strip straight from own_source.
    end_drag();
    dropping = true;
    own_source->drop_tab(drag_index, payload);
    drag_index = -1;
    dropping = false;
    drag_pointer = {0, 0};
    renew_tab_states();
    begin_changes();
    layout_pending = true;
    animate_changes = true;
    widths_dirty = true;
    end_changes();
}

void tabset_control::drag_accepted() {
    if (!drag_source_) return;
    // Read before end_drag, which releases the drag source. When drag_index is still set, the drop
    // is in this strip and drop ends the drag later.
    int const hidden = drag_source_->hidden_row();
    // The drop happened in another strip.
    if (drag_index == -1) end_drag();
    dropping = true;
    suppress_reveal = true;
    if (hidden >= 0) own_source->tab_drag_row_moved(hidden);
    dropping = false;
    suppress_reveal = false;
    renew_tab_states();
}

// Reverses begin_tab_drag by announcing the hidden row as inserted again. A repeated call finds no
// drag source and returns; a strip that hid no row only loses its placeholder.
void tabset_control::drag_cancelled() {
    if (!drag_source_) return;
    int const hidden = drag_source_->hidden_row();
    end_drag();
    drag_index = -1;
    if (hidden < 0) return;
    begin_changes();
    rows_inserted(hidden, 1, false, value());
    end_changes();
}

void tabset_control::dropped_outside(internal_drag_drop_data* payload, double x, double y) {
    if (!handler_) {
        drag_cancelled();
        return;
    }
    // The origin gives up the row before the handler receives the payload.
    drag_accepted();
    handler_->dropped_outside(payload, x, y);
}
