/*
 * Converts between class-name text and interned id lists, and tests and hashes those lists. Ids
 * past the count keep their default, which equality relies on because it compares all three.
 */
#include "ui/theme/theme_class_list.h"

#include "core/hash_bytes.h"

theme_class_list theme_class_list::parse(substring text) {
    theme_class_list list;
    char const* p = text.begin;
    while (p != text.end && list.count < 3) {
        char const* name_end = p;
        while (name_end != text.end && *name_end != ' ') ++name_end;
        // " a" gives an empty name and then "a", while "a  b" gives just two names.
        list.ids[list.count++] = intern_class_name(substring(p, name_end));
        p = name_end;
        while (p != text.end && *p == ' ') ++p;
    }
    return list;
}

std::string theme_class_list::to_string() const {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += class_name(ids[i]).str();
    }
    return text;
}

bool theme_class_list::is_prefix_of(substring text) const {
    substring rest = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (rest.empty() || *rest.begin != ' ') return false;
            rest = rest.substr(1);
        }
        substring const name = class_name(ids[i]);
        // This compares characters, not whole words: a list holding "tab" also matches
        // "tab_control".
        if (!rest.begins_with(name)) return false;
        rest = rest.substr(name.length());
    }
    return true;
}

std::size_t theme_class_list_hash::operator()(theme_class_list const& list) const {
    // Only the used ids are hashed, two bytes each; equal lists have equal counts and ids, so
    // their hashes agree.
    return static_cast<std::size_t>(hash_bytes_64(list.ids, list.count * sizeof(uint16_t)));
}
