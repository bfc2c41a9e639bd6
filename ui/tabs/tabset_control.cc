/*
 * Keeps one tab control per model row and puts each where `layout_` says. The model's reports only
 * edit `entries` and raise pending flags; the end of the outermost batch builds the missing tabs,
 * measures them, hands the widths to `layout_` and moves the tabs, sliding them if a report asked
 * for animation. Outside a batch, `layout()` and changes of the visible range place tabs at once.
 * `widths_dirty` says that the measured widths are stale, and several readers of slots measure
 * again when they find it set. A reveal that can't run yet waits in `pending_reveal` until a later
 * `layout()`.
 */
#include "ui/tabs/tabset_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/interfaces/input_event.h"
#include "core/dcheck.h"
#include "render/interface_settings.h"
#include "render/ui_scale.h"
#include "ui/control/position_animation.h"
#include "ui/control/removal_animation.h"
#include "ui/control/size_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/tabs/check_tabset.h"
#include "ui/tabs/drag_data_source.h"
#include "ui/tabs/tab_control.h"
#include "ui/theme/interned_names.h"

theme_class tabset_control_class;

namespace {

// Differences below this count as none, so rounding in coordinates causes no new frames or
// animations.
constexpr double tiny = 1e-10;
// These count from `change_time`: tabs slide to their new places from 0 to 0.2, a new tab waits
// below the strip until 0.2 and has risen at 0.35, and a removed one has dropped out at 0.15. The
// rise thus begins when the slides have made room.
constexpr double slide_seconds = 0.2;
constexpr double rise_seconds = 0.35;
constexpr double leave_seconds = 0.15;
// No tab is wider than this; larger wanted widths are no real measure.
constexpr double widest_tab = 1 << 20;

// The defaults are logical pixels and the setters convert them, while the getters return device
// pixels. The constructor repeats 180, 48, 35 and 17 for its starting state, so both places must
// change together.
void declare_tabset_control() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("tab_width", &tabset_control::tab_width, &tabset_control::set_tab_width, 180.0,
                      &tabset_control_class);
    add_property_impl("tab_min_width", &tabset_control::tab_min_width, &tabset_control::set_tab_min_width, 48.0,
                      &tabset_control_class);
    add_property_impl("tab_height", &tabset_control::tab_height, &tabset_control::set_tab_height, 35.0,
                      &tabset_control_class);
    add_property_impl("tab_overlap", &tabset_control::tab_overlap, &tabset_control::set_tab_overlap, 17.0,
                      &tabset_control_class);
    add_property_impl("mouse_wheel_switch", &tabset_control::mouse_wheel_switch,
                      &tabset_control::set_mouse_wheel_switch, false, &tabset_control_class);
    tabset_control_class.finalise();
}

theme_class_registration tabset_control_registration(&tabset_control_class, "tabset_control", &themed_control_class,
                                                     &declare_tabset_control);

// A preferred width that is infinite or not a number falls back to the minimum. The clamp comes
// before the cast because converting a double outside int's range is undefined. With a minimum of
// 48, 120.7 gives 120 and 30 gives 48.
int wanted_width(double preferred, double minimum) {
    double w = std::isfinite(preferred) ? std::max(minimum, preferred) : minimum;
    return static_cast<int>(std::clamp(w, 0.0, widest_tab));
}

// Where a running position or size animation of that kind will leave
// the control; the fallback without one.
double last_keyframe(control* c, uint16_t kind, double fallback) {
    // The cast of a null pointer is null, so a control with no such animation takes the fallback
    // too.
    auto* a = dynamic_cast<frame_axis_animation*>(c->find_animation(kind));
    return a && !a->keyframes().empty() ? a->keyframes().back().value : fallback;
}

// Null also for a tab of another class, which an override of `create_tab` may return; callers have
// to test the result.
tab_control* as_tab(control* c) { return dynamic_cast<tab_control*>(c); }

}  // namespace

// Rows inserted from here are built while the object is still a plain `tabset_control`, so a
// derived class's `create_tab` and `tab_created` are not reached. A class that overrides them has
// to defer the initial rows and insert them after construction.
tabset_control::tabset_control(window_factory* factory, SP<tabset_data_source> source, bool defer_initial_rows)
    : factory(factory), shown_source(source), own_source(source), shadow_(new themed_control),
      tab_width_(to_device_pixels(180)), tab_min_width_(to_device_pixels(48)), tab_height_(to_device_pixels(35)) {
    layout_.set_overlap(to_device_pixels(17));
    layout_.set_max_width(tab_width_);
    layout_.set_min_width(tab_min_width_);
    if (shown_source) {
        shown_source->set_subscriber(this);
        if (!defer_initial_rows) rows_inserted(0, shown_source->row_count(), false, value());
    }
    // Lower z-orders lie above: at INT32_MIN + 1 the shadow covers selected tabs at `-row`, and
    // the front tab at INT32_MIN covers the shadow.
    shadow_->set_z_order(tabset_shadow_z_order);
    shadow_->set_theme_class("tabset_control_shadow");
    add_child(shadow_.get());
}

// The sources are shared and may outlive the strip, so each must drop its pointer to it. During a
// drag the shown source can differ from the strip's own, and then both are told.
tabset_control::~tabset_control() {
    if (drag_source_) drag_source_->set_subscriber(nullptr);
    if (shown_source) shown_source->set_subscriber(nullptr);
    if (own_source && own_source != shown_source) own_source->set_subscriber(nullptr);
}

bool tabset_control::animating() const { return animations_allowed && ui_settings().animation_enabled; }

// --- theme properties

void tabset_control::tell_parent() {
    if (parent()) parent()->child_size_changed(this);
}

// The width is only the layout's maximum and plays no part in measuring a tab, so `widths_dirty`
// stays as it is.
void tabset_control::set_tab_width(double logical) {
    double const device = to_device_pixels(logical);
    if (device == tab_width_) return;
    tab_width_ = device;
    layout_.set_max_width(device);
    set_needs_layout();
    tell_parent();
}

void tabset_control::set_tab_min_width(double logical) {
    double const device = to_device_pixels(logical);
    if (device == tab_min_width_) return;
    tab_min_width_ = device;
    layout_.set_min_width(device);
    // The minimum is already part of each wanted width, so the tabs have to be measured again,
    // unlike after a new maximum.
    widths_dirty = true;
    set_needs_layout();
    tell_parent();
}

void tabset_control::set_tab_height(double logical) {
    double const device = to_device_pixels(logical);
    if (device == tab_height_) return;
    tab_height_ = device;
    // Existing tabs get the new height at once, since `apply_layout` compares only x and width and
    // keeps the y values. Tabs made later read `tab_height_` in `make_tab`.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].tab) continue;
        bool shown = false;
        entries[i].tab->set_frame(tab_rect(static_cast<int>(i), &shown));
    }
    tell_parent();
}

void tabset_control::set_tab_overlap(double logical) {
    double const device = to_device_pixels(logical);
    if (device == layout_.overlap()) return;
    layout_.set_overlap(device);
    set_needs_layout();
    tell_parent();
}

void tabset_control::set_tint_color(packed_color c) {
    themed_control::set_tint_color(c);
    shadow_->set_tint_color(c);
}

// --- change batches

void tabset_control::begin_changes() {
    // Only the outermost call starts a batch. Nested reports share its `change_time`, so all their
    // animations start together.
    if (change_depth++ != 0) return;
    change_time = ui_now_seconds();
    animate_changes = false;
}

void tabset_control::end_changes() {
    // An end without a matching begin is ignored, which keeps the depth from going negative.
    if (change_depth <= 0) return;
    if (--change_depth != 0) return;
    // Tabs come before the layout because the widths are measured on the tab controls.
    if (rebuild_pending) rebuild_tabs();
    if (layout_pending) {
        // Measures without asking `widths_dirty`: during the rebuild `tab_z_order` may already
        // have measured and cleared it, while tabs not yet made counted at the minimum width.
        update_layout_inputs();
        apply_layout(animate_changes && animating());
        double const width = frame().x1 - frame().x0;
        // In a scroll area the strip's own width has to follow its tabs. A strip 400 wide that now
        // prefers 580 grows over the same 0.2 seconds as the tabs slide; with animations off the
        // parent is told instead. The preferred width includes the margins, which `natural_width`
        // leaves out, so it is compared once more before animating.
        if (drag_index < 0 && scroller_ && parent() && std::fabs(width - layout_.natural_width()) >= tiny) {
            vec2 const preferred = size_constraints(0, 0).preferred;
            if (animating()) {
                if (std::fabs(width - preferred.x) >= tiny) {
                    content_size_keyframe const frames[2] = {{change_time, width, preferred.y},
                                                             {change_time + slide_seconds, preferred.x, preferred.y}};
                    scroller_->animate_content_size(frames, 2);
                }
            } else {
                tell_parent();
            }
        }
    }
    rebuild_pending = false;
    layout_pending = false;
    CORVANE_DCHECK_AMORTISED(entries.size(), check_tabset(*this));
}

// One animated report is enough to animate the layout of the whole batch; a later report without
// animation doesn't take that back.
void tabset_control::mark_entries_changed(bool animate) {
    widths_dirty = true;
    rebuild_pending = true;
    layout_pending = true;
    if (animate) animate_changes = true;
}

// --- the model's notifications

void tabset_control::rows_inserted(int first, int count, bool animate, value const&) {
    if (count < 1 || dropping) return;
    // An insertion point out of range moves to the nearest end, so the iterator below stays valid.
    first = std::clamp(first, 0, tab_count());
    begin_changes();
    // The new entries hold no tab yet. `rebuild_tabs` fills them at the end of the batch, and
    // `animate_in` keeps the wish to animate until then.
    entries.insert(entries.begin() + first, static_cast<std::size_t>(count), tab_entry{animate, 0, nullptr});
    renumber_tabs();
    mark_entries_changed(animate);
    end_changes();
}

void tabset_control::rows_removed(int first, int count, bool animate, value const&) {
    if (count < 1 || dropping || first < 0 || first >= tab_count()) return;
    // With 5 tabs, removing 4 from row 3 removes rows 3 and 4.
    count = std::min(count, tab_count() - first);
    begin_changes();
    double const strip_height = frame().y1 - frame().y0;
    for (int i = first; i < first + count; ++i) {
        // This reference keeps the control alive while it is taken out of the strip.
        SP<control> const leaving = entries[static_cast<std::size_t>(i)].tab;
        if (!leaving) continue;
        // An animated tab stays a child of the strip while it drops by the strip's height, though
        // its entry goes away below. The dragged row is removed at once.
        if (animate && i != drag_index && animating()) {
            double const y0 = leaving->frame().y0;
            leaving->add_animation(new removal_animation(leaving.get(), change_time + leave_seconds));
            auto* fall = new position_animation(leaving.get(), position_animation::y_axis, position_animation::smoothstep);
            fall->add_keyframe(change_time, y0);
            fall->add_keyframe(change_time + leave_seconds, y0 + strip_height);
            leaving->add_animation(fall);
            // A slide still running would move the tab sideways while it falls.
            leaving->remove_animation(name_position_x);
            // The falling tab's old number now belongs to another row or to none, so it is cut off
            // from the strip and can't act on the wrong row.
            if (tab_control* t = as_tab(leaving.get())) {
                t->set_owner(nullptr);
                t->set_row(-1);
            }
        } else {
            remove_child(leaving.get());
        }
    }
    entries.erase(entries.begin() + first, entries.begin() + first + count);
    renumber_tabs();
    mark_entries_changed(animate);
    end_changes();
}

// Drops the tabs of the changed rows so that the rebuild makes them anew from the model.
// `make_tab` cleared `animate_in` when it made the old ones, so the replacements don't rise from
// below.
void tabset_control::rows_changed(int first, int count) {
    if (count < 1 || first < 0 || first >= tab_count()) return;
    count = std::min(count, tab_count() - first);
    begin_changes();
    for (int i = first; i < first + count; ++i) {
        tab_entry& e = entries[static_cast<std::size_t>(i)];
        if (e.tab) remove_child(e.tab.get());
        e.tab = nullptr;
    }
    widths_dirty = true;
    rebuild_pending = true;
    layout_pending = true;
    end_changes();
}

void tabset_control::reload() {
    begin_changes();
    rebuild_pending = true;
    end_changes();
}

void tabset_control::reveal_row(int row, int, int) { run_reveal(row); }

void tabset_control::row_selected(int row) { selection_changed(row, true); }

void tabset_control::row_unselected(int row) { selection_changed(row, false); }

// The z-order and the neighbours' attributes are read from the shown source, so the model has to
// hold the new selection before it reports it.
void tabset_control::selection_changed(int row, bool selected) {
    control* t = tab(row);
    if (!t) return;
    t->set_attribute(attr_selected, selected, true);
    t->set_z_order(tab_z_order(row));
    set_neighbour_attributes(row - 1);
    set_neighbour_attributes(row + 1);
}

// --- tabs

control* tabset_control::tab(int row) const {
    if (row < 0 || row >= tab_count()) return nullptr;
    return entries[static_cast<std::size_t>(row)].tab.get();
}

SP<control> tabset_control::create_tab(control* content) { return SP<control>(new tab_control(this, content)); }

// Entries that have a tab keep it. The second loop covers those too, because a row added beside
// them may be selected.
void tabset_control::rebuild_tabs() {
    for (int i = 0; i < tab_count(); ++i) {
        if (entries[static_cast<std::size_t>(i)].tab) continue;
        SP<control> const content = shown_source ? shown_source->create_row_control(i) : nullptr;
        make_tab(i, content.get());
    }
    for (int i = 0; i < tab_count(); ++i) set_neighbour_attributes(i);
}

void tabset_control::make_tab(int row, control* content) {
    tab_entry& e = entries[static_cast<std::size_t>(row)];
    if (e.tab) remove_child(e.tab.get());
    e.tab = nullptr;
    // The dragged tab has to appear in place, not rise from below.
    if (row == drag_index) e.animate_in = false;
    SP<control> const made = create_tab(content);
    if (!made) return;
    rect const m = content_margin();
    double y0 = m.y0, y1 = m.y0 + tab_height_;
    if (e.animate_in && animating()) {
        double const strip_height = frame().y1 - frame().y0;
        // Two equal keyframes hold the tab below the strip during the slides. With a strip height
        // of 35 and no margin it stays at 35 until 0.2 seconds, then reaches 0 at 0.35.
        auto* rise = new position_animation(made.get(), position_animation::y_axis, position_animation::smoothstep);
        rise->add_keyframe(change_time, m.y0 + strip_height);
        rise->add_keyframe(change_time + slide_seconds, m.y0 + strip_height);
        rise->add_keyframe(change_time + rise_seconds, m.y0);
        made->add_animation(rise);
        // The first frame matches the first keyframe, so the tab isn't seen in its final place
        // before the animation runs.
        y0 += strip_height;
        y1 += strip_height;
    }
    e.animate_in = false;
    // Only the states decided below are cleared; other attributes that `create_tab` set are kept.
    uint64_t bits = made->attributes() & ~(attr_selected | attr_multiple | attr_highlighted | attr_left | attr_right);
    if (shown_source) {
        if (shown_source->is_selected(row)) bits |= attr_selected;
        if (shown_source->shows_multiple()) bits |= attr_multiple;
        if (shown_source->is_current(row)) bits |= attr_highlighted;
    }
    if (row == 0) bits |= attr_left;
    if (row == tab_count() - 1) bits |= attr_right;
    // An x of -1 marks a tab that has never been placed. `apply_layout` tests for it and puts such
    // a tab straight at its target instead of sliding it in from the left edge.
    made->set_frame({-1, y0, -1, y1});
    made->set_z_order(tab_z_order(row));
    made->set_attributes(bits, false);
    if (tab_control* t = as_tab(made.get())) t->set_row(row);
    e.tab = made;
    add_child(made.get());
    tab_created(row);
}

// With row 2 of four selected, row 1 gets `attr_left_of_selected` and row 3
// `attr_right_of_selected`. While a row is dragged both are cleared. The range tests come first,
// so the source is not asked about rows beyond the ends.
void tabset_control::set_neighbour_attributes(int row) {
    control* t = tab(row);
    if (!t) return;
    bool right_of = false, left_of = false;
    if (shown_source && drag_index < 0) {
        right_of = row > 0 && shown_source->is_selected(row - 1);
        left_of = row < tab_count() - 1 && shown_source->is_selected(row + 1);
    }
    t->set_attribute(attr_right_of_selected, right_of, false);
    t->set_attribute(attr_left_of_selected, left_of, false);
}

// The position in `entries` decides the row number, so this must follow each insertion or removal.
// A single tab is both the leftmost and the rightmost.
void tabset_control::renumber_tabs() {
    int const last = tab_count() - 1;
    for (int i = 0; i <= last; ++i) {
        tab_entry& e = entries[static_cast<std::size_t>(i)];
        e.row = i;
        if (!e.tab) continue;
        if (tab_control* t = as_tab(e.tab.get())) t->set_row(i);
        e.tab->set_attribute(attr_left, i == 0, false);
        e.tab->set_attribute(attr_right, i == last, false);
        set_neighbour_attributes(i);
    }
}

// A tab still falling after its removal has no entry and gives -1, so its late clicks and hovers
// don't reach the handler.
int tabset_control::entry_of(control* t) const {
    if (!t) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].tab.get() == t) return static_cast<int>(i);
    }
    return -1;
}

int tabset_control::row_of(control* t) const { return entry_of(t); }

void tabset_control::close_tab_of(control* t) {
    int const row = row_of(t);
    if (row >= 0 && handler_) handler_->close_tab(row);
}

void tabset_control::show_context_menu_of(control* t, double x, double y) {
    int const row = row_of(t);
    if (row >= 0 && handler_) handler_->show_context_menu(row, x, y);
}

void tabset_control::tab_hover_changed(control* t) {
    int const row = entry_of(t);
    if (row < 0) return;
    // The state is read from the tab itself, so `attr_hover` must be up to date before this call.
    // The same value sets or clears the marks on both neighbours.
    bool const hovered = (t->attributes() & attr_hover) != 0;
    if (handler_) handler_->tab_hover_changed(row, hovered);
    if (control* before = tab(row - 1)) before->set_attribute(attr_left_of_hover, hovered, false);
    if (control* after = tab(row + 1)) after->set_attribute(attr_right_of_hover, hovered, false);
}

// --- layout

void tabset_control::update_layout_inputs() {
    std::vector<int> widths(entries.size());
    std::vector<int> trims;
    if (!scroller_) trims.resize(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        control* t = entries[i].tab.get();
        // A missing tab counts at the minimum width, so the layout has as many widths as there are
        // entries, as `tab_rect` and `tab_z_order` check.
        widths[i] = wanted_width(t ? t->size_constraints(0, 0).preferred.x : tab_min_width_, tab_min_width_);
        if (scroller_ || !t) continue;
        if (tab_control* tc = as_tab(t)) trims[i] = wanted_width(tc->max_margin_trim(), 0);
    }
    layout_.set_widths(std::move(widths));
    if (!scroller_) layout_.set_margin_trims(std::move(trims));
    widths_dirty = false;
}

// Slots leave out the content margin, so it is added here: a slot at 163 of width 180 with a left
// margin of 10 gives 173 to 353. Without a slot the result is empty and `shown` is false.
rect tabset_control::tab_rect(int row, bool* shown) {
    if (layout_.count() != tab_count() || widths_dirty) update_layout_inputs();
    tab_slot const* s = layout_.slot(row);
    *shown = s && s->shown;
    if (!s) return {};
    rect const m = content_margin();
    double const x0 = s->x + m.x0;
    return {x0, m.y0, x0 + s->width, m.y0 + tab_height_};
}

// The dragged tab wins over all other cases. A stacked tab keeps the order of its slot even when
// selected, or it would break up the fan. Among other selected tabs the front one lies on top and
// the rest take `-row`, so row 3 lies above row 1.
int32_t tabset_control::tab_z_order(int row) {
    if (row == drag_index) return front_z_order;
    if (layout_.count() != tab_count() || widths_dirty) update_layout_inputs();
    tab_slot const* s = layout_.slot(row);
    if (s && !s->stacked && shown_source && shown_source->is_selected(row)) {
        return shown_source->is_front_tab(row) ? front_z_order : -row;
    }
    return s ? s->z_order : row;
}

void tabset_control::apply_layout(bool animate) {
    for (int i = 0; i < tab_count(); ++i) {
        tab_entry& e = entries[static_cast<std::size_t>(i)];
        e.row = i;
        control* t = e.tab.get();
        if (!t) continue;
        bool shown = false;
        rect const target = tab_rect(i, &shown);
        // A selected tab stays visible even where its slot is hidden.
        if (shown_source && shown_source->is_selected(i)) shown = true;
        rect const f = t->frame();
        // The target is compared with where a running animation will end, not with the present
        // frame. A layout during a slide to the same target therefore leaves that slide running.
        double const current_x = last_keyframe(t, name_position_x, f.x0);
        double const current_width = last_keyframe(t, name_size_width, f.x1 - f.x0);
        double const target_width = target.x1 - target.x0;
        t->set_z_order(tab_z_order(i));
        t->set_visible(shown);
        if (animate && f.x0 != -1) {
            if (target.x0 != current_x) {
                // A tab that is still rising is set to its final y before it slides, so it doesn't
                // move along both axes at once.
                if (t->find_animation(name_position_y)) {
                    t->set_frame({f.x0, target.y0, f.x1, target.y0 + (f.y1 - f.y0)});
                    t->remove_animation(name_position_y);
                }
                auto* slide = new position_animation(t, position_animation::x_axis, position_animation::smoothstep);
                // The slide starts from the present frame, so a tab caught halfway turns to its
                // new target without a jump.
                slide->add_keyframe(change_time, f.x0);
                slide->add_keyframe(change_time + slide_seconds, target.x0);
                t->add_animation(slide);
            }
            if (target_width != current_width) {
                auto* grow = new size_animation(t, size_animation::width_axis, keyframe_track::smoothstep);
                grow->add_keyframe(change_time, f.x1 - f.x0);
                grow->add_keyframe(change_time + slide_seconds, target_width);
                t->add_animation(grow);
            }
        } else if (std::fabs(target.x0 - current_x) >= tiny || std::fabs(target_width - current_width) >= tiny) {
            // Running animations would overwrite the frame set below, so they go first. The y
            // values are kept, which lets a new tab go on rising.
            t->remove_animation(name_position_x);
            t->remove_animation(name_size_width);
            t->set_frame({target.x0, f.y0, target.x1, f.y1});
        }
    }
}

void tabset_control::layout() {
    themed_control::layout();
    rect const b = bounds();
    rect const m = content_margin();
    double const inf = std::numeric_limits<double>::infinity();
    double const shadow_height = shadow_->size_constraints(inf, inf).preferred.y;
    shadow_->set_frame({0, b.y1 - shadow_height, b.x1, b.y1});
    layout_.set_available_width(b.x1 - m.x0 - m.x1);
    // Within a batch entries may still lack tabs, so placing them waits for `end_changes`.
    if (change_depth > 0) {
        layout_pending = true;
    } else {
        if (widths_dirty) update_layout_inputs();
        apply_layout(false);
    }
    // A reveal may have waited for the strip to become wide enough, which this layout may have
    // brought.
    if (scroller_ && pending_reveal >= 0) run_reveal(pending_reveal);
}

size_constraints_answer tabset_control::size_constraints(double, double) {
    // Within a batch the answer rests on the last measured widths, as entries may have no tab yet.
    if (widths_dirty && change_depth == 0) update_layout_inputs();
    rect const m = content_margin();
    double const inf = std::numeric_limits<double>::infinity();
    return {{0, 0}, {inf, inf}, {layout_.natural_width() + m.x0 + m.x1, tab_height_ + m.y0 + m.y1}};
}

void tabset_control::child_size_changed(control* child) {
    if (child) child->set_needs_layout();
    set_needs_layout();
    // Nothing is measured here; the next layout or request for a slot does it, so several changed
    // children cost one measurement.
    widths_dirty = true;
}

// --- revealing and scrolling

void tabset_control::run_reveal(int row) {
    if (row < 0 || row >= tab_count() || !scroller_ || suppress_reveal) {
        pending_reveal = -1;
        return;
    }
    // The scroll area has not given a visible range yet, so the row is kept for a later layout.
    if (visible_rect.x1 - visible_rect.x0 == 0) {
        pending_reveal = row;
        return;
    }
    if (layout_.count() != tab_count() || widths_dirty) update_layout_inputs();
    tab_slot const natural = layout_.natural_slot(row);
    if (natural.x == visible_rect.x1 && natural.width == 0) {
        pending_reveal = row;
        return;
    }
    rect const m = content_margin();
    double const left = natural.x + m.x0, right = left + natural.width;
    if (left >= visible_rect.x0 && right <= visible_rect.x1) {
        pending_reveal = -1;
        return;
    }
    double const width = frame().x1 - frame().x0;
    // The strip has not yet grown to hold this tab, for instance while its content size is still
    // animating, so scrolling now would stop short.
    if (right > width) {
        pending_reveal = row;
        return;
    }
    // The extra room keeps the revealed tab clear of the fan at the edge. With a stack step of 24
    // and an overlap of 17, a tab from 500 to 680 asks for 459 to 721, cut to the strip's content.
    double const reach = tab_stack_step() + layout_.overlap();
    double const from = std::max(m.x0, left - reach), to = std::min(width - m.x0 - m.x1, right + reach);
    pending_reveal = -1;
    scroller_->scroll_to_rect({from, 0, to, 0}, 0, true, false);
}

void tabset_control::set_scroll_container(scroller* s) {
    scroller_ = s;
    if (!s) {
        double const most = std::numeric_limits<double>::max();
        visible_rect = {most, most, -most, -most};
        // A left end beyond the right one counts as no view, so the layout no longer follows a
        // scroll range.
        layout_.set_view(most, -most);
        return;
    }
    tell_parent();
}

void tabset_control::on_visible_rect_changed(rect current, rect) {
    if (std::fabs(current.x0 - visible_rect.x0) < tiny && std::fabs(current.y0 - visible_rect.y0) < tiny &&
        std::fabs(current.x1 - visible_rect.x1) < tiny && std::fabs(current.y1 - visible_rect.y1) < tiny) {
        return;
    }
    visible_rect = current;
    rect const m = content_margin();
    layout_.set_view(current.x0 + m.x0, current.x1 - m.x1);
    // Placed without animation, so tabs that stack or leave a stack keep up with the scrolling.
    apply_layout(false);
}

vec2 tabset_control::step_size() { return {to_device_pixels(15), 0}; }

void tabset_control::scroll_tabs_by(double dx) {
    if (scroller_) scroller_->scroll_by({dx, 0}, true, true);
}

// --- input and covering

bool tabset_control::on_input(input_event const& event) {
    if (event.kind == scroll && shown_source && shown_source->row_count() >= 1 && mouse_wheel_switch_) {
        // Fractions of a wheel step add up: three events of 0.4 give no step, no step, then one
        // step with 0.2 left over. `trunc` rounds toward zero, so both directions behave alike,
        // and the clamp keeps the cast to int in range.
        double total = event.data.scroll.dy + wheel_remainder;
        if (!std::isfinite(total)) total = 0;
        double const steps = std::trunc(std::clamp(total, -1e6, 1e6));
        wheel_remainder = std::clamp(total, -1e6, 1e6) - steps;
        shown_source->move_selection(static_cast<int>(steps), false, false);
        return true;
    }
    // An event that gets here ends the wheel movement, so an old fraction can't add to a later
    // one.
    wheel_remainder = 0;
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks == 2 &&
        handler_) {
        handler_->double_clicked();
    }
    return themed_control::on_input(event);
}

vec2 tabset_control::covered_extents(control* t) const {
    int const row = row_of(t);
    if (row < 0) return {0, 0};
    rect const f = t->frame();
    double left = 0, right = 0;
    if (control* p = tab(row - 1)) {
        rect const pf = p->frame();
        // The left neighbour counts only if it lies above this tab, at the same height, and its
        // right edge falls within it; one still rising doesn't count.
        if (p->z_order() < t->z_order() && std::fabs(pf.y0 - f.y0) < tiny && pf.x1 + tiny < f.x1 &&
            pf.x0 <= f.x0 + tiny && pf.x1 + tiny >= f.x0) {
            left = std::max(0.0, pf.x1 - f.x0);
        }
    }
    if (control* n = tab(row + 1)) {
        rect const nf = n->frame();
        if (n->z_order() < t->z_order() && std::fabs(nf.y0 - f.y0) < tiny && nf.x0 > f.x0 + tiny &&
            nf.x1 + tiny >= f.x1 && f.x1 + tiny >= nf.x0) {
            right = std::max(0.0, f.x1 - nf.x0);
        }
    }
    double const o = layout_.overlap();
    // The normal overlap is not reported. If the left neighbour ends at 200 and this tab starts at
    // 163, 37 are hidden, and with an overlap of 17 the answer is 20.
    return {left > 0 ? std::max(0.0, left - o) : 0, right > 0 ? std::max(0.0, right - o) : 0};
}
