#include "ui/control/control.h"

void control::set_edge_attributes(bool first, bool last) {
    if (first && last) {
        add_attributes(attr_left | attr_right, true);
    } else if (first) {
        remove_attributes(attr_right, true);
        add_attributes(attr_left, true);
    } else if (last) {
        remove_attributes(attr_left, true);
        add_attributes(attr_right, true);
    } else {
        remove_attributes(attr_left | attr_right, true);
    }
}
