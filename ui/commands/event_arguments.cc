/*
 * Moves pointer events in and out of command arguments. Positions are divided by the UI scale when
 * stored and multiplied by it when read back, so the writers and readers here must change
 * together. The command string and menu helpers put such an event into the arguments of a command
 * that is to run later.
 */
#include "ui/commands/event_arguments.h"

#include <climits>
#include <cmath>

#include "core/command_string.h"
#include "platform/interfaces/key_codes.h"
#include "render/ui_scale.h"
#include "ui/commands/edit_command_string.h"

void add_modifier_keys(value* object, uint32_t modifiers) {
    if (object->kind() != vkOBJECT) return;
    struct flag_name {
        uint32_t flag;
        char const* name;
    };
    // One flag may have several names: ctrl sets both "ctrl" and "primary".
    static flag_name const names[] = {
        {key_modifier::shift, "shift"}, {key_modifier::ctrl, "ctrl"},   {key_modifier::ctrl, "primary"},
        {key_modifier::alt, "alt"},     {key_modifier::super, "super"}, {key_modifier::altgr, "altgr"},
    };
    value_map keys;
    for (auto const& n : names)
        if (modifiers & n.flag) keys[n.name] = value::make_bool(true);
    // Written even when no flag is held, so the member is then an empty object, and a previous one
    // is replaced.
    object->as_object()["modifier_keys"] = value(std::move(keys));
}

void add_event_position(value* object, double x, double y) {
    if (object->kind() != vkOBJECT) return;
    value_map& members = object->as_object();
    members["x"] = value::make_double(x / ui_scale());
    members["y"] = value::make_double(y / ui_scale());
}

namespace {

bool number_member(value const& object, substring key, double* out) {
    value const* member;
    return object.find_member(key, &member) && member->copy_to(out);
}

// Truncated toward zero and held inside the int range.
int scaled_to_int(int coordinate, double scale) {
    // With a scale of 1.5, 7 gives 10.5 and then 10, and -7 gives -10.
    double const product = std::trunc(coordinate * scale);
    if (std::isnan(product)) return 0;
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined.
    if (product <= INT_MIN) return INT_MIN;
    if (product >= INT_MAX) return INT_MAX;
    return static_cast<int>(product);
}

}  // namespace

void event_position(value const& event, double* x, double* y) {
    // Set by a successful read before it is used, so x and y fail independently of each other.
    double read;
    if (number_member(event, "x", &read)) *x = read * ui_scale();
    if (number_member(event, "y", &read)) *y = read * ui_scale();
}

void event_position_int(value const& event, int* x, int* y) {
    int read;
    if (event.get_member("x", &read)) *x = scaled_to_int(read, ui_scale());
    if (event.get_member("y", &read)) *y = scaled_to_int(read, ui_scale());
}

std::string add_event_to_command_string(substring command, uint32_t modifiers, int button, double x, double y) {
    substring name;
    value args;
    if (!parse_command_string(command, &name, &args)) return command.str();
    // Whatever the arguments held before, such as a number or an array, is lost here.
    if (args.kind() != vkOBJECT) args.set_object();
    if (!args.has_member("event")) {
        value event;
        value_map& members = event.set_object();
        members["button"] = value::make_int(button);
        members["x"] = value::make_double(x);
        members["y"] = value::make_double(y);
        add_modifier_keys(&event, modifiers);
        args.as_object()["event"] = std::move(event);
    }
    return format_edit_command_string(name, args);
}

// Walks the menu depth first; an item with both a command and children gets the event and is
// descended into as well.
void add_event_to_menu_items(value* menu, value const& event) {
    if (menu->kind() != vkARRAY) return;
    for (value& item : menu->as_array()) {
        if (item.kind() != vkOBJECT) continue;
        value_map& members = item.as_object();
        if (members.count("command")) {
            value* args;
            if (!item.find_member("args", &args)) {
                value wrapped;
                wrapped.set_object()["event"] = event;
                members["args"] = std::move(wrapped);
            } else if (args->kind() == vkOBJECT) {
                args->as_object()["event"] = event;
            }
        }
        // Looked up after "args" may have been inserted, so the pointer is not held across a
        // change to the item's members.
        value* children;
        if (item.find_member("children", &children)) add_event_to_menu_items(children, event);
    }
}
