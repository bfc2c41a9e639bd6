#pragma once
// The two fixed tables of key translation: X keysyms (GDK keyvals) of
// special keys to key codes, and X hardware keycodes of the US layout on
// evdev (plus three Japanese keys) to key codes, the last resort for a
// character key no layout group can name.

#include <cstdint>

// 0 when the keyval is not in the table.
int32_t special_keyval_to_key_code(uint32_t keyval);
int32_t hardware_keycode_to_key_code(uint32_t keycode);
// The first keyval of the table that gives the code; 0 when none does.
uint32_t special_key_code_to_keyval(int32_t code);
