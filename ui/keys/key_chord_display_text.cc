#include "ui/keys/key_chord_display_text.h"

#include <cstring>

#include "core/utf_conversions.h"
#include "platform/interfaces/key_codes.h"
#include "ui/keys/key_name.h"

namespace {

void append_modifiers(uint32_t modifiers, string_buffer* out) {
    static struct {
        uint32_t bit;
        char const* text;
    } const order[] = {
        {key_modifier::super, "Super+"}, {key_modifier::ctrl, "Ctrl+"},   {key_modifier::alt, "Alt+"},
        {key_modifier::altgr, "AltGr+"}, {key_modifier::shift, "Shift+"},
    };
    for (auto const& m : order)
        if (modifiers & m.bit) out->append(m.text);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// keypad_enter -> Keypad Enter, f5 -> F5.
void append_capitalised(char const* name, string_buffer* out) {
    bool word_start = true;
    for (char const* p = name; *p; ++p) {
        if (*p == '_') {
            *out += ' ';
            word_start = true;
            continue;
        }
        *out += word_start ? upper(*p) : *p;
        word_start = false;
    }
}

// False when the key has nothing to show.
bool append_key(key_chord const& chord, string_buffer* out) {
    append_modifiers(chord.modifiers, out);
    if (chord.key) {
        if (chord.key == key_codes::pause && (chord.modifiers & key_modifier::ctrl)) {
            out->append("Break");
            return true;
        }
        char buffer[8];
        char const* name = key_name(chord.key, buffer);
        if (!*name || std::strcmp(name, "unknown") == 0) return false;
        if (chord.character) {
            out->append(name);
        } else {
            append_capitalised(name, out);
        }
        return true;
    }
    if (chord.character == 0) return false;
    if (chord.character == ' ') {
        out->append("Space");
        return true;
    }
    unsigned char bytes[4];
    bool invalid = false;
    int const n = utf8_encode_codepoint(static_cast<int>(chord.character), bytes, &invalid);
    out->append(bytes, static_cast<unsigned long>(n));
    return true;
}

}  // namespace

substring key_chord_display_text(key_chord const* keys, unsigned long count, string_buffer* out) {
    out->length = 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (i) out->append(", ");
        if (!append_key(keys[i], out)) {
            out->length = 0;
            break;
        }
    }
    return substring(out->data, out->data + out->length);
}
