/*
 * Keeps the options' keys and defaults in one table and serves construction, loading and lookups
 * from it by position. A row's place must match the enumerator of the same option, as nothing else
 * ties the two together.
 */
#include "app/find/find_options.h"

namespace {

struct option_row {
    char const* key;
    bool default_value;
    char const* session_key;
};

// The argument key and the session key are separate columns because they can differ: use_buffer is
// saved as use_buffer2.
option_row const rows[find_options::count] = {
    {"in_selection", false, "in_selection"},
    {"regex", false, "regex"},
    {"case_sensitive", false, "case_sensitive"},
    {"whole_word", false, "whole_word"},
    {"reverse", false, "reverse"},
    {"wrap", true, "wrap"},
    {"highlight", true, "highlight"},
    {"preserve_case", false, "preserve_case"},
    {"show_context", true, "show_context"},
    {"use_buffer", true, "use_buffer2"},
    {"select_text", true, nullptr},
    {"use_gitignore", true, "use_gitignore"},
    {"scrollbar_highlights", true, "scrollbar_highlights"},
};

}  // namespace

find_options::find_options() {
    for (int i = 0; i < count; ++i) values[i].store(rows[i].default_value);
}

void find_options::load(value const& args) {
    if (args.kind() != vkOBJECT) return;
    value_map const& members = args.as_object();
    for (int i = 0; i < count; ++i) {
        auto const found = members.find(rows[i].key);
        // Given {"regex": true, "wrap": 1}, regex is set and wrap keeps its value, because a
        // number isn't taken for a boolean.
        if (found != members.end() && found->second.kind() == vkBOOL) values[i].set(found->second.as_bool(), false);
    }
}

char const* find_options::key(int i) { return rows[i].key; }

char const* find_options::session_key(int i) { return rows[i].session_key; }

bool find_options::default_value(int i) { return rows[i].default_value; }

void observe_find_options(observer& o, find_options& options, bool all) {
    // Walks a range of enumerators, so an option moved into or out of it changes what is observed.
    for (int i = find_options::in_selection; i <= find_options::wrap; ++i) o.observe(&options[i]);
    o.observe(&options[find_options::select_text]);
    if (!all) return;
    o.observe(&options[find_options::highlight]);
    o.observe(&options[find_options::preserve_case]);
    o.observe(&options[find_options::scrollbar_highlights]);
}
