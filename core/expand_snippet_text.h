#pragma once
// Expands the variables of a UTF-8 text written in the snippet body language
// (snippet_body.h), for the core's expand_variables.

#include <map>
#include <string>

#include "core/snippet_body.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "core/utf_conversions.h"

// The text with its variables replaced by the map's values. A text that does
// not parse as a snippet body, or is not UTF-8, comes back unchanged. Values
// that are not UTF-8 count as empty.
inline std::string expand_snippet_text(char const* text, char const* end,
                                       std::map<std::string, std::string> const& variables) {
    std::u32string const body = convert_utf8_to_utf32(substring(text, end));
    // Invalid text converts to nothing and a sequence cut off at the end is
    // dropped; either way the text is not UTF-8 and stays as it is.
    if (utf8_encoded_size(u32substring(body)) != static_cast<unsigned long>(end - text)) return std::string(text, end);

    snippet_level root;
    if (tokenize_snippet(body, &root) != snippet_parsed) return std::string(text, end);

    snippet_variables wide;
    for (auto const& [name, value] : variables) wide.emplace(convert_utf8_to_utf32(name), convert_utf8_to_utf32(value));
    std::u32string expanded;
    expand_snippet_nodes(root, wide, &expanded);
    return convert_utf32_to_utf8(u32substring(expanded));
}
