/*
 * Generates random values from a caller's std::mt19937 and writes them as Python source.
 * random_value picks a kind, recursing for arrays and objects until the depth limit, and draws its
 * leaves from the text, integer and double generators. python_literal walks a value the same way
 * and sends strings and keys through python_string, which decodes them with next_code_point. That
 * decoder does no checking and relies on well-formed UTF-8, which is what random_text makes.
 */
#pragma once
// Random values for the JSON tests, and their Python literal form, so that an
// oracle can build the same value without going through our own JSON text.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "core/value.h"

namespace random_values {

// The outermost value has depth 0, and at max_depth only scalars are drawn. max_width bounds the
// items drawn for one array or object, and 0 items is a possible draw.
struct options {
    int max_depth = 4;
    int max_width = 5;
    bool doubles = false;  // only doubles that 12 significant digits hold
};

// UTF-8 text mixing ASCII (controls, quotes, backslashes and DEL included)
// with characters of every encoded length.
inline std::string random_text(std::mt19937& rng, int max_length) {
    std::uniform_int_distribution<int> length(0, max_length), band(0, 9);
    std::uniform_int_distribution<int> control(0, 0x1F), printable(0x20, 0x7F), two(0x80, 0x7FF),
        three(0x800, 0xFFFD), four(0x10000, 0x10FFFF);
    std::string out;
    for (int n = length(rng); n > 0; --n) {
        int const b = band(rng);
        // Of the ten bands, 0 and 1 give controls, 2 to 5 ASCII from 0x20 up, 6 two-byte, 7 and 8
        // three-byte and 9 four-byte characters.
        char32_t c = b < 2 ? control(rng) : b < 6 ? printable(rng) : b < 7 ? two(rng) : b < 9 ? three(rng) : four(rng);
        // The three-byte range spans the surrogates D800 to DFFF, which UTF-8 may not encode, so
        // they become U+FFFD.
        if (c >= 0xD800 && c < 0xE000) c = U'\uFFFD';
        // Band 5 gives up its draw for a quote, backslash or slash, so that about a tenth of the
        // characters are ones that matter to JSON escaping.
        if (b == 5) c = "\"\\/"[c % 3];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, gives E2 from its top bits (2), 82 from the middle six (0x02)
            // and AC from the low six (0x2C).
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline int64_t random_integer(std::mt19937& rng) {
    // Small numbers and the two limits get cases of their own, because an even draw over 64 bits
    // would hardly ever produce them.
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0:
        return std::uniform_int_distribution<int64_t>(-10, 10)(rng);
    case 1:
        return std::uniform_int_distribution<int64_t>(-1000000, 1000000)(rng);
    case 2:
        return std::uniform_int_distribution<int>(0, 1)(rng) ? std::numeric_limits<int64_t>::max()
                                                             : std::numeric_limits<int64_t>::min();
    default:
        return std::uniform_int_distribution<int64_t>(std::numeric_limits<int64_t>::min(),
                                                      std::numeric_limits<int64_t>::max())(rng);
    }
}

// A double written with at most 12 significant digits, so that the writers'
// precision keeps it exactly.
inline double random_short_double(std::mt19937& rng) {
    std::uniform_int_distribution<int> digits(1, 12), exponent(-30, 30);
    std::string text = std::uniform_int_distribution<int>(0, 1)(rng) ? "-" : "";
    // Leading zeros are allowed, so "-007e-3" is possible and the value can be zero. Twelve digits
    // with exponent 30 stay below 1e42, well within a double's range, so std::stod does not throw.
    for (int i = digits(rng); i > 0; --i) text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(rng));
    text += "e" + std::to_string(exponent(rng));
    return std::stod(text);
}

inline value random_value(std::mt19937& rng, options const& o, int depth = 0) {
    // At the depth limit the draw is 0 to 4, which leaves out arrays and objects and so ends the
    // recursion.
    int const kinds = depth >= o.max_depth ? 5 : 7;
    switch (std::uniform_int_distribution<int>(0, kinds - 1)(rng)) {
    case 0:
        return value();
    case 1:
        return value::make_int(random_integer(rng));
    case 2:
        return value::make_bool(std::uniform_int_distribution<int>(0, 1)(rng) != 0);
    case 3:
        if (o.doubles) return value::make_double(random_short_double(rng));
        return value::make_int(random_integer(rng));
    case 4:
        return value(random_text(rng, 12));
    case 5: {
        value_array items;
        for (int n = std::uniform_int_distribution<int>(0, o.max_width)(rng); n > 0; --n) {
            items.push_back(random_value(rng, o, depth + 1));
        }
        return value(std::move(items));
    }
    default: {
        value_map members;
        for (int n = std::uniform_int_distribution<int>(0, o.max_width)(rng); n > 0; --n) {
            // A repeated key, such as the empty text that one draw in seven gives, lands on the
            // same member, so the object can hold fewer members than were drawn.
            members[random_text(rng, 6)] = random_value(rng, o, depth + 1);
        }
        return value(std::move(members));
    }
    }
}

// Decodes one UTF-8 sequence of well-formed text.
inline char32_t next_code_point(std::string const& s, size_t* i) {
    unsigned char const b = static_cast<unsigned char>(s[*i]);
    int const extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: 0x1F with one extra byte, 0x0F with two, 0x07 with
    // three. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[*i + k]) & 0x3F);
    *i += 1 + extra;
    return c;
}

// A Python str literal of well-formed UTF-8, in ASCII.
inline std::string python_string(std::string const& s) {
    std::string out = "'";
    for (size_t i = 0; i < s.size();) {
        char32_t const c = next_code_point(s, &i);
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[16];
            // \U takes exactly eight hex digits, so a digit that follows in the text cannot be
            // read as part of the escape. The ten characters and terminator fit the buffer.
            std::snprintf(escape, sizeof escape, "\\U%08x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "'";
}

// The value as a Python literal (None, True, int, str, list, dict); doubles
// become float.fromhex calls, so they need eval rather than literal_eval.
inline std::string python_literal(value const& v) {
    switch (v.kind()) {
    case vkNULL:
        return "None";
    case vkBOOL:
        return v.as_bool() ? "True" : "False";
    case vkINT:
        return std::to_string(v.as_int());
    case vkDOUBLE: {
        char hex[64];
        // %a writes the double exactly in hexadecimal, so no decimal rounding comes between the
        // two sides.
        std::snprintf(hex, sizeof hex, "float.fromhex('%a')", v.as_double());
        return hex;
    }
    case vkSTRING:
        return python_string(v.as_string());
    case vkARRAY: {
        std::string out = "[";
        // Python accepts a comma after the last item, as in [1,2,], so no item needs special
        // treatment.
        for (value const& item : v.as_array()) out += python_literal(item) + ",";
        return out + "]";
    }
    default: {
        std::string out = "{";
        for (auto const& [key, member] : v.as_object()) out += python_string(key) + ":" + python_literal(member) + ",";
        return out + "}";
    }
    }
}

}  // namespace random_values
