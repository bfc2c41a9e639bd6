#pragma once
// The thirteen find options in their fixed order: their keys in panel and
// command arguments, their defaults and their session keys. The order
// matters: syncing the chosen options into the active ones copies the
// first twelve by position.

#include "core/value.h"
#include "ui/observe/observer.h"
#include "ui/observe/stream_source.h"

struct find_options {
    enum index : int {
        in_selection,
        regex,
        case_sensitive,
        whole_word,
        reverse,
        wrap,
        highlight,
        preserve_case,
        show_context,
        use_buffer,
        select_text,
        use_gitignore,
        scrollbar_highlights,
        count
    };

    find_options();

    observable<bool>& operator[](int i) { return values[i]; }
    bool is(int i) const { return values[i].current(); }

    // For each key whose member in the arguments is a boolean, stores it
    // without forcing a notice; anything else is ignored.
    void load(value const& args);

    static char const* key(int i);
    // Null for select_text, which is never saved.
    static char const* session_key(int i);
    static bool default_value(int i);

    observable<bool> values[count];
};

// Options 0 to 5 and select_text; with `all` also highlight, preserve_case
// and scrollbar_highlights.
void observe_find_options(observer& o, find_options& options, bool all);
