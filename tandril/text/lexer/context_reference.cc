/*
 * Finds the file extension in a reference and uses its place both to tell external references from
 * local names and to decide which "#" separates file from context name.
 */
#include "tandril/text/lexer/context_reference.h"

#include <string_view>


namespace {

constexpr std::string_view syntax_extensions[] = {".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"};

std::string_view view(substring text) { return std::string_view(text.begin, text.length()); }

// The place of the first extension found, tried in order; npos for none.
std::size_t extension_position(std::string_view text) {
    // List order decides, not place in the text: an extension listed earlier wins even when
    // another stands further left.
    for (std::string_view extension : syntax_extensions)
        if (std::size_t const at = text.find(extension); at != std::string_view::npos) return at;
    return std::string_view::npos;
}

}  // namespace

external_reference is_external_reference(substring text) {
    std::string_view const t = view(text);
    if (t.starts_with("scope:")) return {true, 0};
    std::size_t const at = extension_position(t);
    return {at != std::string_view::npos, at};
}

context_reference_parts split_context_reference(substring text) {
    std::string_view const t = view(text);
    std::size_t const extension = extension_position(t);
    // Starting at the extension keeps a "#" in a folder name out of the split:
    // "a#b/C.tmLanguage#x" gives "a#b/C.tmLanguage" and "x".
    std::size_t const hash = t.find('#', extension == std::string_view::npos ? 0 : extension);
    if (hash == std::string_view::npos) return {text, substring("main")};
    // A "#" at the very end gives an empty name, not "main".
    return {substring(text.begin, text.begin + hash), substring(text.begin + hash + 1, text.end)};
}
