/*
 * Wraps a text control in a scroll area and keeps the view's colours tinted. Theme changes and
 * scroll bar updates both lead to a retint, which undoes the old tint before applying the current
 * one. Settings changes arrive through a listener that runs the scroll bar update, so they take
 * the same path.
 */
#include "tandril/text/widget/tandril_scroll_area_control.h"

#include <utility>

#include "tandril/text/token/buffer/text_buffer_view.h"

theme_class tandril_scroll_area_control_class;

namespace {

void declare_tandril_scroll_area_control() {
    ensure_theme_class(&scroll_area_control_class);
    add_property_impl("color_scheme_tint", &tandril_scroll_area_control::scheme_tint,
                      &tandril_scroll_area_control::set_scheme_tint, packed_color{0},
                      &tandril_scroll_area_control_class);
    add_property_impl("color_scheme_tint_2", &tandril_scroll_area_control::scheme_tint_2,
                      &tandril_scroll_area_control::set_scheme_tint_2, packed_color{0},
                      &tandril_scroll_area_control_class);
    tandril_scroll_area_control_class.finalise();
}

theme_class_registration tandril_scroll_area_control_registration(&tandril_scroll_area_control_class,
                                                                  "tandril_scroll_area_control",
                                                                  &scroll_area_control_class,
                                                                  &declare_tandril_scroll_area_control);

}  // namespace

// The base is initialised before the member, so it reads the pointer from content before content
// is moved into text.
tandril_scroll_area_control::tandril_scroll_area_control(SP<tandril_text_control> content, scroll_target* target)
    : scroll_area_control(content.get(), target), text(std::move(content)) {
    set_theme_class("scroll_area_control text_output_control");
    text->current_view()->add_settings_listener(this, [this] { update_scroll_bars(); });
}

// The settings callback captures this, and the shared control may outlive the scroll area, so the
// callback has to go first.
tandril_scroll_area_control::~tandril_scroll_area_control() { text->current_view()->remove_listeners(this); }

ViewStyle* tandril_scroll_area_control::target() { return &text->current_view()->style; }

void tandril_scroll_area_control::retint() {
    // Both calls must run, hence two variables rather than one short-circuiting condition.
    // Applying does nothing while a tint is still marked as applied.
    bool const reverted = revert();
    bool const applied = apply();
    if (reverted || applied) text->invalidate();
}

void tandril_scroll_area_control::on_theme_changed() {
    scroll_area_control::on_theme_changed();
    retint();
}

void tandril_scroll_area_control::update_scroll_bars() {
    retint();
    scroll_area_control::update_scroll_bars();
}
