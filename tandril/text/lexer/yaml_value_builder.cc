/*
 * Builds one value tree from parse events, writing nodes straight into their final place. The
 * frames vector is the stack of open containers: the begin calls push, end_container pops, and
 * place turns a finished node into a key of the innermost map or stores it through next_slot.
 * Frames point into the tree itself, which holds because a parent gains no member or element while
 * its child is open.
 */
#include "tandril/text/lexer/yaml_value_builder.h"

#include <utility>

#include "core/json_reader.h"

namespace {

// Counts a whole subtree in the units of alias_budget: the list ["ab", "c"] costs 48 + 50 + 49 =
// 147.
unsigned long cost_of(value const& node) {
    unsigned long cost = 48;
    switch (node.kind()) {
    case vkSTRING: cost += node.as_string().size(); break;
    case vkARRAY:
        for (value const& element : node.as_array()) cost += cost_of(element);
        break;
    case vkOBJECT:
        for (auto const& [key, member] : node.as_object()) cost += key.size() + cost_of(member);
        break;
    default: break;
    }
    return cost;
}

}  // namespace

value type_plain_scalar(substring text) {
    if (text == "null") return value();
    if (text == "true") return value::make_bool(true);
    if (text == "false") return value::make_bool(false);
    if (!text.empty() && (text.begin[0] == '-' || (text.begin[0] >= '0' && text.begin[0] <= '9'))) {
        value number;
        if (parse_number(text.begin, text.end, &number) == text.length()) return number;
    }
    return value(text);
}

yaml_value_builder::yaml_value_builder() { frames.reserve(16); }

bool yaml_value_builder::fail(source_location at, std::string message) {
    error = parse_error{at, {}, std::move(message)};
    return false;
}

// A map's frame goes back to expecting a key before the value is filled in, so the map is ready
// for its next key once a nested container ends.
value* yaml_value_builder::next_slot() {
    if (frames.empty()) {
        root = value();
        return &root;
    }
    frame& top = frames.back();
    if (top.is_map) {
        top.expecting_key = true;
        return top.member;
    }
    value_array& elements = top.container->as_array();
    elements.emplace_back();
    return &elements.back();
}

bool yaml_value_builder::add_key(value&& key, source_location at) {
    if (key.kind() == vkARRAY || key.kind() == vkOBJECT) return fail(at, "containers cannot be used as keys");
    if (key.kind() != vkSTRING) return fail(at, "keys must be strings");
    return add_key_text(key.as_string(), at);
}

// Needs an open map on top of the stack. A new key gets a default value at once, and member keeps
// its slot for the next node; a repeated key leaves the first value untouched and fails.
bool yaml_value_builder::add_key_text(substring key, source_location at) {
    frame& top = frames.back();
    // An implicit pair's map starts where its key does.
    if (top.typed_key) top.container->set_source_position(pack_source_location(at));
    auto [member, added] = top.container->as_object().try_emplace(key);
    if (!added) return fail(at, "duplicate keys");
    top.member = &member->second;
    top.expecting_key = false;
    top.typed_key = false;
    return true;
}

void yaml_value_builder::record_anchor(substring name, value const& node) {
    anchors[name.str()] = anchored{node, cost_of(node)};
}

bool yaml_value_builder::place(value&& node, source_location at, substring anchor) {
    // Recorded before the node is moved away, and for keys too, so an alias can repeat an anchored
    // key.
    if (!anchor.empty()) record_anchor(anchor, node);
    if (!frames.empty() && frames.back().is_map && frames.back().expecting_key) return add_key(std::move(node), at);
    *next_slot() = std::move(node);
    return true;
}

bool yaml_value_builder::begin_container(value&& empty, source_location at, substring anchor, bool is_map,
                                         bool typed_key) {
    // Tested before the push, so 512 open containers pass and one more is refused.
    if (frames.size() >= static_cast<unsigned long>(max_depth)) {
        return fail(at, "nesting deeper than " + std::to_string(max_depth) + " levels");
    }
    if (!frames.empty() && frames.back().is_map && frames.back().expecting_key) {
        return fail(at, "containers cannot be used as keys");
    }
    empty.set_source_position(pack_source_location(at));
    value* slot = next_slot();
    *slot = std::move(empty);
    frames.push_back(frame{slot, nullptr, is_map, is_map, typed_key, anchor.str()});
    return true;
}

bool yaml_value_builder::begin_map(source_location at, substring anchor, bool implicit_pair) {
    return begin_container(value(value_map()), at, anchor, true, implicit_pair);
}

bool yaml_value_builder::begin_sequence(source_location at, substring anchor) {
    return begin_container(value(value_array()), at, anchor, false, false);
}

bool yaml_value_builder::end_container() {
    // The anchor becomes known only now, when the copy can include all the children.
    frame done = std::move(frames.back());
    frames.pop_back();
    if (!done.anchor.empty()) record_anchor(done.anchor, *done.container);
    return true;
}

bool yaml_value_builder::scalar(substring text, yaml_scalar_style style, source_location at, substring anchor) {
    bool key = !frames.empty() && frames.back().is_map && frames.back().expecting_key;
    // Most keys are plain text, added without a value of their own.
    if (key && anchor.empty() && !frames.back().typed_key) return add_key_text(text, at);
    // In [1: x] the key is typed as a number, which add_key refuses, while a block "1: x" took the
    // shortcut above and keeps the string "1". Empty plain text is null, empty quoted text an
    // empty string.
    value node = style == yaml_scalar_style::plain && (!key || frames.back().typed_key)
                     ? (text.empty() ? value() : type_plain_scalar(text))
                     : value(text);
    node.set_source_position(pack_source_location(at));
    return place(std::move(node), at, anchor);
}

bool yaml_value_builder::alias(substring anchor, source_location at) {
    auto found = anchors.find(anchor.str());
    // Open containers are checked before the lookup result is used, since a finished node may
    // carry the same anchor name and would be copied instead.
    for (frame const& open : frames) {
        if (open.anchor == anchor) return fail(at, "alias " + anchor.str() + " refers to a node that holds it");
    }
    if (found == anchors.end()) return fail(at, "unknown anchor " + anchor.str());
    // The subtraction cannot wrap, as alias_spent never passes alias_budget.
    if (found->second.cost > alias_budget - alias_spent) return fail(at, "aliases expand beyond the size limit");
    alias_spent += found->second.cost;
    return place(value(found->second.node), at, {});
}
