#pragma once
// Resolves key presses and typed characters against the key bindings: a
// later binding wins, a chord waits while what was typed is the start of a
// binding whose contexts hold, and input that matches nothing comes out
// unbound, one record at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "platform/interfaces/input_event.h"
#include "ui/bindings/key_binding_table.h"

struct input_record {
    input_event_kind kind = key;  // key or character
    px_window_t* window = nullptr;
    uint8_t pressed = 0;
    int32_t key_code = 0;
    uint32_t modifiers = 0;
    uint32_t code_point = 0;

    static input_record of(input_event const& event);
    input_event to_event() const;
};

struct binding_match {
    std::string command;  // empty: unbound
    input_record record;
    bool any_character = false;
};

class binding_matcher {
public:
    using context_check = function<bool(binding_context const&, void* user_data)>;

    binding_matcher(context_check check, void* user_data) : check(std::move(check)), user_data(user_data) {}

    void set_table(key_binding_table* t) {
        table = t;
        pending.clear();
        seen_changes = t ? t->changes() : 0;
    }
    key_binding_table* bindings() const { return table; }

    // Appends what the input resolved; true when nothing is left pending.
    // A chord pending when the table changed is dropped, unresolved.
    bool feed(input_record const& input, std::vector<binding_match>* results);
    // The character records at the front of what is pending.
    std::vector<input_record> pending_characters() const;
    bool has_pending() const { return !pending.empty(); }
    void clear_pending() { pending.clear(); }

private:
    bool contexts_hold(key_binding const& binding);

    key_binding_table* table = nullptr;
    context_check check;
    void* user_data;
    std::vector<input_record> pending;
    uint64_t seen_changes = 0;  // of the table, when pending was matched against it
};
