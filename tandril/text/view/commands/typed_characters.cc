/*
 * Reads the typed text from the arguments and converts it, cutting it for single-line controls.
 */
#include "tandril/text/view/commands/typed_characters.h"

#include "core/utf_conversions.h"
#include "tandril/text/control/interfaces/text_control_interface.h"

std::optional<std::u32string> typed_characters(text_control_interface& control, value const& args) {
    substring characters;
    if (!args.get_member("characters", &characters)) return std::nullopt;
    std::u32string text = convert_utf8_to_utf32(characters);
    if (!control.is_multi_line()) {
        size_t const newline = text.find(U'\n');
        // "ab\ncd" becomes "ab"; "\ncd" becomes an empty text, which still counts as given, unlike
        // nullopt.
        if (newline != std::u32string::npos) text.resize(newline);
    }
    return text;
}
