/*
 * Builds the auto-complete popup in three layers: a facade that the completion code drives, a
 * popup control that asks the text control for its anchor, and a body that stacks the scrolling
 * list above an optional details row. Setters on the body store state and request layout;
 * measuring and layout then use the same height functions, so the size asked for and the frames
 * given agree.
 */
#include "tandril/text/control/completion_list/completion_popup.h"

#include <algorithm>
#include <cmath>

#include "html/control/html_line_label.h"
#include "render/color.h"
#include "tandril/text/control/completion_list/completion_list.h"
#include "tandril/text/control/completion_list/completion_row.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/label/label_control.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

theme_class completion_popup_class;

namespace {

// The base class is ensured first because this class is finalised on top of it.
void declare_completion_popup() {
    ensure_theme_class(&text_control_popup_class);
    completion_popup_class.finalise();
}

theme_class_registration completion_popup_registration(&completion_popup_class, "auto_complete_popup_window",
                                                       &text_control_popup_class, &declare_completion_popup);

}  // namespace

completion_popup_control::completion_popup_control(tandril_text_control& owner, int64_t point)
    : owner(owner), point(point), body_(new completion_popup_body) {
    add_child(body_.get());
}

completion_popup_control::~completion_popup_control() = default;

// False means the popup is not showing. A failed placement also closes it, so the caller has
// nothing left to undo.
bool completion_popup_control::place_at_anchor(double shift) {
    content_offset_ = shift;
    if (!place(*this)) {
        close();
        return false;
    }
    return is_open();
}

control* completion_popup_control::host() { return owner.popup_host(); }

bool completion_popup_control::anchor_line(popup_anchor_line* out) { return owner.anchor_line_at(point, out); }

vec2 completion_popup_control::control_origin() { return owner.popup_origin(); }

// Goes through the owner instead of closing directly, so the text control takes part in ending the
// completion.
void completion_popup_control::hide_popup() { owner.hide_auto_complete(); }

// The details row is filled here but joins the body only once details are shown.
completion_popup_body::completion_popup_body()
    : kind_name(new label_control("")), details(new html_line_label), details_row(new control) {
    kind_name->set_theme_class("auto_complete_kind_name");
    details_row->add_child(kind_name.get());
    details_row->add_child(details.get());
}

completion_popup_body::~completion_popup_body() = default;

// Replaces the list; null leaves the body without a scroll area. The old area is removed before
// its reference is overwritten.
void completion_popup_body::set_list(table_control* shown) {
    if (area_) remove_child(area_.get());
    list_ = shown;
    area_ = shown ? SP<scroll_area_control>(new scroll_area_control(shown, shown)) : nullptr;
    if (!area_) return set_needs_layout();
    // The scroll area stays the first child, above the details.
    if (details_shown_) remove_child(details_row.get());
    add_child(area_.get());
    if (details_shown_) add_child(details_row.get());
    set_needs_layout();
}

void completion_popup_body::set_details_shown(bool shown) {
    // Without this test a repeated call would add or remove the row twice.
    if (shown == details_shown_) return;
    details_shown_ = shown;
    if (shown) add_child(details_row.get());
    else remove_child(details_row.get());
    set_needs_layout();
}

void completion_popup_body::set_viewport_limits(vec2 low, vec2 high) {
    smallest = low;
    largest = high;
    set_needs_layout();
}

double completion_popup_body::list_height() {
    double const rows = list_ ? list_->row_height() * list_->source()->row_count() : 0;
    // Eight rows of 20 make 160, cut to 100 if that is the upper limit. Taking the larger limit as
    // the upper bound keeps the range valid, as std::clamp requires: limits 40 and 30 give 40.
    return std::clamp(rows, smallest.y, std::max(smallest.y, largest.y));
}

// The kind name takes its preferred width and the details wrap in what is left: at width 300 with
// a label of 20 they get 280. The taller of the two decides, rounded up to a whole pixel. An empty
// kind name takes no width but its height still counts.
double completion_popup_body::details_height(double width) {
    double const label_width = kind_name->text().empty() ? 0 : kind_name->size_constraints(width, 0).preferred.x;
    return std::ceil(std::max(kind_name->size_constraints(width, 0).preferred.y,
                              details->size_constraints(std::max(0.0, width - label_width), 0).preferred.y));
}

// Ignores the offered size and gives one size as smallest, preferred and largest, so the popup
// cannot be stretched; the width comes from the upper viewport limit.
size_constraints_answer completion_popup_body::size_constraints(double, double) {
    double const width = largest.x;
    vec2 const size{width, list_height() + (details_shown_ ? details_height(width) : 0)};
    return {size, size, size};
}

void completion_popup_body::layout() {
    rect const b = bounds();
    double const list = list_height();
    // The list's bottom is held within the body, should the frame be shorter than the list wants.
    if (area_) area_->set_frame({b.x0, b.y0, b.x1, std::min(b.y1, b.y0 + list)});
    if (!details_shown_) return;
    details_row->set_frame({b.x0, b.y0 + list, b.x1, b.y1});
    double const label_width = kind_name->text().empty() ? 0 : kind_name->size_constraints(b.x1 - b.x0, 0).preferred.x;
    double const h = b.y1 - b.y0 - list;
    // These frames are relative to the details row, hence the zero origin.
    kind_name->set_frame({0, 0, label_width, h});
    details->set_frame({label_width, 0, std::max(label_width, b.x1 - b.x0), h});
}

completion_popup::completion_popup(tandril_text_control& owner, int64_t point)
    : popup(new completion_popup_control(owner, point)) {
    // The theme is taken from the owner once, at construction.
    popup->set_theme(owner.current_theme());
}

// Closed explicitly, since other references to the control could otherwise keep it open.
completion_popup::~completion_popup() { popup->close(); }

void completion_popup::set_list(list_control_interface* list) {
    // Only a completion_list has a table to show here; any other list, or null, clears the body.
    auto* const shown = dynamic_cast<completion_list*>(list);
    popup->body().set_list(shown ? &shown->table() : nullptr);
}

void completion_popup::set_details_pane_shown(bool shown) { popup->body().set_details_shown(shown); }

SP<completion_row_sample> completion_popup::make_row_sample(popup_font const& font) {
    return SP<completion_row_sample>(new completion_row_measure(font));
}

void completion_popup::set_theme_class(substring names) { popup->set_theme_class(names); }

void completion_popup::set_base_colour(uint32_t packed) {
    color const base = color::from_rgba32(packed);
    // The base colour is given to the popup and both detail labels separately.
    popup->set_lightness_attributes(base);
    popup->body().kind_name->set_lightness_attributes(base);
    popup->body().details->set_lightness_attributes(base);
}

double completion_popup::vertical_bar_width() {
    scroll_area_control* area = popup->body().area();
    return area ? area->measure_vertical_bar() : 0;
}

double completion_popup::vertical_step() {
    // Measures on demand, so a step is available before the list has been laid out; no list gives
    // 0.
    auto* const list = dynamic_cast<completion_table*>(popup->body().list());
    return list ? list->measured_row_height() : 0;
}

void completion_popup::set_viewport_limits(vec2 smallest, vec2 largest) {
    popup->body().set_viewport_limits(smallest, largest);
}

void completion_popup::set_kind_name(std::string const& text) { popup->body().kind_name->set_text(text); }

void completion_popup::set_font(popup_font const& font) {
    // A size of zero or less keeps the label's present size, and a zero colour below keeps the
    // present text colour.
    if (font.size > 0) popup->body().kind_name->set_font_size(font.size);
    popup->body().details->set_font(font.face, font.size, font.flags);
    if (font.colour) popup->body().details->set_text_colour(font.colour);
}

html_line_control& completion_popup::details_text() { return *popup->body().details; }

// Uses the body's own measurement, so the height the caller plans with includes the kind name
// beside the details.
double completion_popup::preferred_height(double width) { return popup->body().details_height(width); }
