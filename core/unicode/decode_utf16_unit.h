#pragma once
// Feeds UTF-16 one unit at a time, holding a high surrogate until the unit
// after it.

#include <cstdint>

// Results of decode_utf16_unit.
inline constexpr int utf16_unit_done = 0;      // a code point was written, or nothing is pending
inline constexpr int utf16_unit_pending = 1;   // a high surrogate is held for the next unit
inline constexpr int utf16_unit_invalid = 12;  // the unit does not continue the text; nothing written

// `*pending_high` is 0 when no high surrogate is held. With one held, a low
// surrogate completes the pair; any other unit is invalid and leaves the
// held one in place, so the caller decides what to do with both.
inline int decode_utf16_unit(uint16_t* pending_high, uint32_t unit, char32_t* out) {
    bool const is_high = unit >= 0xD800 && unit <= 0xDBFF;
    bool const is_low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (*pending_high == 0) {
        if (is_high) {
            *pending_high = static_cast<uint16_t>(unit);
            return utf16_unit_pending;
        }
        if (is_low) return utf16_unit_invalid;
        *out = static_cast<char32_t>(unit);
        return utf16_unit_done;
    }
    if (!is_low) return utf16_unit_invalid;
    *out = 0x10000 + ((static_cast<char32_t>(*pending_high) - 0xD800) << 10) + (unit - 0xDC00);
    *pending_high = 0;
    return utf16_unit_done;
}
