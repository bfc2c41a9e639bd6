/*
 * Builds the pieces that the checks join into messages, with source and marker lines sharing one
 * gutter so that a marker at column n stands under character n.
 */
#include "tandril/text/services/syntax_test_layout.h"

int32_t character_count(std::string_view text) {
    int32_t count = 0;
    // "é" is the bytes C3 A9; the second has the form 10xxxxxx and is passed over, so the count is
    // 1.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string test_location(std::string_view path, int32_t line, int32_t column) {
    std::string out(path);
    if (line > 0) out += ":" + std::to_string(line);
    if (line > 0 && column > 0) out += ":" + std::to_string(column);
    return out;
}

int32_t digit_count(int32_t number) {
    int32_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

void append_source_line(std::string& out, int32_t width, int32_t number, std::string_view text) {
    std::string const digits = std::to_string(number);
    // The test also keeps the unsigned subtraction from wrapping when the number is wider than
    // `width`.
    if (static_cast<int32_t>(digits.size()) < width) out.append(width - digits.size(), ' ');
    out += digits;
    out += " | ";
    out += text;
    out += '\n';
}

void append_marker_line(std::string& out, int32_t width, int32_t column, int32_t length, char marker) {
    out.append(width, ' ');
    out += " | ";
    if (column > 1) out.append(column - 1, ' ');
    // Stops right at the column, so a caller can draw its own run from there.
    if (length <= 0) return;
    out.append(length, marker);
    out += ' ';
}

std::string symbol_description(std::string_view name, std::string_view word) {
    std::string out = "`";
    out += name;
    out += "` (";
    out += word;
    out += ")";
    return out;
}
