#pragma once
// The key bindings in order of addition (a later binding wins), as the
// key-binding automaton matches them, and the binding a menu, tool tip or
// palette shows for a command string.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/substring.h"
#include "ui/bindings/binding_context.h"

// One press of a binding's sequence. A key entry has a key code, its
// modifiers and character 0; a character entry has key 0, modifiers 0 and a
// code point, or -1 for any character.
struct key_spec {
    int32_t key = 0;
    uint32_t modifiers = 0;
    int32_t character = 0;

    friend bool operator==(key_spec const&, key_spec const&) = default;
};

// The records own their texts, so a table built from other tables stays
// valid when those are refilled.
struct key_binding {
    std::vector<key_spec> keys;  // 1 to 16
    std::string command;         // the name, or the name, a space and JSON arguments
    std::vector<binding_context> contexts;
};

class key_binding_table {
public:
    // Removes the first binding with the same keys and the same contexts
    // (the command does not count), then appends this one.
    void add(key_binding binding);
    // Adds the other table's bindings in order, as copies.
    void add_all(key_binding_table const& other);
    // As clear and then add_all of the other table, but the copies reuse
    // the room of the bindings there were: a reloaded keymap rebuilds the
    // combined table of much the same bindings.
    void assign(key_binding_table const& other);
    // Adds the bindings in order, as add would one by one.
    void add_all(std::vector<key_binding> bindings);
    void clear();

    std::vector<key_binding> const& bindings() const { return all; }
    // Grows with every change, so that a matcher holding a partial chord
    // can tell that the bindings it matched against are gone.
    uint64_t changes() const { return change_count; }

    // The last binding of exactly this command string that has no
    // contexts, else the last one of it with contexts; null when none. The
    // answer is kept until the next change.
    key_binding const* find_binding_for_command(substring command);

private:
    friend std::string check_key_binding_table(key_binding_table const& table);

    void changed();
    static uint64_t hash_of_trigger(key_binding const& b);

    struct text_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::vector<key_binding> all;
    // Command string to binding index (or none); emptied by every change.
    std::unordered_map<std::string, std::size_t, text_hash, std::equal_to<>> found;
    // One hash of keys and conditions per binding, which the search for an
    // equal binding compares first.
    std::vector<uint64_t> triggers;
    uint64_t change_count = 0;
};

// The first broken invariant, or empty: a binding without keys or with more
// than 16, two bindings with the same keys and conditions, trigger hashes
// that disagree with the bindings, a cached command of another binding.
std::string check_key_binding_table(key_binding_table const& table);
