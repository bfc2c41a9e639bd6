/*
 * Walks the scope name once from left to right; a later language atom replaces an earlier one,
 * while a flag once set stays set.
 */
#include "index/classify_scope.h"

scope_kind classify_scope(substring scope_name) {
    scope_kind kind;
    bool have_first = false;
    bool have_language = false;
    char const* at = scope_name.begin;
    while (at < scope_name.end) {
        while (at < scope_name.end && *at == ' ') ++at;
        char const* end = at;
        while (end < scope_name.end && *end != ' ') ++end;
        if (end == at) break;
        substring const atom(at, end);
        // For example, "text.html source.js string.quoted" gives the atom "source.js" with
        // in_string set.
        if (atom.begins_with("text.") || atom.begins_with("source.")) {
            kind.atom = atom;
            have_language = true;
        } else if (!have_first && !have_language) {
            kind.atom = atom;
        }
        have_first = true;
        if (atom.begins_with("comment")) kind.in_comment = 1;
        if (atom.begins_with("string")) kind.in_string = 1;
        at = end;
    }
    return kind;
}
