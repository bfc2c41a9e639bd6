/*
 * Fills a pointer_binding_table from a parsed mousemap array. Each element becomes a fresh
 * pointer_binding: button, click count and modifiers first, then the conditions, then the release
 * and press commands as written command strings. A false from any of the name or condition readers
 * drops that element alone, and the walk goes on with the next.
 */
#include "ui/bindings/parse_pointer_bindings.h"

#include "platform/interfaces/key_codes.h"
#include "ui/bindings/parse_binding_contexts.h"
#include "ui/commands/written_command_string.h"

namespace {

bool button_from_name(substring name, int32_t* button) {
    // The order must follow the scroll codes, which count up from scroll_up_button: "scroll_left"
    // at index 2 gives scroll_up_button + 2.
    static char const* const scrolls[] = {"scroll_up", "scroll_down", "scroll_left", "scroll_right"};
    for (int i = 0; i < 4; ++i) {
        if (name == scrolls[i]) {
            *button = scroll_up_button + i;
            return true;
        }
    }
    if (!name.begins_with("button")) return false;
    // "button1" to "button16", without leading zeros.
    substring const digits(name.begin + 6, name.end);
    // At most two digits keep n below 100, so the sum can't overflow; "button0" and "button01"
    // fail here, "button17" at the limit below.
    if (digits.empty() || digits.length() > 2 || digits.begin[0] == '0') return false;
    int n = 0;
    for (char const* p = digits.begin; p != digits.end; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
    }
    if (n > 16) return false;
    *button = n;
    return true;
}

bool modifier_from_name(substring name, uint32_t* flag) {
    // A held button is one bit, 1 shifted left by its number less one: "button3" gives 4. Only the
    // first five have a name here, so "button6" as a modifier fails the binding.
    static struct {
        char const* name;
        uint32_t flag;
    } const names[] = {
        {"ctrl", key_modifier::ctrl},   {"control", key_modifier::ctrl}, {"shift", key_modifier::shift},
        {"alt", key_modifier::alt},     {"option", key_modifier::alt},   {"super", key_modifier::super},
        {"command", key_modifier::super}, {"altgr", key_modifier::altgr}, {"button1", 1},
        {"button2", 2},                 {"button3", 4},                  {"button4", 8},
        {"button5", 16},
    };
    for (auto const& n : names) {
        if (name == n.name) {
            *flag = n.flag;
            return true;
        }
    }
    return false;
}

// Empty when the command member is missing, not a string or empty.
std::string command_of(value const& element, char const* command_key, char const* args_key) {
    substring name;
    if (!element.get_member(command_key, &name) || name.empty()) return {};
    // Has no initial value, so it may be read only when find_member returned true.
    value const* args;
    return written_command_string(name, element.find_member(args_key, &args) ? args : nullptr);
}

bool parse_binding(value const& element, pointer_binding* out) {
    substring button;
    if (!element.get_member("button", &button) || !button_from_name(button, &out->button)) return false;
    value const* count;
    // A count that is no number is ignored and leaves the record's default.
    if (element.find_member("count", &count) && count->is_number()) count->copy_to(&out->count);
    value_array const* modifiers;
    if (element.get_array_member("modifiers", &modifiers)) {
        for (value const& m : *modifiers) {
            substring name;
            uint32_t flag = 0;
            // One bad name refuses the whole binding: skipping it would let the binding match with
            // fewer modifiers than written.
            if (!m.copy_to(&name) || !modifier_from_name(name, &flag)) return false;
            out->modifiers |= flag;
        }
    }
    value const* context = nullptr;
    element.find_member("context", &context);
    if (!parse_binding_contexts(context, &out->contexts)) return false;
    // Neither command is required; the matcher takes an empty one as nothing to run.
    out->release_command = command_of(element, "command", "args");
    out->press_command = command_of(element, "press_command", "press_args");
    return true;
}

}  // namespace

void parse_pointer_bindings(pointer_binding_table* table, value const& bindings) {
    if (bindings.kind() != vkARRAY) return;
    // Cleared only after the kind check, so an empty array empties the table while a non-array
    // keeps it.
    table->bindings.clear();
    table->bindings.reserve(bindings.as_array().size());
    for (value const& element : bindings.as_array()) {
        pointer_binding binding;
        if (!parse_binding(element, &binding)) {
            log_unparsable_binding(element);
            continue;
        }
        table->bindings.push_back(std::move(binding));
    }
}
