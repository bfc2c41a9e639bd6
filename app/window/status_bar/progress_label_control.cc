#include "app/window/status_bar/progress_label_control.h"

#include <algorithm>

#include "app/window/status_bar/run_application_command.h"
#include "platform/interfaces/input_event.h"

void progress_label_control::set_min_width(double width) {
    if (width == min_width_) return;
    min_width_ = width;
    if (parent()) parent()->child_size_changed(this);
}

size_constraints_answer progress_label_control::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer = label_control::size_constraints(available_width, available_height);
    for (vec2* size : {&answer.minimum, &answer.preferred, &answer.maximum}) size->x = std::max(size->x, min_width_);
    return answer;
}

bool progress_label_control::on_input(input_event const& event) {
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks == 0 &&
        !text().empty()) {
        run_application_command(this, "show_progress_window");
    }
    return label_control::on_input(event);
}
