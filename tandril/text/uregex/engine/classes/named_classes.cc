/*
 * Turns the names a pattern can use into CharClass values, for the most part through category
 * masks in which bit k stands for entry k of category_names. posix_set holds the shared
 * definitions; property_set matches the capitalised \p{} spellings and hands the lowered name to
 * it before trying categories and groups. The two add functions build a set on its own and then
 * union it into the caller's class, so neither a negation nor an unknown name disturbs earlier
 * members.
 */
#include "tandril/text/uregex/engine/classes/named_classes.h"

#include <array>

namespace {

constexpr uint32_t mask_of(int k) { return uint32_t{1} << k; }
constexpr uint32_t cat_lu = mask_of(0), cat_ll = mask_of(1), cat_nd = mask_of(8), cat_zs = mask_of(22),
                   cat_cc = mask_of(25), cat_cs = mask_of(27), cat_cn = mask_of(29);

CharClass of_categories(uint32_t mask) {
    CharClass c;
    c.add_categories(mask);
    return c;
}

CharClass space_class() {
    CharClass c = of_categories(category_mask_space);
    // Tab to carriage return are control characters outside the separator categories, so they are
    // added by code point. The range ends below 128 and thus leaves the mask form intact.
    c.add_range(0x09, 0x0E);
    return c;
}

CharClass hex_digit_class() {
    CharClass c;
    c.add_range('0', '9' + 1);
    c.add_range('a', 'f' + 1);
    c.add_range('A', 'F' + 1);
    return c;
}

// The complement of (Cc, Cs, Cn), with or without space taken out first.
CharClass printable_class(bool graph) {
    CharClass c = of_categories(cat_cc | cat_cs | cat_cn);
    if (graph) c = class_union(c, space_class());
    c.complement();
    // Print gets space back after the complement, so tab to carriage return belong to it although
    // they are Cc; graph has neither them nor the separators.
    if (!graph) c = class_union(c, space_class());
    return c;
}

// The POSIX names shared by brackets and \p{}; `digit` spelt per caller.
bool posix_set(std::string_view name, bool case_insensitive, CharClass* out) {
    // `out` must come in empty, since "ascii" adds to it in place; an unknown name leaves it as it
    // was. Names match exactly, in lower case.
    if (name == "alnum") {
        *out = of_categories(0x1FF);
    } else if (name == "alpha") {
        *out = of_categories(0xFF);
    } else if (name == "ascii") {
        out->add_range(0, 128);
    } else if (name == "blank") {
        *out = of_categories(cat_zs);
        // The half-open range holds just the tab.
        out->add_range(0x09, 0x0A);
    } else if (name == "cntrl") {
        *out = of_categories(cat_cc);
    } else if (name == "other") {
        *out = of_categories(0x3E000000);
    } else if (name == "digit") {
        *out = of_categories(cat_nd);
    } else if (name == "graph") {
        *out = printable_class(true);
    } else if (name == "lower") {
        *out = of_categories(case_insensitive ? category_mask_letters : cat_ll);
    } else if (name == "print") {
        *out = printable_class(false);
    } else if (name == "punct") {
        *out = of_categories(0x3F800);
    } else if (name == "space") {
        *out = space_class();
    } else if (name == "upper") {
        *out = of_categories(case_insensitive ? category_mask_letters : cat_lu);
    } else if (name == "xdigit") {
        *out = hex_digit_class();
    } else if (name == "word") {
        *out = of_categories(category_mask_word);
    } else {
        return false;
    }
    return true;
}

struct category_name {
    std::string_view short_name;
    std::string_view long_name;
};

// The order is fixed, because the index is used as the mask bit: Nd at index 8 gives 0x100, the
// same as cat_nd.
constexpr std::array<category_name, 30> category_names = {{
    {"Lu", "Uppercase_Letter"},      {"Ll", "Lowercase_Letter"},   {"Lt", "Titlecase_Letter"},
    {"Lm", "Modifier_Letter"},       {"Lo", "Other_Letter"},       {"Mn", "Nonspacing_Mark"},
    {"Mc", "Spacing_Mark"},          {"Me", "Enclosing_Mark"},     {"Nd", "Decimal_Number"},
    {"Nl", "Letter_Number"},         {"No", "Other_Number"},       {"Pc", "Connector_Punctuation"},
    {"Pd", "Dash_Punctuation"},      {"Ps", "Open_Punctuation"},   {"Pe", "Close_Punctuation"},
    {"Pi", "Initial_Punctuation"},   {"Pf", "Final_Punctuation"},  {"Po", "Other_Punctuation"},
    {"Sm", "Math_Symbol"},           {"Sc", "Currency_Symbol"},    {"Sk", "Modifier_Symbol"},
    {"So", "Other_Symbol"},          {"Zs", "Space_Separator"},    {"Zl", "Line_Separator"},
    {"Zp", "Paragraph_Separator"},   {"Cc", "Control"},            {"Cf", "Format"},
    {"Cs", "Surrogate"},             {"Co", "Private_Use"},        {"Cn", "Unassigned"},
}};

struct group_name {
    std::string_view long_name;
    std::string_view short_name;
    uint32_t mask;
};

// The masks follow the indices of category_names: 0x700 is bits 8 to 10, so Number is Nd, Nl and
// No.
constexpr std::array<group_name, 8> group_names = {{
    {"Letter", "L", 0x1F},
    {"Number", "N", 0x700},
    {"Mark", "M", 0xE0},
    {"Punctuation", "P", 0x3F800},
    {"Symbol", "S", 0x3C0000},
    {"Separator", "Z", 0x1C00000},
    {"Other", "C", 0x3E000000},
    {"L&", "L&", 0x7},
}};

// The \p{} spellings of the POSIX names, in the order they are tried.
constexpr std::array<std::string_view, 13> posix_property_names = {
    "Alnum", "Alpha", "ASCII", "Blank", "Cntrl", "Digit", "Graph",
    "Lower", "Print", "Punct", "Space", "Upper", "XDigit",
};

bool property_set(std::string_view name, bool case_insensitive, CharClass* out) {
    for (std::string_view posix : posix_property_names) {
        if (name != posix) continue;
        std::string lowered(posix);
        // Setting bit 0x20 lowers an ASCII letter, 'X' (0x58) to 'x' (0x78), which is enough
        // because these names hold only letters.
        for (char& ch : lowered) ch = static_cast<char>(ch | 0x20);
        return posix_set(lowered, case_insensitive, out);
    }
    auto category = [&](int k) {
        // When case is ignored, Lu and Ll both widen to all letters, Lm and Lo included; Lt and
        // the remaining categories stay exact.
        bool const cased = k == 0 || k == 1;
        *out = of_categories(case_insensitive && cased ? category_mask_letters : mask_of(k));
        return true;
    };
    for (int k = 0; k < 30; ++k) {
        if (name == category_names[k].short_name) return category(k);
    }
    for (int k = 0; k < 30; ++k) {
        if (name == category_names[k].long_name) return category(k);
    }
    for (group_name const& group : group_names) {
        if (name == group.long_name || name == group.short_name) {
            *out = of_categories(group.mask);
            return true;
        }
    }
    return false;
}

}  // namespace

bool add_named_posix(CharClass& c, std::string_view name, bool case_insensitive) {
    CharClass set;
    if (!posix_set(name, case_insensitive, &set)) return false;
    c = class_union(c, set);
    return true;
}

bool add_named_category(CharClass& c, std::string_view name, bool case_insensitive, std::string* error) {
    bool const negated = name.starts_with("^");
    std::string_view const bare = negated ? name.substr(1) : name;
    CharClass set;
    if (!property_set(bare, case_insensitive, &set)) {
        if (error) *error = "Unknown category name \"" + std::string(bare) + "\"";
        return false;
    }
    // Only the named set is inverted, before the union: if c already holds 'a', "^L" adds the
    // non-letters and 'a' stays.
    if (negated) set.complement();
    c = class_union(c, set);
    return true;
}

CharClass class_escape(char letter) {
    CharClass c;
    // Bit 0x20 folds both cases onto one label, 'W' (0x57) to 'w' (0x77); the unfolded letter then
    // decides on the complement.
    switch (letter | 0x20) {
        case 'w': c = of_categories(category_mask_word); break;
        case 's': c = space_class(); break;
        case 'd': c = of_categories(cat_nd); break;
        case 'h': c = hex_digit_class(); break;
        default: break;
    }
    if (letter >= 'A' && letter <= 'Z') c.complement();
    return c;
}
