#pragma once
// The key bindings in load order (a later binding wins), as the key-binding
// aspect matches them, and the chord a menu shows for a command.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/substring.h"
#include "ui/bindings/binding_context.h"

// character: 0 for a key, -1 for any character, otherwise one code point.
struct key_spec {
    int32_t key = 0;
    uint32_t modifiers = 0;
    int32_t character = 0;
};

struct key_binding {
    std::vector<key_spec> keys;  // 1 to 16
    std::string command;         // the name, or the name, a space and JSON arguments
    std::vector<binding_context> contexts;
};

class key_binding_table {
public:
    void add(key_binding binding);
    std::vector<key_binding> const& bindings() const { return all; }

    // The keys of the last binding of the command without arguments, else
    // of the last one with arguments; null when none.
    std::vector<key_spec> const* find_binding_for_command(substring name);

private:
    std::vector<key_binding> all;
    std::unordered_map<std::string, int> found;  // name to binding index, -1 none
};
