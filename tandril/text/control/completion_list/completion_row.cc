/*
 * Measures and places three labels in one row: the badge at the left, the annotation against the
 * right edge and the trigger between them. The setters pass text straight to the labels, and
 * widths are asked of the labels again at every call, so no cached size can go stale here.
 * Measuring, layout and trigger_offset() share badge_width(), which keeps the trigger's start the
 * same in all three.
 */
#include "tandril/text/control/completion_list/completion_row.h"

#include <algorithm>
#include <cmath>

#include "ui/filter/filter_label_control.h"
#include "ui/label/label_control.h"

theme_class completion_row_class;

namespace {

void declare_completion_row() { completion_row_class.finalise(); }

theme_class_registration completion_row_registration(&completion_row_class, "auto_complete_row", &control_class,
                                                     &declare_completion_row);

// The gap between the trigger and the annotation, in font sizes.
double const annotation_gap = 1.5;

}  // namespace

completion_row_control::completion_row_control(popup_font const& font)
    : badge(new label_control("")), trigger(new filter_label_control(false, false)), annotation(new label_control("")) {
    badge->set_theme_class("auto_complete_kind_letter");
    annotation->set_theme_class("auto_complete_annotation");
    // A size of zero or less leaves the labels at the sizes they were made with.
    if (font.size > 0) {
        badge->set_font_size(font.size);
        trigger->set_base_font_size(font.size);
        annotation->set_font_size(font.size);
    }
    trigger->set_row(this);
    add_child(badge.get());
    add_child(trigger.get());
    add_child(annotation.get());
}

completion_row_control::~completion_row_control() = default;

double completion_row_control::badge_width() {
    // The badge's cell is as wide as the larger of its preferred height and width, rounded up: a
    // letter 7 wide and 15.2 high takes 16.
    return std::ceil(std::max(badge->size_constraints(0, 0).preferred.y, badge->size_constraints(0, 0).preferred.x));
}

double completion_row_control::trigger_offset() { return badge_width(); }

double completion_row_control::annotation_width() {
    return annotation->text().empty() ? 0 : annotation->size_constraints(0, 0).preferred.x;
}

std::string const& completion_row_control::trigger_text() const { return trigger->text(); }

void completion_row_control::set_kind_letter(std::string const& letter) { badge->set_text(letter); }

void completion_row_control::set_trigger(std::string const& text, match_positions const& matched) {
    trigger->matched = matched;
    trigger->set_text(text);
}

void completion_row_control::set_annotation(std::string const& text) { annotation->set_text(text); }

size_constraints_answer completion_row_control::size_constraints(double available_width, double) {
    vec2 const t = trigger->size_constraints(0, 0).preferred;
    double const a = annotation_width();
    // A trigger of 100 by 16 with a 16 wide badge cell and a 50 wide annotation gives a gap of 24
    // and a width of 190. Without an annotation the gap goes too.
    double const gap = a > 0 ? std::ceil(t.y * annotation_gap) : 0;
    double const height = std::max({t.y, badge->size_constraints(0, 0).preferred.y,
                                    annotation->size_constraints(0, 0).preferred.y});
    double width = badge_width() + t.x + gap + a;
    // Zero or less means no limit.
    if (available_width > 0) width = std::min(width, available_width);
    return {{badge_width(), height}, {1e9, height}, {width, height}};
}

void completion_row_control::layout() {
    rect const b = bounds();
    double const w = badge_width();
    // The annotation takes its width first and the trigger gets the rest: in a row 200 wide, with
    // a badge of 16 and an annotation of 50, the trigger runs from 16 to 150. In a row narrower
    // than the badge both shrink to zero width, never below.
    double const a = std::min(annotation_width(), std::max(0.0, b.x1 - b.x0 - w));
    badge->set_frame({b.x0, b.y0, b.x0 + w, b.y1});
    annotation->set_frame({b.x1 - a, b.y0, b.x1, b.y1});
    trigger->set_frame({b.x0 + w, b.y0, std::max(b.x0 + w, b.x1 - a), b.y1});
}
