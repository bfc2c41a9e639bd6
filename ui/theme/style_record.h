#pragma once
// The property items a theme's rules give one control: at most 64
// entries in the order their properties were first matched, and a table
// from property index to entry position. The table is never cleared: a
// position counts only while it is below the count and its entry holds
// the same property, so a record is reused by resetting the count alone.

#include <cstdint>

#include "ui/theme/property.h"
#include "ui/theme/theme_property_items.h"

struct style_record {
    static constexpr int capacity = 64;

    struct entry {
        property const* prop;
        uint8_t kind;  // style_item_kind
        // A `value const*` for a literal, else the theme's item of the kind.
        void const* item;
    };

    void clear() { count = 0; }

    // A later item of the same property replaces the earlier; properties
    // beyond the capacity, or indexed past it, are dropped.
    void set(property const* p, uint8_t kind, void const* item) {
        if (p->index >= capacity) return;
        uint8_t& position = positions[p->index];
        if (!(position < count && entries[position].prop == p)) {
            if (count == capacity) return;
            position = static_cast<uint8_t>(count++);
            entries[position].prop = p;
        }
        entries[position].kind = kind;
        entries[position].item = item;
    }
    void set_literal(property const* p, value const* v) { set(p, style_item_literal, v); }

    // The entry of a property, or null.
    entry const* find(property const* p) const {
        if (p->index >= capacity) return nullptr;
        uint8_t const position = positions[p->index];
        return position < count && entries[position].prop == p ? &entries[position] : nullptr;
    }

    uint32_t count = 0;
    entry entries[capacity];
    uint8_t positions[capacity] = {};
};
