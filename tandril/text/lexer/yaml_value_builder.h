#pragma once
// yaml_value_builder: turns the events of a YAML parse into one value tree
// directly, with no document tree between. It types plain scalars, enforces
// the key rules (string keys, no duplicates), copies aliased values within a
// budget and caps nesting, so that a hostile document fails cleanly.
//
// The driver (parse_yaml) feeds it events in stream order and stops at the
// first call that returns false; failure() then says why.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/lexer/parse_error.h"

enum class yaml_scalar_style { plain, single_quoted, double_quoted, literal, folded };

// The value of a plain scalar: exactly "null" is null, exactly "true" or
// "false" a bool, a text that starts with "-" or a digit and that
// parse_number takes whole a number; anything else stays a string.
value type_plain_scalar(substring text);

class yaml_value_builder {
public:
    static constexpr int max_depth = 512;
    // What aliases may copy in all, counted as 48 units per value plus the
    // bytes of its strings: far above any real syntax file, far below what
    // a few nested aliases could otherwise ask for.
    static constexpr unsigned long alias_budget = 64ul << 20;

    yaml_value_builder();

    // `anchor` is empty when the node has none. `implicit_pair` marks a map
    // the parser made of "k: v" inside a flow sequence: its first key was
    // written where a value was expected and is typed like one.
    bool begin_map(source_location at, substring anchor, bool implicit_pair);
    bool begin_sequence(source_location at, substring anchor);
    bool end_container();
    bool scalar(substring text, yaml_scalar_style style, source_location at, substring anchor);
    bool alias(substring anchor, source_location at);

    // The last document's top-level value; null when there was none.
    value take_root() { return std::move(root); }
    parse_error const& failure() const { return error; }

private:
    struct frame {
        value* container;
        value* member;  // maps: the value slot of the last key
        bool is_map;
        bool expecting_key;  // maps only
        bool typed_key;      // the next key is typed (an implicit pair's)
        std::string anchor;
    };
    struct anchored {
        value node;
        unsigned long cost;
    };

    bool fail(source_location at, std::string message);
    // Where the next node goes: the member of the last key, a new sequence
    // element, or the root (replacing an earlier document's).
    value* next_slot();
    // A node that stands in key position becomes the key, when it may.
    bool add_key(value&& key, source_location at);
    bool add_key_text(substring key, source_location at);
    bool place(value&& node, source_location at, substring anchor);
    bool begin_container(value&& empty, source_location at, substring anchor, bool is_map, bool typed_key);
    void record_anchor(substring name, value const& node);

    value root;
    std::vector<frame> frames;
    std::unordered_map<std::string, anchored> anchors;
    unsigned long alias_spent = 0;
    parse_error error;
};
