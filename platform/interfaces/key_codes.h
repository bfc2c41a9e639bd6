#pragma once
// The key codes and modifier bits of the whole editor (key bindings, menus,
// text input). A positive code is a Unicode code point, the unshifted
// character of a character key; a special key is 0x80000000 plus a small
// number.

#include <cstdint>

namespace key_codes {

inline constexpr int32_t special = static_cast<int32_t>(0x80000000u);

inline constexpr int32_t backspace = special + 0x08;
inline constexpr int32_t tab = special + 0x09;
inline constexpr int32_t clear = special + 0x0C;
inline constexpr int32_t enter = special + 0x0D;
inline constexpr int32_t pause = special + 0x13;
inline constexpr int32_t escape = special + 0x1B;
inline constexpr int32_t space = special + 0x20;
inline constexpr int32_t delete_key = special + 0x7F;
inline constexpr int32_t keypad0 = special + 0x100;  // to keypad9 at + 0x109
inline constexpr int32_t keypad_period = special + 0x10A;
inline constexpr int32_t keypad_divide = special + 0x10B;
inline constexpr int32_t keypad_multiply = special + 0x10C;
inline constexpr int32_t keypad_minus = special + 0x10D;
inline constexpr int32_t keypad_plus = special + 0x10E;
inline constexpr int32_t keypad_enter = special + 0x10F;
inline constexpr int32_t keypad_equals = special + 0x110;
inline constexpr int32_t up = special + 0x111;
inline constexpr int32_t down = special + 0x112;
inline constexpr int32_t right = special + 0x113;
inline constexpr int32_t left = special + 0x114;
inline constexpr int32_t insert = special + 0x115;
inline constexpr int32_t home = special + 0x116;
inline constexpr int32_t end = special + 0x117;
inline constexpr int32_t pageup = special + 0x118;
inline constexpr int32_t pagedown = special + 0x119;
inline constexpr int32_t f1 = special + 0x11A;  // to f24 at + 0x131
inline constexpr int32_t ctrl = special + 0x136;
inline constexpr int32_t shift = special + 0x137;
inline constexpr int32_t alt = special + 0x138;
inline constexpr int32_t super = special + 0x139;
inline constexpr int32_t sysreq = special + 0x13E;
inline constexpr int32_t context_menu = special + 0x140;
inline constexpr int32_t browser_back = special + 0x145;
inline constexpr int32_t browser_forward = special + 0x146;
inline constexpr int32_t browser_refresh = special + 0x147;
inline constexpr int32_t browser_stop = special + 0x148;
inline constexpr int32_t browser_search = special + 0x149;
inline constexpr int32_t browser_favorites = special + 0x14A;
inline constexpr int32_t browser_home = special + 0x14B;
inline constexpr int32_t copy = special + 0x14C;
inline constexpr int32_t cut = special + 0x14D;
inline constexpr int32_t paste = special + 0x14E;
inline constexpr int32_t undo = special + 0x14F;
inline constexpr int32_t redo = special + 0x150;
inline constexpr int32_t find = special + 0x151;
inline constexpr int32_t cancel = special + 0x152;
inline constexpr int32_t back = special + 0x153;
inline constexpr int32_t forward = special + 0x154;
inline constexpr int32_t stop = special + 0x155;
inline constexpr int32_t refresh = special + 0x156;
inline constexpr int32_t open = special + 0x157;
inline constexpr int32_t close = special + 0x158;
inline constexpr int32_t save = special + 0x159;
inline constexpr int32_t reload = special + 0x15A;
// What the X keysym Select gives; it has no binding name.
inline constexpr int32_t select = special + 0x15B;

inline constexpr int32_t keypad(int digit) { return keypad0 + digit; }
inline constexpr int32_t function_key(int number) { return f1 + number - 1; }

}  // namespace key_codes

namespace key_modifier {

// Pointer events carry these beside the keyboard bits; button 1 has none.
inline constexpr uint32_t button3 = 0x2;
inline constexpr uint32_t button2 = 0x4;
inline constexpr uint32_t button4 = 0x8;
inline constexpr uint32_t button5 = 0x10;

inline constexpr uint32_t shift = 0x20;
inline constexpr uint32_t ctrl = 0x40;
inline constexpr uint32_t alt = 0x80;
inline constexpr uint32_t super = 0x100;
inline constexpr uint32_t altgr = 0x200;
// The keyboard's modifier keys, without the pointer buttons.
inline constexpr uint32_t keys = shift | ctrl | alt | super | altgr;

}  // namespace key_modifier
