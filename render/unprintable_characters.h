#pragma once
// Code points shown as readable replacement text ("<0x07>", "<BEL>"): the C0
// and C1 controls (but tab and line feed) always, and by flag the white
// space characters (1), the fillers and invisible operators (2) and the
// bidirectional controls (4). Flag 8 names them instead of giving their
// hexadecimal codes.

#include <cstdint>
#include <string>

namespace unprintable {
inline constexpr uint32_t white_space = 1;
inline constexpr uint32_t fillers = 2;
inline constexpr uint32_t bidi_controls = 4;
inline constexpr uint32_t by_name = 8;
}  // namespace unprintable

bool is_unprintable(char32_t cp, uint32_t flags);
// The text shown for an unprintable code point: its name with flag 8 when
// it has one, else "<0x" and two hex digits up to U+00FF or four (the low
// 16 bits) above, and ">".
std::u32string unprintable_replacement(char32_t cp, uint32_t flags);
