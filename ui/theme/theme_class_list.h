#pragma once
// The theme class names a control carries: up to three ids of the
// class-name table, compared as a whole.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/substring.h"
#include "ui/theme/interned_names.h"

struct theme_class_list {
    uint16_t count = 0;
    uint16_t ids[3] = {no_name_id, no_name_id, no_name_id};

    // Up to three names, each ending at a space; the spaces after a name
    // are skipped, so a leading space gives an empty first name. Text after
    // the third name is ignored.
    static theme_class_list parse(substring text);
    // The names joined by single spaces.
    std::string to_string() const;
    // Each name in order begins the rest of the text, one space between
    // consecutive names; whatever follows the last name does not matter. An
    // empty list matches any text.
    bool is_prefix_of(substring text) const;

    friend bool operator==(theme_class_list const& a, theme_class_list const& b) {
        return a.count == b.count && a.ids[0] == b.ids[0] && a.ids[1] == b.ids[1] && a.ids[2] == b.ids[2];
    }
};

struct theme_class_list_hash {
    std::size_t operator()(theme_class_list const& list) const;
};
