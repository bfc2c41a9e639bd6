#pragma once
// The property values a theme's rules give one control: at most 64
// entries, and an index from property index to entry position.

#include <cstdint>
#include <cstring>

#include "core/value.h"
#include "ui/theme/property.h"

struct style_record {
    static constexpr int capacity = 64;
    static constexpr uint8_t no_entry = 0xFF;

    struct entry {
        property const* prop = nullptr;
        value v;
    };

    style_record() { std::memset(index, no_entry, sizeof index); }

    // A later value of the same property replaces the earlier; properties
    // beyond the capacity, or indexed past it, are dropped.
    void set(property const* p, value v) {
        if (p->index >= capacity) return;
        uint8_t& position = index[p->index];
        if (position == no_entry) {
            if (count == capacity) return;
            position = static_cast<uint8_t>(count++);
        }
        entries[position].prop = p;
        entries[position].v = std::move(v);
    }
    // The entry of a property, or null.
    entry const* find(property const* p) const {
        if (p->index >= capacity || index[p->index] == no_entry) return nullptr;
        return &entries[index[p->index]];
    }

    int count = 0;
    entry entries[capacity];
    uint8_t index[capacity];
};
