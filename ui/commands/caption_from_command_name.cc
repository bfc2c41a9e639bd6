/*
 * Builds a display caption from a name in one pass over its bytes, with a flag that remembers
 * whether the next byte begins a word.
 */
#include "ui/commands/caption_from_command_name.h"

std::string caption_from_command_name(substring name) {
    std::string caption;
    caption.reserve(name.length());
    bool word_start = true;
    for (char const* p = name.begin; p != name.end; ++p) {
        char const c = *p;
        if (c == '_') {
            caption += ' ';
            word_start = true;
            continue;
        }
        // A digit also ends the word start: "2nd_tab" gives "2nd Tab".
        caption += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return caption;
}
