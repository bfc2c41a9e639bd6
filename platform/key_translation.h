#pragma once
// GDK key events to the editor's key records, and key codes back to GDK
// keyvals for menus and accelerators. Main thread (the keymap is GDK's).

#include <cstdint>

#include "platform/interfaces/input_event.h"

struct _GdkEventKey;

struct translated_key {
    input_event event;  // kind key; window not set
    // A key that is neither a character key nor has a key code.
    bool no_mapping = false;
};

translated_key translate_key_event(_GdkEventKey const* gdk_event);

// key_modifier bits of a GDK state; lock, Mod2 and Mod3 are dropped.
uint32_t modifiers_from_gdk_state(unsigned state);
// The same plus the bits of held pointer buttons 2 to 5.
uint32_t pointer_modifiers_from_gdk_state(unsigned state);

// The modifier bit a modifier key's code holds; 0 for other keys.
uint32_t modifier_bit_of_key(int32_t key);

// The GDK keyval of a key code; 0 when a character has only a Unicode
// keyval.
unsigned key_code_to_keyval(int32_t code);
