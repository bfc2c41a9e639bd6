/*
 * Accepts the four line_ending values with an empty string; a value outside them falls past the
 * switch.
 */
#include "tandril/text/token/storage/text_format.h"

std::string check_text_format(text_format const& format) {
    switch (format.ending) {
    case line_ending::CRLF:
    case line_ending::LFCR:
    case line_ending::LF:
    case line_ending::CR:
        return {};
    }
    return "line ending is none of the four";
}
