#include "plugin/host/find_view_command.h"

#include "tandril/text/control/tandril_text_control.h"

command* find_view_command(tandril_text_control& control, substring name) {
    if (command* found = control.find_command(name)) return found;
    control* above = control.parent() ? control.parent()->parent() : nullptr;
    return above ? above->find_command(name) : nullptr;
}
