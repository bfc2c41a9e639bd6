#include "tandril/text/lexer/parse_error.h"

std::string to_string(parse_error const& failure) {
    std::string text = failure.message;
    if (failure.location.row < 0) return text;
    text += " at line " + std::to_string(failure.location.row + 1);
    if (failure.location.column >= 0) text += " column " + std::to_string(failure.location.column + 1);
    return text;
}
