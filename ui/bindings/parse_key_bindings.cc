#include "ui/bindings/parse_key_bindings.h"

#include "core/log.h"
#include "platform/interfaces/key_codes.h"
#include "ui/bindings/parse_binding_contexts.h"
#include "ui/commands/written_command_string.h"
#include "ui/keys/key_name.h"

namespace {

constexpr std::size_t max_keys = 16;

// Found anywhere in the key string, whatever the case.
uint32_t modifiers_in(substring text) {
    static struct {
        char const* prefix;
        uint32_t flag;
    } const prefixes[] = {
        {"ctrl+", key_modifier::ctrl},   {"control+", key_modifier::ctrl}, {"primary+", key_modifier::ctrl},
        {"shift+", key_modifier::shift}, {"alt+", key_modifier::alt},      {"option+", key_modifier::alt},
        {"super+", key_modifier::super}, {"command+", key_modifier::super}, {"altgr+", key_modifier::altgr},
    };
    uint32_t modifiers = 0;
    for (auto const& p : prefixes)
        if (text.find_ignore_case(substring(p.prefix))) modifiers |= p.flag;
    return modifiers;
}

bool parse_binding(value const& element, key_binding* out) {
    value_array const* keys;
    if (!element.get_array_member("keys", &keys) || keys->empty() || keys->size() > max_keys) return false;
    for (value const& key : *keys) {
        substring text;
        key_spec spec;
        if (!key.copy_to(&text) || !parse_key_string(text, &spec)) return false;
        out->keys.push_back(spec);
    }
    if (!parse_binding_contexts(element, &out->contexts)) return false;
    substring name;
    if (!element.get_member("command", &name)) return false;
    value const* args;
    out->command = written_command_string(name, element.find_member("args", &args) ? args : nullptr);
    return true;
}

}  // namespace

bool parse_key_string(substring text, key_spec* out) {
    int32_t character = 0;
    if (text.empty() || single_character(text, &character)) {
        *out = {0, 0, character};
        return true;
    }
    if (text == "<character>") {
        *out = {0, 0, -1};
        return true;
    }
    std::string name = text.str();
    if (text.end[-1] == '+') {
        name = "+";
    } else if (char const* plus = text.rfind('+')) {
        name.assign(plus + 1, text.end);
    }
    int32_t const code = key_code(name.c_str());
    if (code == 0) {
        CORVANE_LOG_HERE << "Unknown key " << name;
        return false;
    }
    *out = {code, modifiers_in(text), 0};
    return true;
}

void parse_key_bindings(value const& bindings, key_binding_table* table) {
    if (bindings.kind() != vkARRAY) return;
    table->reserve(bindings.as_array().size());
    for (value const& element : bindings.as_array()) {
        key_binding binding;
        if (!parse_binding(element, &binding)) {
            log_unparsable_binding(element);
            continue;
        }
        table->add(std::move(binding));
    }
}
