#pragma once
// The class names ("alpha", "w", ...) and class tests of regular expressions
// over UTF-32 text, by Unicode general category.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/case_mapping.h"
#include "core/unicode/char_class.h"

class utf32_regex_traits {
public:
    using char_type = char32_t;
    using char_class_type = uint32_t;

    // Mask bits; a code point belongs to a mask when any of its bits accepts it.
    static constexpr char_class_type class_space = 0x1;      // white space and separators
    static constexpr char_class_type class_print = 0x2;      // not Cc or Cs
    static constexpr char_class_type class_cntrl = 0x4;      // Cc
    static constexpr char_class_type class_upper = 0x8;      // Lu
    static constexpr char_class_type class_lower = 0x10;     // Ll
    static constexpr char_class_type class_alpha = 0x20;     // any letter
    static constexpr char_class_type class_digit = 0x40;     // Nd
    static constexpr char_class_type class_punct = 0x80;     // Pc..Po
    static constexpr char_class_type class_xdigit = 0x100;   // ASCII hexadecimal digits
    static constexpr char_class_type class_blank = 0x200;    // Zs
    static constexpr char_class_type class_word = 0x400;     // letters, marks, Nd and Pc
    static constexpr char_class_type class_unicode = 0x800;  // beyond Latin-1
    static constexpr char_class_type class_horizontal_space = 0x1000;
    static constexpr char_class_type class_vertical_space = 0x2000;

    // The mask of a class name: the name as given, else its lower-case form;
    // 0 for an unknown name.
    char_class_type lookup_classname(char32_t const* begin, char32_t const* end) const {
        if (char_class_type mask = find_name(begin, end)) return mask;
        if (end - begin > max_name_length) return 0;
        char32_t lowered[max_name_length];
        char32_t* out = lowered;
        for (char32_t const* p = begin; p != end; ++p) *out++ = static_cast<char32_t>(to_lower(*p));
        return find_name(lowered, out);
    }

    bool isctype(char32_t c, char_class_type mask) const {
        int const k = get_char_class(c);
        bool const separator = k == char_class_zs || k == char_class_zl || k == char_class_zp;
        if ((mask & class_space) && ((c >= 0x09 && c <= 0x0D) || c == 0x85 || separator)) return true;
        if ((mask & class_print) && k != char_class_cc && k != char_class_cs) return true;
        if ((mask & class_cntrl) && k == char_class_cc) return true;
        if ((mask & class_upper) && k == char_class_lu) return true;
        if ((mask & class_lower) && k == char_class_ll) return true;
        if ((mask & class_alpha) && k <= char_class_lo) return true;
        if ((mask & class_digit) && k == char_class_nd) return true;
        if ((mask & class_punct) && k >= char_class_pc && k <= char_class_po) return true;
        if ((mask & class_xdigit) && is_hex_digit(c)) return true;
        if ((mask & class_blank) && k == char_class_zs) return true;
        if ((mask & class_word) && (k <= char_class_nd || k == char_class_pc)) return true;
        if ((mask & class_unicode) && c > 0xFF) return true;
        if ((mask & class_horizontal_space) && is_horizontal_space(c)) return true;
        return (mask & class_vertical_space) && ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029);
    }

private:
    struct class_name {
        std::u32string_view name;
        char_class_type mask;
    };
    static constexpr int max_name_length = 7;
    // Sorted by code point.
    static constexpr class_name class_names[] = {
        {U"alnum", class_alpha | class_digit},
        {U"alpha", class_alpha},
        {U"blank", class_blank},
        {U"cntrl", class_cntrl},
        {U"d", class_digit},
        {U"digit", class_digit},
        {U"graph", class_alpha | class_digit | class_punct},
        {U"h", class_horizontal_space},
        {U"l", class_lower},
        {U"lower", class_lower},
        {U"print", class_print},
        {U"punct", class_punct},
        {U"s", class_space},
        {U"space", class_space},
        {U"u", class_upper},
        {U"unicode", class_unicode},
        {U"upper", class_upper},
        {U"v", class_vertical_space},
        {U"w", class_word | class_alpha | class_digit},
        {U"word", class_word | class_alpha | class_digit},
        {U"xdigit", class_xdigit},
    };

    static char_class_type find_name(char32_t const* begin, char32_t const* end) {
        std::u32string_view const name(begin, static_cast<size_t>(end - begin));
        auto const* found =
            std::lower_bound(std::begin(class_names), std::end(class_names), name,
                             [](class_name const& entry, std::u32string_view n) { return entry.name < n; });
        return found != std::end(class_names) && found->name == name ? found->mask : 0;
    }

    static bool is_hex_digit(char32_t c) {
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
    }

    static bool is_horizontal_space(char32_t c) {
        return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
               c == 0x205F || c == 0x3000;
    }
};
