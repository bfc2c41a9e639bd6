#pragma once
// undo_change_id: a place in a buffer's undo history that later edits can be
// measured from: the group's index in the undo stack, its id and how many of
// its modifications had been made. As a value, an array of the three numbers.

#include <cstdint>
#include <string>

#include "core/value.h"

struct undo_change_id {
    int32_t index = 0;
    int32_t group_id = 0;
    int32_t modification_count = 0;

    friend bool operator==(undo_change_id const& x, undo_change_id const& y) {
        return x.index == y.index && x.group_id == y.group_id && x.modification_count == y.modification_count;
    }
};

inline value to_value(undo_change_id const& id) {
    return value(value_array{value::make_int(id.index), value::make_int(id.group_id),
                             value::make_int(id.modification_count)});
}

// Any array of exactly three elements; their numbers are taken as they are.
inline bool from_value(value const& v, undo_change_id* out) {
    if (v.kind() != vkARRAY || v.as_array().size() != 3) return false;
    value_array const& a = v.as_array();
    undo_change_id id;
    a[0].copy_to(&id.index);
    a[1].copy_to(&id.group_id);
    a[2].copy_to(&id.modification_count);
    *out = id;
    return true;
}

// A command as the undo history remembers it; empty with count 0 for none.
struct undo_command_record {
    std::string command;
    uint32_t repeat = 0;
};
