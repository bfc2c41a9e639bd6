#pragma once
// The character traits of regular expressions over UTF-32 text: class names
// ("alpha", "w", ...) and class tests by Unicode general category, case
// translation by the simple case folding, digit values. The regular
// expression library is instantiated with them; they carry no locale.

#include <boost/regex/regex_traits.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "core/case_mapping.h"
#include "core/unicode/char_class.h"
#include "core/unicode/general_category.h"

class utf32_regex_traits {
public:
    using char_type = char32_t;
    using size_type = std::size_t;
    using string_type = std::u32string;
    using char_class_type = uint32_t;
    struct locale_type {};
    // The library then takes syntax, case mapping and error texts from here.
    using boost_extensions_tag = void;

    static size_type length(char32_t const* p) { return std::char_traits<char32_t>::length(p); }

    char32_t translate(char32_t c) const { return c; }
    char32_t translate_nocase(char32_t c) const { return static_cast<char32_t>(to_lower(c)); }
    char32_t translate(char32_t c, bool icase) const { return icase ? translate_nocase(c) : c; }
    char32_t tolower(char32_t c) const { return static_cast<char32_t>(to_lower(c)); }
    // The capital of c's case orbit; c itself when the orbit has none.
    char32_t toupper(char32_t c) const {
        if (c < 0x80) return c >= U'a' && c <= U'z' ? c - 0x20 : c;
        char32_t member = c;
        do {
            if (get_char_class(member) == char_class_lu) return member;
            member = static_cast<char32_t>(swap_case(member));
        } while (member != c);
        return c;
    }

    // Collation is by code point; the primary key ignores case.
    string_type transform(char32_t const* begin, char32_t const* end) const { return string_type(begin, end); }
    string_type transform_primary(char32_t const* begin, char32_t const* end) const {
        string_type folded(begin, end);
        for (char32_t& c : folded) c = translate_nocase(c);
        return folded;
    }
    // No collating element names: only a single character stands for itself.
    string_type lookup_collatename(char32_t const* begin, char32_t const* end) const {
        return end - begin == 1 ? string_type(begin, end) : string_type();
    }

    // The value of c as a digit of the radix (ASCII digits and letters), -1
    // when it is none.
    int value(char32_t c, int radix) const {
        int const digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                          : c >= U'a' && c <= U'z' ? static_cast<int>(c - U'a') + 10
                          : c >= U'A' && c <= U'Z' ? static_cast<int>(c - U'A') + 10
                                                   : -1;
        return digit < radix ? digit : -1;
    }
    boost::intmax_t toi(char32_t const*& p, char32_t const* end, int radix) const {
        return boost::BOOST_REGEX_DETAIL_NS::global_toi(p, end, radix, *this);
    }

    // Pattern syntax is that of ASCII; every other code point is literal.
    boost::regex_constants::syntax_type syntax_type(char32_t c) const {
        return c < 0x80 ? boost::BOOST_REGEX_DETAIL_NS::get_default_syntax_type(static_cast<char>(c))
                        : boost::regex_constants::syntax_char;
    }
    boost::regex_constants::escape_syntax_type escape_syntax_type(char32_t c) const {
        return c < 0x80 ? boost::BOOST_REGEX_DETAIL_NS::get_default_escape_syntax_type(static_cast<char>(c))
                        : boost::regex_constants::escape_type_identity;
    }
    std::string error_string(boost::regex_constants::error_type e) const {
        return boost::BOOST_REGEX_DETAIL_NS::get_default_error_string(e);
    }

    locale_type imbue(locale_type) { return {}; }
    locale_type getloc() const { return {}; }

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
        char32_t lowered[max_name_length] = {};
        char32_t* out = lowered;
        for (char32_t const* p = begin; p != end; ++p) *out++ = static_cast<char32_t>(to_lower(*p));
        return find_name(lowered, out);
    }

    // Unassigned code points are Cn, so no letter, digit, word or punctuation
    // class takes them.
    bool isctype(char32_t c, char_class_type mask) const {
        int const k = c < 0x80 ? get_char_class(c) : general_category(c);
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
