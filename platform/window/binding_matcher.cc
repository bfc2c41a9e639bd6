/*
 * Collects input records in a pending list and matches the list from its front against the
 * bindings. A full match removes the records it used, and when nothing matches only the front
 * record is released as unbound, so the rest get another try. The loop ends when the list is empty
 * or forms the start of a chord. input_record carries the fields of an input_event that matter for
 * its kind, and to_event rebuilds an event from them.
 */
#include "platform/window/binding_matcher.h"

input_record input_record::of(input_event const& event) {
    input_record r;
    r.kind = event.kind;
    r.window = event.window;
    if (event.kind == key) {
        r.pressed = event.data.key.pressed;
        r.key_code = event.data.key.key;
        r.modifiers = event.data.key.modifiers;
    } else {
        r.code_point = event.data.character.code_point;
    }
    return r;
}

input_event input_record::to_event() const {
    input_event e{};
    e.kind = kind;
    e.window = window;
    if (kind == key) {
        e.data.key.pressed = pressed;
        e.data.key.key = key_code;
        e.data.key.modifiers = modifiers;
    } else {
        e.data.character.code_point = code_point;
    }
    return e;
}

namespace {

bool spec_matches(key_spec const& spec, input_record const& r, bool* any) {
    // A spec with character 0 stands for a key and needs exactly equal modifiers, so an extra
    // modifier prevents the match. Otherwise -1 takes any character and other values one code
    // point.
    if (spec.character == 0) return r.kind == key && r.key_code == spec.key && r.modifiers == spec.modifiers;
    if (r.kind != character) return false;
    if (spec.character == -1) {
        *any = true;
        return true;
    }
    return r.code_point == static_cast<uint32_t>(spec.character);
}

}  // namespace

bool binding_matcher::contexts_hold(key_binding const& binding) {
    // A binding without contexts holds everywhere; one with contexts cannot hold while no check is
    // set.
    for (binding_context const& context : binding.contexts)
        if (!check || !check(context, user_data)) return false;
    return true;
}

bool binding_matcher::feed(input_record const& input, std::vector<binding_match>* results) {
    if (!table) {
        results->push_back({{}, input, false});
        return false;
    }
    // Clearing comes before the new record is added, so the current input is still resolved
    // against the changed table.
    if (table->changes() != seen_changes) {
        pending.clear();
        seen_changes = table->changes();
    }
    pending.push_back(input);
    bool done = false;
    while (!pending.empty()) {
        bool matched = false;
        auto const& all = table->bindings();
        // Walking backwards lets later bindings win, even when they must wait. With "A" bound
        // first and the chord "A B" later, A waits; if C follows, the chord fails, "A" matches
        // with the first record, and C is then tried alone.
        for (auto b = all.rbegin(); b != all.rend() && !matched; ++b) {
            bool any = false;
            std::size_t i = 0;
            bool fits = true;
            for (; i < b->keys.size() && i < pending.size(); ++i) {
                if (!spec_matches(b->keys[i], pending[i], &any)) {
                    fits = false;
                    break;
                }
            }
            if (!fits) continue;
            if (i < b->keys.size()) {
                // What is pending starts this binding: wait for more.
                if (contexts_hold(*b)) return true;
                continue;
            }
            if (!contexts_hold(*b)) continue;
            // The match carries the chord's last record, copied before the erase shifts the list.
            results->push_back({b->command, pending[i - 1], any});
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i));
            done = pending.empty();
            matched = true;
        }
        if (matched) continue;
        results->push_back({{}, pending.front(), false});
        pending.erase(pending.begin());
    }
    return done;
}

std::vector<input_record> binding_matcher::pending_characters() const {
    std::vector<input_record> out;
    for (input_record const& r : pending) {
        // Only the leading run counts: for a character, a key and another character, just the
        // first is returned.
        if (r.kind != character) break;
        out.push_back(r);
    }
    return out;
}
