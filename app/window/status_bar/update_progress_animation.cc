/*
 * Turns the controller's progress into label text on each step, with the label's own current text
 * serving as the memory of whether a percentage is already showing.
 */
#include "app/window/status_bar/update_progress_animation.h"

#include <cstdio>

#include "app/window/status_bar/progress_label_control.h"
#include "ui/theme/interned_names.h"

std::string progress_label_text(double fraction, double elapsed, bool has_tasks, bool label_shows_text) {
    int const percent = static_cast<int>(fraction * 100);
    // With 0.1 done after 0.3 seconds the estimated total is 0.3 / 0.1 = 3, over 2, so the
    // percentage shows early. Testing the fraction first keeps the division away from zero.
    bool const worth_showing =
        elapsed > 1 || label_shows_text || (fraction > 0.001 && elapsed / fraction > 2 && elapsed > 0.25);
    if (percent > 99 || !has_tasks || !worth_showing) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%2d%%", percent);
    return text;
}

bool update_progress_label(progress_controller const& progress, progress_label_control* label) {
    bool const has_tasks = !progress.tasks().empty();
    std::string const text =
        progress_label_text(progress.fraction(), progress.elapsed(), has_tasks, !label->text().empty());
    label->set_text(substring(text));
    label->set_tool_tip(progress.summary());
    return has_tasks;
}

uint16_t update_progress_animation::animation_kind() {
    static uint16_t const kind = intern_name("update_progress_animation");
    return kind;
}
