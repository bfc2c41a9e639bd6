/*
 * Replaces the five markup characters with entities in a single pass over the input, so the
 * ampersands it writes are not escaped again.
 */
#include "tandril/text/view/auto_complete/html_escape.h"

std::string html_escape(std::string const& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}
