/*
 * Translates setting words into bits through one table, whose rows hold a word's bit in each of
 * the two flag spaces, and converts a whole option set to style flags by moving the low bits that
 * differ.
 */
#include "render/font_options.h"

#include <iterator>

namespace {

struct option_word {
    char const* word;
    uint32_t option;
    uint32_t render;
};

constexpr option_word option_words[] = {
    {"bold", 1, 0},
    {"italic", 16, 0},
    {"no_antialias", 2, 4},
    {"gray_antialias", 4, 8},
    {"subpixel_antialias", 8, 16},
    {"directwrite", 32, 32},
    {"gdi", 64, 64},
    {"no_round", 128, 128},
    {"glow", 256, 256},
    {"dwrite_cleartype_classic", 512, 512},
    {"dwrite_cleartype_natural", 1024, 1024},
    {"no_liga", 2048, 2048},
    {"no_clig", 4096, 4096},
    {"no_calt", 8192, 8192},
    {"dlig", 0x4000, 0x4000},
    {"ss01", 0x8000, 0x8000},
    {"ss02", 0x10000, 0x10000},
    {"ss03", 0x20000, 0x20000},
    {"ss04", 0x40000, 0x40000},
    {"ss05", 0x80000, 0x80000},
    {"ss06", 0x100000, 0x100000},
    {"ss07", 0x200000, 0x200000},
    {"ss08", 0x400000, 0x400000},
    {"ss09", 0x800000, 0x800000},
    {"ss10", 0x1000000, 0x1000000},
};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the given word is lower-cased, so table words must be written in lower case. Comparing
// sizes first keeps the index within both strings.
option_word const* find_word(std::string_view word) {
    for (option_word const& entry : option_words) {
        std::string_view const name = entry.word;
        if (name.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = ascii_lower(word[i]) == name[i];
        if (same) return &entry;
    }
    return nullptr;
}

}  // namespace

font_option_flags parse_font_option(std::string_view word) {
    option_word const* found = find_word(word);
    return {found ? found->option : 0};
}

font_style_flags parse_font_render_option(std::string_view word) {
    option_word const* found = find_word(word);
    return {found ? found->render : 0};
}

font_style_flags font_options_to_style_flags(font_option_flags option_set) {
    uint32_t const options = option_set.bits;
    // The mask keeps bit 0 and bits 5 to 24; the bits between must be left out, as option 2 would
    // otherwise read as italic. Options 2, 16 and 256 together make 274, of which 256 stays here
    // and 2 and 4 are added below, giving 262.
    uint32_t flags = options & (1u | (0x1ffffe0u));
    if (options & 16) flags |= font_style::italic;
    if (options & 2) flags |= font_style::no_antialias;
    if (options & 4) flags |= font_style::gray_antialias;
    if (options & 8) flags |= font_style::subpixel_antialias;
    return {flags};
}
