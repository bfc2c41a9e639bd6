#include "plugin/host/find_view_command.h"

#include "tandril/text/control/tandril_text_control.h"

command* find_view_command(tandril_text_control& text_control, substring name) {
    if (command* found = text_control.find_command(name)) return found;
    control* parent = text_control.parent();
    control* above = parent ? parent->parent() : nullptr;
    return above ? above->find_command(name) : nullptr;
}
