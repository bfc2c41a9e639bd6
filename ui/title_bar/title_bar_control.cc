/*
 * Keeps the strip and the native title bar in step with the theme. Style, focus and window changes
 * lead to update_title_bar, which sends the colours and style to the platform and takes back the
 * strip's metrics. New metrics ask for a layout, and layout divides the bounds between the
 * background strip and the content. Without a window or a platform the metrics are default ones.
 */
#include "ui/title_bar/title_bar_control.h"

#include "platform/interfaces/input_event.h"
#include "ui/title_bar/title_bar_background_control.h"
#include "ui/title_bar/title_bar_platform.h"

theme_class title_bar_control_class;

namespace {

void declare_title_bar_control() {
    // The base class is made ready first, and the properties are added before finalise closes the
    // declaration.
    ensure_theme_class(&control_class);
    add_property_impl("fg", &title_bar_control::fg, &title_bar_control::set_fg, title_bar_color{},
                      &title_bar_control_class);
    add_property_impl("bg", &title_bar_control::bg, &title_bar_control::set_bg, title_bar_color{},
                      &title_bar_control_class);
    add_property_impl("style", &title_bar_control::style, &title_bar_control::set_style, px_title_bar_system,
                      &title_bar_control_class);
    title_bar_control_class.finalise();
}

theme_class_registration title_bar_control_registration(&title_bar_control_class, "title_bar_control",
                                                        &control_class, &declare_title_bar_control);

}  // namespace

title_bar_control::title_bar_control(control* content)
    : background_(new title_bar_background_control), content_(content) {
    set_theme_class("title_bar");
    add_child(background_.get());
    add_child(content);
    content->focus(nullptr);
}

// Defined here because the header only declares title_bar_background_control, which background_
// may have to destroy.
title_bar_control::~title_bar_control() = default;

bool title_bar_control::on_input(input_event const& event) {
    // The cast to int lets plain numbers stand beside the enumerators as cases.
    switch (static_cast<int>(event.kind)) {
    case input_event_kind::entered_full_screen:
        hide_in_full_screen = true;
        set_needs_layout();
        break;
    case input_event_kind::left_full_screen:
        hide_in_full_screen = false;
        set_needs_layout();
        break;
    // Kinds the platform may report later: 19 and 20 change the strip's
    // place, 21 the title bar's settings.
    case 19:
    case 20: set_needs_layout(); break;
    case 21: update_title_bar(); break;
    default: break;
    }
    return false;
}

void title_bar_control::update_title_bar() {
    ::window* w = window();
    title_bar_platform* platform = w ? process_title_bar_platform() : nullptr;
    // A system colour is sent as the all-zero colour. The comparison with the old colours has to
    // come before they are overwritten.
    packed_color const foreground = fg_.system ? packed_color{} : fg_.colour;
    packed_color const back = bg_.system ? packed_color{} : bg_.colour;
    bool const recoloured = background_->foreground != foreground || background_->background != back;
    background_->foreground = foreground;
    background_->background = back;
    px_title_bar_metrics const before = metrics;
    metrics = platform ? platform->set_colors(w, color::from_rgba32(back.rgba), color::from_rgba32(foreground.rgba))
                       : px_title_bar_metrics{};
    if (platform) platform->set_style(w, style_);
    if (!(metrics == before)) set_needs_layout();
    if (recoloured) invalidate();
}

void title_bar_control::layout() {
    if (!first_child()) return;
    title_bar_platform* platform = window() ? process_title_bar_platform() : nullptr;
    // The flag clears itself once the platform no longer reports full screen, so the strip returns
    // even if no event for leaving arrived.
    if (hide_in_full_screen && !(platform && platform->is_full_screen(window()))) hide_in_full_screen = false;
    bool const hidden = hide_in_full_screen || (platform && platform->title_bar_hidden(window()));
    double const height = hidden ? 0 : metrics.height;
    rect const own = bounds();
    // With a height of 28 in bounds of 800 by 600, the strip takes 0 to 28 and the content 28 to
    // 600.
    background_->set_frame({0, 0, own.x1, height});
    content_->set_frame({0, height, own.x1, own.y1});
}
