// Stepping through the results of the window's result view: the text
// control whose view has a "result_file_regex" and was made active last.

#include "app/window/edit_window.h"
#include "core/notification_manager.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

tandril_text_control* results_of(control* view) {
    if (auto* text = dynamic_cast<tandril_text_control*>(view)) return text;
    notification_manager()->set_status("No find or build results available");
    return nullptr;
}

}  // namespace

void edit_window::next_result() {
    if (tandril_text_control* text = results_of(result_view_.get())) text->next_result(true);
}

void edit_window::prev_result() {
    if (tandril_text_control* text = results_of(result_view_.get())) text->next_result(false);
}

void edit_window::current_result() {
    if (tandril_text_control* text = results_of(result_view_.get())) text->goto_result_on_line();
}
