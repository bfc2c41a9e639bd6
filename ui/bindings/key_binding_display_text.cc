/*
 * Copies each key_spec of the binding into a key_chord and has key_chord_display_text write them
 * together; one any-character key gives up the whole text.
 */
#include "ui/bindings/key_binding_display_text.h"

#include <vector>

#include "core/string_buffer.h"
#include "ui/keys/key_chord_display_text.h"

std::string key_binding_display_text(key_binding const& binding) {
    std::vector<key_chord> chords;
    for (key_spec const& k : binding.keys) {
        if (k.character < 0) return {};
        chords.push_back({k.key, k.modifiers, static_cast<uint32_t>(k.character)});
    }
    string_buffer text;
    return key_chord_display_text(chords.data(), chords.size(), &text).str();
}
