/*
 * Shows one filter list inside a themed frame and sees that the waiting caller hears a result.
 * prepare() swaps in a new list and completion, show() focuses its input, and a choice, lost
 * focus, hide(), another prepare() or destruction ends the wait. Each of these paths moves the
 * completion out of done_ before calling it, so done_ also tells whether an answer is still owed.
 * The content width is measured when the list or the theme changes, and size_constraints() reuses
 * it.
 */
#include "app/quick_panel/quick_panel_overlay.h"

#include <cmath>

#include "app/quick_panel/overlay_input.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/control/themed_container_control.h"
#include "ui/filter/measure_rows_width.h"

namespace {

input_event no_event() {
    input_event none;
    none.kind = no_input_event;
    return none;
}

}  // namespace

quick_panel_overlay::quick_panel_overlay() : frame_(new themed_container_control) {
    frame_->set_theme_class("overlay_control");
    add_child(frame_.get());
    make_input = [](TextServices* services) { return make_overlay_input(*services); };
}

quick_panel_overlay::~quick_panel_overlay() {
    // The window going: the caller still hears once.
    if (completion done = std::move(done_)) done(-1, list_ ? list_->last_event() : no_event());
    drop_list();
}

void quick_panel_overlay::prepare(std::unique_ptr<filter_window::handler> h, SP<filter_source> source,
                                  filter_state* state, TextServices* services, int selected_index, int flags,
                                  completion done, std::string const& placeholder, char const* frame_class) {
    // A panel replaced before its choice ends with none.
    if (completion pending = std::move(done_)) pending(-1, list_ ? list_->last_event() : no_event());
    drop_list();
    own_state_ = filter_state();
    flags_ = flags;
    bool const small = source->single_label_rows();
    // The overlay's flag bits and the list's are separate sets, so they are translated here; the
    // other two are read from flags_ later.
    int const list_flags = ((flags & restore_filter_text) ? filter_window::restore_filter_text : 0) |
                           (small ? filter_window::small_rows : 0);
    list_ = SP<filter_window>(new filter_window(
        std::move(h), state ? state : &own_state_, std::move(source), make_input(services), list_flags,
        [this](filter_window*, int entry, input_event const& event) { finish(entry, event); }, placeholder));
    list_->text_changed = [this] { set_needs_layout(); };
    done_ = std::move(done);
    frame_->set_theme_class(frame_class ? frame_class : "overlay_control");
    measure_content();
    frame_->add_child(list_.get());
    list_->focus_input();
    if (selected_index >= 0 && !(flags & restore_filter_text)) {
        // selected_index counts the source's entries, while the list selects by row; an entry
        // without a row leaves the selection alone.
        int const row = list_->source()->row_of_entry(selected_index);
        if (row >= 0) list_->select_row(row);
    }
}

void quick_panel_overlay::measure_content() {
    if (!list_) return;
    content_width_ = measure_rows_width(*list_->source(), current_theme(), (flags_ & monospace) != 0,
                                        substring(list_->row_class_name()), substring("quick_panel_label"));
}

void quick_panel_overlay::drop_list() {
    if (!list_) return;
    // The local reference keeps the list alive through remove_child, and list_ is already null by
    // then, so code reached from the removal sees an overlay without a list.
    SP<filter_window> dropped = std::move(list_);
    list_ = nullptr;
    if (dropped->parent()) dropped->parent()->remove_child(dropped.get());
}

void quick_panel_overlay::finish(int entry, input_event const& event) {
    // The completion or hide_overlay() may drop the last outside reference to this overlay; this
    // one holds it until the function returns.
    SP<quick_panel_overlay> keep(this);
    if (completion done = std::move(done_)) {
        // Cleared before the call, so a hide() or focus loss set off by the completion or by
        // hide_overlay() finds nothing owed and sends no -1 after a chosen entry.
        done_ = nullptr;
        done(entry, event);
    }
    if (host) host->hide_overlay();
}

void quick_panel_overlay::show(sheet*, value const&) {
    if (list_) list_->focus_input();
    set_needs_layout();
}

void quick_panel_overlay::hide() {
    if (completion done = std::move(done_)) {
        done_ = nullptr;
        done(-1, list_ ? list_->last_event() : no_event());
    }
    drop_list();
}

bool quick_panel_overlay::pre_handle_input(input_event const& event) {
    return event.kind == input_event_kind::key && host && host->on_key(event);
}

void quick_panel_overlay::on_focus_lost() {
    // An empty done_ means the answer is already out, so focus moving away while the panel closes
    // does not finish it twice.
    if ((flags_ & keep_open_on_focus_loss) || !host || !done_) return;
    if (!window()) return;
    finish(-1, list_ ? list_->last_event() : no_event());
}

void quick_panel_overlay::on_theme_changed() {
    overlay_control::on_theme_changed();
    measure_content();
    set_needs_layout();
}

size_constraints_answer quick_panel_overlay::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer = frame_->size_constraints(available_width, available_height);
    if (!list_) return answer;
    rect const insets = frame_->content_margin();
    answer.preferred.x = panel_width(available_width, content_width_, insets.x0 + insets.x1,
                                     list_->row_horizontal_padding(), 0);
    // The height that is not rows: with an input part of at least 30 and insets of 4 above and
    // below, header is 38.
    double const header = list_->input_part_min_height() + insets.y0 + insets.y1;
    answer.preferred.y = panel_height(list_->source()->single_label_rows(), available_height, answer.minimum.y,
                                      answer.preferred.y, header, list_->row_height());
    return answer;
}

void quick_panel_overlay::layout() { frame_->set_frame(bounds()); }

void quick_panel_overlay::child_size_changed(control*) {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}
