/*
 * Sorts a GDK key event into modifier, character, special or other key and gives it one key code.
 * Where the display's keymap is asked again, it is mostly with no modifiers applied, so Shift+a
 * and a report the same key and Shift travels in the modifier bits alone. Character keys pass
 * through a chain of fallbacks that looks for an ASCII key a binding can name on whatever layout
 * is active. The way back, from key code to keyval, needs neither an event nor the keymap.
 */
#include "platform/key_translation.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/key_codes.h"
#include "platform/key_tables.h"

namespace {

GdkKeymap* default_keymap() { return gdk_api.gdk_keymap_get_for_display(gdk_api.gdk_display_get_default()); }

// The table is asked first, so its code wins over the character GDK would give for the keyval; a
// keyval known to neither gives 0.
int32_t keyval_to_key_code(unsigned keyval) {
    if (int32_t const code = special_keyval_to_key_code(keyval)) return code;
    return static_cast<int32_t>(gdk_api.gdk_keyval_to_unicode(keyval));
}

// The key code the hardware key gives in that state and group; 0 when the
// keymap has nothing for it.
int32_t translate(GdkEventKey const* e, unsigned state, int group) {
    guint keyval = 0;
    if (!gdk_api.gdk_keymap_translate_keyboard_state(default_keymap(), e->hardware_keycode,
                                                     static_cast<GdkModifierType>(state), group, &keyval, nullptr,
                                                     nullptr, nullptr))
        return 0;
    return keyval_to_key_code(keyval);
}

// AltGr, Meta and the lock keys are not among these, so translate_key_event passes them on to its
// later branches.
bool is_modifier_keyval(unsigned keyval) {
    switch (keyval) {
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
        case GDK_KEY_Super_L:
        case GDK_KEY_Super_R: return true;
        default: return false;
    }
}

// GDK writes a character without an older keysym as 0x1000000 plus its code point: U+20B9 is
// 0x10020B9.
bool is_unicode_keyval(unsigned keyval) { return keyval >= 0x1000000 && keyval <= 0x1FFFFFF; }

bool is_character_keyval(unsigned keyval) {
    // These keypad keyvals lie above 0xF000, so they must be accepted before the cut-off below
    // rejects them.
    if (keyval == GDK_KEY_KP_Space || (keyval >= GDK_KEY_KP_Multiply && keyval <= GDK_KEY_KP_9) ||
        keyval == GDK_KEY_KP_Equal)
        return true;
    if (keyval > 0xF000 && !is_unicode_keyval(keyval)) return false;
    // Space is left to the special table, or to the plain translation should the table lack it.
    if (keyval == GDK_KEY_space) return false;
    guint32 const cp = gdk_api.gdk_keyval_to_unicode(keyval);
    return cp >= 1 && cp <= 0x10FFFE;
}

// Keys a binding names the same on every layout.
bool is_plain(int32_t code) {
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return true;
    switch (code) {
        case '\'':
        case ',':
        case '-':
        case '.':
        case '/':
        case ';':
        case '=':
        case '[':
        case '\\':
        case ']':
        case '`': return true;
        default: return false;
    }
}

int32_t printable_or_zero(int32_t code) { return code >= 0x20 && code <= 0x7E ? code : 0; }

// The highest layout group with "a" at level 0 or 1; -1 when there is none
// or the event's own group has it.
int other_latin_group(int event_group) {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_api.gdk_keymap_get_entries_for_keyval(default_keymap(), GDK_KEY_a, &keys, &count)) return -1;
    int best = -1;
    for (gint i = 0; i < count; ++i) {
        if (keys[i].level > 1) continue;
        // Latin letters in the event's own group make another group needless, even when an earlier
        // entry has set best: with entries in groups 1 and 2, an event in group 2 gives -1 and one
        // in group 0 gives 2. Leaving by break still reaches the g_free.
        if (keys[i].group == event_group) {
            best = -1;
            break;
        }
        if (keys[i].group > best) best = keys[i].group;
    }
    g_free(keys);
    return best;
}

// Returns the first code is_plain accepts, from the plain and the Shift level of the event's
// group, then from the same levels of another Latin group. A French top-row key gives '&' and then
// '1', so it reports '1'; a Cyrillic letter key finds nothing plain in its own group and takes the
// letter of the Latin one.
int32_t translate_character_key(GdkEventKey const* e) {
    int const group = e->group;
    int32_t const d0 = translate(e, 0, group);
    // With the translation switched off, d0 is the answer whatever it is, 0 included.
    if (!px_key_translation() || is_plain(d0)) return d0;
    int32_t const d1 = translate(e, GDK_SHIFT_MASK, group);
    if (is_plain(d1)) return d1;
    int32_t const r0 = printable_or_zero(d0);
    int32_t const r1 = printable_or_zero(d1);
    int32_t c = 0;
    int32_t b = 0;
    int const latin_group = other_latin_group(group);
    if (latin_group >= 0) {
        int32_t const u = translate(e, 0, latin_group);
        if (is_plain(u)) return u;
        int32_t const v = translate(e, GDK_SHIFT_MASK, latin_group);
        if (is_plain(v)) return v;
        c = printable_or_zero(u);
        b = printable_or_zero(v);
    }
    // Nothing plain turned up, so other printable ASCII will do: the event's group before the
    // Latin one, unshifted before shifted. A 0 marks a candidate that is missing.
    for (int32_t candidate : {r0, r1, c, b})
        if (candidate) return candidate;
    if (int32_t const code = hardware_keycode_to_key_code(e->hardware_keycode)) return code;
    // Shift, Control and Mod1 stay out of the state here, so they cannot alter the character; the
    // result may still be 0.
    return translate(e, e->state & (GDK_MOD2_MASK | GDK_MOD3_MASK | GDK_MOD5_MASK), group);
}

// Translates without modifiers, so that another one held down does not change which key this is.
// When the keymap gives nothing or no modifier, the event's own keyval stands.
int32_t translate_modifier_key(GdkEventKey const* e) {
    guint keyval = 0;
    if (!gdk_api.gdk_keymap_translate_keyboard_state(default_keymap(), e->hardware_keycode, GdkModifierType(0),
                                                     e->group, &keyval, nullptr, nullptr, nullptr) ||
        !is_modifier_keyval(keyval))
        keyval = e->keyval;
    return special_keyval_to_key_code(keyval);
}

}  // namespace

uint32_t modifier_bit_of_key(int32_t key) {
    switch (key) {
        case key_codes::shift: return key_modifier::shift;
        case key_codes::ctrl: return key_modifier::ctrl;
        case key_codes::alt: return key_modifier::alt;
        case key_codes::super: return key_modifier::super;
        default: return 0;
    }
}

uint32_t modifiers_from_gdk_state(unsigned state) {
    uint32_t modifiers = 0;
    if (state & GDK_SHIFT_MASK) modifiers |= key_modifier::shift;
    if (state & GDK_CONTROL_MASK) modifiers |= key_modifier::ctrl;
    if (state & GDK_MOD1_MASK) modifiers |= key_modifier::alt;
    if (state & GDK_MOD4_MASK) modifiers |= key_modifier::super;
    if (state & GDK_MOD5_MASK) modifiers |= key_modifier::altgr;
    return modifiers;
}

uint32_t pointer_modifiers_from_gdk_state(unsigned state) {
    uint32_t modifiers = modifiers_from_gdk_state(state);
    if (state & GDK_BUTTON2_MASK) modifiers |= key_modifier::button2;
    if (state & GDK_BUTTON3_MASK) modifiers |= key_modifier::button3;
    if (state & GDK_BUTTON4_MASK) modifiers |= key_modifier::button4;
    if (state & GDK_BUTTON5_MASK) modifiers |= key_modifier::button5;
    return modifiers;
}

translated_key translate_key_event(GdkEventKey const* e) {
    translated_key result;
    result.event.kind = input_event_kind::key;
    key_event_fields& key = result.event.data.key;
    key.pressed = e->type == GDK_KEY_PRESS ? 1 : 0;
    key.modifiers = modifiers_from_gdk_state(e->state);
    // Modifiers are tested ahead of the special table because only this branch corrects the
    // modifier bits: a Shift released alone arrives with GDK_SHIFT_MASK still set and leaves with
    // the shift bit cleared.
    if (is_modifier_keyval(e->keyval)) {
        key.key = translate_modifier_key(e);
        // GDK reports the state from before the event.
        if (!key.pressed) key.modifiers &= ~modifier_bit_of_key(key.key);
    } else if (is_character_keyval(e->keyval)) {
        key.key = translate_character_key(e);
    } else if (int32_t const code = special_keyval_to_key_code(e->keyval)) {
        key.key = code;
    } else {
        key.key = translate(e, 0, e->group);
        // Only this branch sets the flag; a character key whose code comes out as 0 leaves it
        // false.
        result.no_mapping = key.key == 0;
    }
    return result;
}

unsigned key_code_to_keyval(int32_t code) {
    // Negative codes are looked up in the table; positive ones count as code points, so 'a' (97)
    // gives 0x61, while U+20B9 comes back as a Unicode keyval and yields 0.
    if (code <= 0) return code ? special_key_code_to_keyval(code) : 0;
    guint const keyval = gdk_api.gdk_unicode_to_keyval(static_cast<guint32>(code));
    return is_unicode_keyval(keyval) ? 0 : keyval;
}
