// The gutter's fold buttons: shown at once for a pointer moving slowly over
// the gutter, after a short rest for a fast one, and faded out when it
// leaves. Buttons are kept by line position, so an update that moves
// nothing makes no controls.

#include <algorithm>
#include <cmath>

#include "render/ui_scale.h"
#include "tandril/text/control/fold_buttons/fold_button_animation.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"
#include "ui/control/ui_clock.h"

namespace {

// A pointer slower than this (pixels a second) shows the buttons at once.
constexpr double slow_pointer_speed = 75;
// About 33 milliseconds without a fast move over the gutter.
constexpr double show_delay_seconds = 1.0 / 30;
constexpr double fade_out_seconds = 0.18;

}  // namespace

// Pairs the existing buttons with the wanted entries by vertical position, reuses those that
// match, removes the rest and makes what is missing. The single walk needs both lists ordered from
// top to bottom.
void tandril_text_control::update_gutter_controls() {
    ViewStyle const& style = view->style;
    std::vector<fold_button_entry> entries;
    // While waiting, the buttons are made already but get opacity 0. In the hidden state of a
    // fading style there are no entries, so the controls go.
    if (style.gutter && style.fold_buttons && (fold_fade_ != fold_fade_hidden || !style.fade_fold_buttons))
        entries = fold_button_entries(*view);
    double const x = shown_rect().x0 + view->line_number_column_width() - 4 * ui_scale();
    double const h = style.fonts.regular ? style.fonts.regular->size : 0;
    double const top = layout_origin().y;
    auto const target_y = [&](fold_button_entry const& e, double height) {
        // Centres the button in the font size: 16 against a height of 11 gives floor(2.5), 2 down.
        return top + e.y + std::floor((h - height) / 2);
    };

    std::vector<SP<fold_button_control>> fresh(entries.size());
    size_t next = 0;
    for (SP<fold_button_control>& button : fold_buttons_) {
        rect const f = button->frame();
        double const height = f.y1 - f.y0;
        while (next < entries.size() && f.y0 > target_y(entries[next], height)) ++next;
        // Exact equality works because the frame's top came from this same formula; a line that
        // moved gets a new button.
        if (next < entries.size() && f.y0 == target_y(entries[next], height)) {
            // Matching is by position alone, so the region and folded state may have changed under
            // a reused button.
            button->show_region(entries[next].region, entries[next].folded);
            button->set_position({x, f.y0});
            fresh[next++] = std::move(button);
        } else {
            remove_child(button.get());
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (fresh[i]) continue;
        SP<fold_button_control> made(new fold_button_control(view, entries[i].region, entries[i].folded));
        // Added first: its theme, which gives its size, comes from here.
        add_child(made.get());
        vec2 const size = made->size_constraints(0, 0).preferred;
        double const y = target_y(entries[i], size.y);
        made->set_frame({x, y, x + size.x, y + size.y});
        fresh[i] = std::move(made);
    }
    fold_buttons_ = std::move(fresh);
    // New buttons need the current opacity as well.
    update_fold_fade(ui_now_seconds());
}

// Sets the opacity for the given time and returns true while waiting or fading out, when it can
// still change by itself.
bool tandril_text_control::update_fold_fade(double now) {
    double level = 0;
    switch (fold_fade_) {
    case fold_fade_shown: level = 1; break;
    case fold_fade_waiting:
        if (now > fold_fade_start + show_delay_seconds) {
            fold_fade_ = fold_fade_shown;
            level = 1;
        }
        break;
    case fold_fade_out: {
        double const d = std::max(1 - (now - fold_fade_start) / fade_out_seconds, 0.0);
        // Eases both ends of the fade: after 0.045 seconds d is 0.75 and the level about 0.84,
        // after 0.09 both are 0.5.
        level = d * d * (3 - 2 * d);
        break;
    }
    default: break;
    }
    bool const fades = view->style.fade_fold_buttons;
    auto const applied = static_cast<float>(fades ? level : 1);
    for (SP<fold_button_control> const& button : fold_buttons_) button->set_opacity(applied);
    if (!fades) return false;
    if (applied != 0 || fold_fade_ == fold_fade_waiting)
        return fold_fade_ == fold_fade_waiting || fold_fade_ == fold_fade_out;
    // Reached once a fade has come down to zero. The controls stay, unseen, until
    // update_gutter_controls next runs.
    fold_fade_ = fold_fade_hidden;
    return false;
}

void tandril_text_control::hover_gutter(vec2 p, vec2 velocity) {
    double const left = rect_in_window().x0 + shown_rect().x0;
    bool const inside = p.x >= left && p.x < left + text_left_edge();
    double const now = ui_now_seconds();
    if (inside) {
        if (fold_fade_ != fold_fade_shown) {
            double const speed = std::hypot(velocity.x, velocity.y);
            // A velocity of (40, 30) is a speed of 50 and shows the buttons at once. Zero or a
            // value that isn't finite doesn't count as slow and goes through the wait.
            if (std::isfinite(speed) && speed != 0 && speed < slow_pointer_speed) {
                fold_fade_ = fold_fade_shown;
            } else if (fold_fade_ == fold_fade_waiting) {
                // Another fast move starts the rest over. The animation added on entering this
                // state goes on, so no second one is needed.
                fold_fade_start = now;
            } else {
                fold_fade_ = fold_fade_waiting;
                fold_fade_start = now;
                add_animation(new fold_button_animation(this));
            }
        }
        update_gutter_controls();
        return;
    }
    // A fade already running is left alone, so moving about outside the gutter doesn't restart it.
    if (fold_fade_ == fold_fade_shown) {
        fold_fade_ = fold_fade_out;
        fold_fade_start = now;
        add_animation(new fold_button_animation(this));
    } else if (fold_fade_ == fold_fade_waiting) {
        // Nothing was visible yet, so there is nothing to fade.
        fold_fade_ = fold_fade_hidden;
    }
}

// Takes the same steps as hover_gutter does for a pointer outside the gutter, for when the pointer
// leaves the control altogether.
bool tandril_text_control::on_hover_leave() {
    if (fold_fade_ == fold_fade_waiting) {
        fold_fade_ = fold_fade_hidden;
    } else if (fold_fade_ == fold_fade_shown) {
        fold_fade_ = fold_fade_out;
        fold_fade_start = ui_now_seconds();
        add_animation(new fold_button_animation(this));
    }
    return false;
}
