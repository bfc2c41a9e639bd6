#include "tandril/text/lexer/context_reference.h"

namespace {

char const* const extensions[] = {".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"};

}  // namespace

bool is_external_reference(substring text) {
    if (text.begins_with("scope:")) return true;
    for (char const* extension : extensions)
        if (text.find(substring(extension))) return true;
    return false;
}

context_reference_parts split_context_reference(substring text) {
    char const* from = text.begin;
    for (char const* extension : extensions) {
        if (char const* found = text.find(substring(extension))) {
            from = found;
            break;
        }
    }
    char const* hash = substring(from, text.end).find('#');
    if (!hash) return {text, "main"};
    return {substring(text.begin, hash), substring(hash + 1, text.end)};
}
