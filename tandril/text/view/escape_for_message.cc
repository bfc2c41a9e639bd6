/*
 * Copies the text byte by byte, replacing tabs and newlines; a backslash already there stays
 * single.
 */
#include "tandril/text/view/escape_for_message.h"

std::string escape_for_message(std::string const& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}
