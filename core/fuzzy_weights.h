#pragma once
// Preparing a row's text for fuzzy matching: the normalised form that
// matching compares, and one signed weight per element saying how good a
// place it is to match (word starts cheap, the middle of a long word dear).
// Rows are file paths or general text, so the path form favours the last
// path component. Byte forms for ASCII text, UTF-32 forms otherwise.

#include <algorithm>
#include <cstdint>

#include "core/case_mapping.h"
#include "core/unicode/char_class.h"

namespace fuzzy_detail {

inline bool is_blank(uint32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
inline bool is_path_separator(uint32_t c) { return c == '/' || c == '\\'; }

inline bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_upper(char32_t c) { return to_lower(c) != c; }

inline bool is_alphanumeric(uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    int const k = get_char_class(static_cast<char32_t>(c));
    return (k >= char_class_lu && k <= char_class_lo) || (k >= char_class_nd && k <= char_class_no);
}

}  // namespace fuzzy_detail

// Copies the text, each blank (tab, line feed, carriage return, space) as a
// space and '\' as '/'; with `fold` letters are lowered (A-Z in the byte
// form, to_lower in the UTF-32 form). Returns the element count.
template <class T>
unsigned long fuzzy_normalize(T const* text, unsigned long length, T* out, bool fold) {
    for (unsigned long i = 0; i < length; ++i) {
        T c = text[i];
        if (fuzzy_detail::is_blank(c)) {
            c = ' ';
        } else if (c == '\\') {
            c = '/';
        } else if (fold) {
            if constexpr (sizeof(T) == 1) {
                if (c >= 'A' && c <= 'Z') c = static_cast<T>(c + 0x20);
            } else {
                c = static_cast<T>(to_lower(c));
            }
        }
        out[i] = c;
    }
    return length;
}

// The start of the last component separated by '/' or '\'; a separator in
// the last element does not count, so "a/b/" gives the position of 'b'.
template <class T>
unsigned long last_path_component(T const* text, unsigned long length) {
    for (unsigned long i = length < 2 ? 0 : length - 1; i-- > 0;)
        if (fuzzy_detail::is_path_separator(text[i])) return i + 1;
    return 0;
}

namespace fuzzy_detail {

// Path rows favour the last path component and treat '/' and '\' as
// separators; plain rows (names) do neither; completion rows are plain rows
// whose first element is cheaper still.
enum class weight_form { path, plain, completion };

template <class T>
unsigned long form_weights(T const* text, unsigned long length, int8_t* out, weight_form form, bool first_bonus) {
    constexpr int word_start = -85;
    constexpr int after_dot = -40;
    bool const path = form == weight_form::path;

    int separators = 0;
    if (path)
        for (unsigned long i = 0; i < length; ++i) separators += is_path_separator(text[i]);
    unsigned long const last_component = path ? last_path_component(text, length) : 0;

    // Word starts of the last component: elements after a separator
    // (alphanumerics only, for paths), and capitals after a non-capital.
    int words = 0;
    bool after_separator = true;
    bool after_upper = false;
    for (unsigned long i = last_component; i < length; ++i) {
        T const c = text[i];
        bool const starts = path ? is_alphanumeric(c) : !is_blank(c) && c != '-' && c != ':' && c != '_';
        if ((starts && after_separator) || (is_upper(c) && !after_upper)) ++words;
        after_separator = is_blank(c) || c == '-' || c == '.' || c == ':' || c == '_';
        after_upper = is_upper(c);
    }

    int start_bonus = word_start;
    int segments = 0;
    unsigned long segment_start = 0;
    int directory_term = separators + 40;
    after_upper = false;
    for (unsigned long i = 0; i < length; ++i) {
        T const c = text[i];
        if (is_blank(c)) {
            out[i] = 0;
            start_bonus = word_start;
            continue;
        }
        bool const upper = is_upper(c);
        bool ends_word = i + 1 == length;
        if (!ends_word) {
            T const next = text[i + 1];
            ends_word = is_blank(next) || next == '-' || next == ':' || next == '_' || next == '.' ||
                        is_path_separator(next) || (is_upper(next) && !upper);
        }
        long weight = static_cast<long>(i - segment_start) + separators + 3 * segments +
                      (i < last_component ? directory_term : words) +
                      (upper && !after_upper ? word_start : start_bonus) + (ends_word ? -1 : 0);
        if (form == weight_form::completion && i == 0) weight += first_bonus ? -50 : -10;
        out[i] = static_cast<int8_t>(std::clamp(weight, -128L, 127L));

        bool const path_separator = path && is_path_separator(c);
        if (path_separator) {
            segments = 0;
            segment_start = i + 1;
            --directory_term;
        }
        after_upper = upper;
        if (c == '-' || c == ':' || c == '_' || path_separator) {
            start_bonus = word_start;
            ++segments;
            segment_start = i + 1;
        } else if (c == '.') {
            start_bonus = after_dot;
            ++segments;
            segment_start = i + 1;
        } else {
            start_bonus = 0;
        }
    }
    return length;
}

}  // namespace fuzzy_detail

// Path-form weights of the text, one per element, each within -128..127.
// Returns the element count.
template <class T>
unsigned long fuzzy_weights(T const* text, unsigned long length, int8_t* out) {
    return fuzzy_detail::form_weights(text, length, out, fuzzy_detail::weight_form::path, false);
}

// Weights for names: no path components, and '/' is an ordinary element.
template <class T>
unsigned long fuzzy_plain_weights(T const* text, unsigned long length, int8_t* out) {
    return fuzzy_detail::form_weights(text, length, out, fuzzy_detail::weight_form::plain, false);
}

// Weights for completions: the plain form, with the first element cheaper
// by 50 with `first_bonus`, else by 10.
template <class T>
unsigned long fuzzy_completion_weights(T const* text, unsigned long length, int8_t* out, bool first_bonus) {
    return fuzzy_detail::form_weights(text, length, out, fuzzy_detail::weight_form::completion, first_bonus);
}
