#include "tandril/text/syntax/find_spell_words.h"

#include "core/unicode/char_class.h"
#include "tandril/text/syntax/spell_checker.h"

namespace {

bool is_letter(char32_t c) { return get_char_class(c) <= char_class_lo; }

bool is_word_char(char32_t c) {
    if (c == U'_') return true;
    int const k = get_char_class(c);
    return k <= char_class_lo || k == char_class_nd || k == char_class_nl;
}

bool is_apostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

// Calls `visit` with each word in order until it returns false.
template <class Visit>
void for_each_spell_word(u32substring text, Visit visit) {
    while (!text.empty()) {
        u32substring word = next_spell_word(text);
        if (word.empty() || !visit(word)) return;
        text = u32substring(word.end, text.end);
    }
}

}  // namespace

u32substring next_spell_word(u32substring text) {
    char32_t const* run = text.begin;
    bool usable = true;
    bool has_letter = false;
    for (char32_t const* c = text.begin; c != text.end; ++c) {
        if (is_word_char(*c)) {
            if (*c == U'_' || *c > 0xFFFF || (*c >= U'A' && *c <= U'Z' && c != run)) usable = false;
            if (is_letter(*c)) has_letter = true;
            continue;
        }
        if (is_apostrophe(*c) && c != run && c + 1 != text.end && is_letter(c[-1]) && is_letter(c[1])) {
            ++c;  // the letter after it joins without further tests
            continue;
        }
        if (c != run && usable && has_letter) return u32substring(run, c);
        run = c + 1;
        usable = true;
        has_letter = false;
    }
    if (run != text.end && usable && has_letter) return u32substring(run, text.end);
    return u32substring(text.end, text.end);
}

spell_word_positions find_spell_words(u32substring text, uint16_t mask) {
    spell_word_positions out;
    if (!mask) return out;
    unsigned i = 0;
    for_each_spell_word(text, [&](u32substring word) {
        if (mask & (1u << i)) {
            auto const start = static_cast<unsigned>(word.begin - text.begin) & 0xFF;
            auto const end = static_cast<unsigned>(word.end - text.begin) & 0xFF;
            out.items[out.count++] = static_cast<uint16_t>(start | end << 8);
        }
        return ++i < max_spell_words;
    });
    return out;
}

uint16_t check_spell_words(std::span<SP<SpellChecker> const> checkers, u32substring text) {
    uint16_t mask = 0;
    unsigned i = 0;
    for_each_spell_word(text, [&](u32substring word) {
        bool accepted = false;
        for (SP<SpellChecker> const& checker : checkers)
            if (checker && (accepted = checker->check_word(word))) break;
        if (!accepted) mask = static_cast<uint16_t>(mask | 1u << i);
        return ++i < max_spell_words;
    });
    return mask;
}
