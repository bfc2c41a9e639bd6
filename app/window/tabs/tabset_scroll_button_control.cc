/*
 * Takes the second press of a double click on button 1 and passes other input on to
 * button_control.
 */
#include "app/window/tabs/tabset_scroll_button_control.h"

#include "platform/interfaces/input_event.h"

bool tabset_scroll_button_control::on_input(input_event const& event) {
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks == 2) {
        run_double_click();
        return true;
    }
    return button_control::on_input(event);
}
