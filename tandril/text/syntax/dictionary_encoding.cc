/*
 * Maps a dictionary's character set name to an encoding code and converts words both ways with it.
 * Encodings that have a code page go through its tables byte by byte; those without one are
 * treated as UTF-8.
 */
#include "tandril/text/syntax/dictionary_encoding.h"

#include "core/code_page.h"
#include "core/convert_encoding_to_utf8.h"
#include "core/utf_conversions.h"

namespace {

// "ISO8859-" followed by the part: "1" to "9", or "10", "13" to "16".
text_encoding iso8859_encoding(substring charset) {
    unsigned long const length = charset.length();
    if (length != 9 && length != 10) return encoding_undefined;
    // The prefix "ISO8859-" takes indexes 0 to 7, so the part's first digit is at 8. "ISO8859-5"
    // gives 5 directly, while "ISO8859-15" has '5' at index 9 and gives 13, as the codes above 9
    // do not follow the part numbers.
    char const first = charset.begin[8];
    if (length == 9) return first >= '1' && first <= '9' ? first - '0' : encoding_undefined;
    if (first != '1') return encoding_undefined;
    switch (charset.begin[9]) {
    case '0': return 10;
    case '3': return 11;
    case '4': return 12;
    case '5': return 13;
    case '6': return 14;
    default: return encoding_undefined;
    }
}

}  // namespace

text_encoding dictionary_encoding_of(substring charset) {
    if (charset.begins_with("ISO8859-")) return iso8859_encoding(charset);
    if (charset == "KOI8-R") return 15;
    if (charset == "KOI8-U") return 16;
    if (charset == "microsoft-cp1251") return 24;
    if (charset == "UTF-8") return encoding_utf8;
    return encoding_undefined;
}

bool encode_dictionary_word(u32substring word, text_encoding encoding, std::string* out) {
    out->clear();
    code_page const* page = code_page_of(encoding);
    if (!page) {
        *out = convert_utf32_to_utf8(word);
        return true;
    }
    code_page_reverse_table const& bytes = reverse_table_of(*page);
    for (char32_t const* c = word.begin; c != word.end; ++c) {
        // On failure out keeps the characters encoded so far, so callers must use it only when the
        // result is true.
        if (!bytes.writes(*c)) return false;
        out->push_back(static_cast<char>(bytes.byte_of(*c)));
    }
    return true;
}

std::u32string decode_dictionary_word(substring bytes, text_encoding encoding) {
    if (!code_page_of(encoding)) return convert_utf8_to_utf32(bytes);
    std::string utf8;
    convert_encoding_to_utf8(bytes, encoding, &utf8);
    return convert_utf8_to_utf32(substring(utf8));
}
