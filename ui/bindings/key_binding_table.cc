#include "ui/bindings/key_binding_table.h"

#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr std::size_t not_found = static_cast<std::size_t>(-1);

bool same_trigger(key_binding const& a, key_binding const& b) { return a.keys == b.keys && a.contexts == b.contexts; }

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

}  // namespace

// The keys and the conditions, of operands only their kind and a string's
// text: equal triggers hash alike, and the rest is settled by same_trigger.
uint64_t key_binding_table::hash_of_trigger(key_binding const& b) {
    static_assert(sizeof(key_spec) == 12, "key_spec has no padding");
    std::hash<std::string_view> const text_hash;
    uint64_t h = text_hash(
        std::string_view(reinterpret_cast<char const*>(b.keys.data()), b.keys.size() * sizeof(key_spec)));
    for (binding_context const& c : b.contexts) {
        h = mix(h, text_hash(c.key));
        h = mix(h, static_cast<uint64_t>(c.op) << 8 | static_cast<uint64_t>(c.match_all) << 4 | c.operand.kind());
        if (c.operand.kind() == vkSTRING) h = mix(h, text_hash(c.operand.as_string()));
    }
    return h;
}

void key_binding_table::changed() {
    found.clear();
    ++change_count;
}

void key_binding_table::add(key_binding binding) {
    uint64_t const hash = hash_of_trigger(binding);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (triggers[i] != hash || !same_trigger(all[i], binding)) continue;
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        triggers.erase(triggers.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    all.push_back(std::move(binding));
    triggers.push_back(hash);
    changed();
}

void key_binding_table::add_all(key_binding_table const& other) {
    if (&other == this) return;
    if (all.empty()) return assign(other);
    add_all(std::vector<key_binding>(other.all));
}

void key_binding_table::assign(key_binding_table const& other) {
    if (&other == this) return;
    all = other.all;
    triggers = other.triggers;
    changed();
}

// As many adds in a row leave it: each trigger once, where its last
// binding was added. Walked from the end, a binding goes when one after it
// that stays has its trigger; the ones that stay are found by hash in an
// open-addressed table of indexes.
void key_binding_table::add_all(std::vector<key_binding> bindings) {
    if (bindings.empty()) return;
    std::size_t const old_size = all.size();
    triggers.reserve(old_size + bindings.size());
    for (key_binding const& b : bindings) triggers.push_back(hash_of_trigger(b));
    // An empty table, the usual case, takes the vector whole.
    if (all.empty()) {
        all = std::move(bindings);
    } else {
        all.reserve(old_size + bindings.size());
        std::move(bindings.begin(), bindings.end(), std::back_inserter(all));
    }
    std::size_t slots = 16;
    while (slots < 2 * all.size()) slots *= 2;
    std::vector<std::size_t> kept(slots, not_found);
    std::vector<bool> keep(all.size(), true);
    for (std::size_t i = all.size(); i-- > 0;) {
        std::size_t slot = triggers[i] & (slots - 1);
        for (; kept[slot] != not_found; slot = (slot + 1) & (slots - 1)) {
            std::size_t const j = kept[slot];
            if (triggers[j] == triggers[i] && same_trigger(all[j], all[i])) {
                keep[i] = false;
                break;
            }
        }
        if (keep[i]) kept[slot] = i;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!keep[i]) continue;
        if (out != i) {
            all[out] = std::move(all[i]);
            triggers[out] = triggers[i];
        }
        ++out;
    }
    all.resize(out);
    triggers.resize(out);
    changed();
}

// The vectors keep their room: a cleared table is normally refilled.
void key_binding_table::clear() {
    all.clear();
    triggers.clear();
    changed();
}

key_binding const* key_binding_table::find_binding_for_command(substring command) {
    std::string_view const text(command.begin, command.length());
    if (auto cached = found.find(text); cached != found.end())
        return cached->second == not_found ? nullptr : &all[cached->second];
    std::size_t index = not_found;
    for (std::size_t i = all.size(); i-- > 0;) {
        if (all[i].contexts.empty() && all[i].command == text) {
            index = i;
            break;
        }
    }
    if (index == not_found) {
        for (std::size_t i = all.size(); i-- > 0;) {
            if (all[i].command == text) {
                index = i;
                break;
            }
        }
    }
    // A command without a binding is remembered too: menus ask for every
    // item each time they open.
    found.emplace(std::string(text), index);
    return index == not_found ? nullptr : &all[index];
}

std::string check_key_binding_table(key_binding_table const& table) {
    auto const& all = table.all;
    if (table.triggers.size() != all.size()) return "the trigger hashes are not one per binding";
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].keys.empty() || all[i].keys.size() > 16) return "binding " + std::to_string(i) + " has bad keys";
        if (table.triggers[i] != key_binding_table::hash_of_trigger(all[i]))
            return "binding " + std::to_string(i) + " has a stale trigger hash";
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (same_trigger(all[i], all[j]))
                return "bindings " + std::to_string(i) + " and " + std::to_string(j) + " are equal";
    }
    for (auto const& [command, index] : table.found) {
        if (index == not_found) continue;
        if (index >= all.size() || all[index].command != command) return "the cache names another binding";
    }
    return {};
}
