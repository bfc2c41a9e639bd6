#pragma once
// The digits of a hexadecimal dump that saving turns back into bytes: 0-9
// and a-f in either case; -1 for any other character. The encoder and the
// storage's saving share this one rule.

inline int hex_dump_digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}
