/*
 * Checks the kind of a value before handing out its content and turns a mismatch into an error
 * result. The lookups by key share one helper, so the required and optional forms differ only in
 * how they treat a missing key. Strings come back as views and containers as pointers, so the
 * value and its key table must outlive them; the UTF-32 text is a converted copy.
 */
#include "tandril/text/lexer/plist_getters.h"

#include "core/utf_conversions.h"

parse_error plist_error(std::string message) { return parse_error{source_location{}, std::string(), std::move(message)}; }

std::string plist_key_text(uint32_t key, plist_key_table const& table) { return table.keys.string32(key).str(); }

parse_result<plist_dictionary const*> plist_expect_dict(plist_value const& value) {
    if (value.kind != plist_kind::dictionary) return plist_error("Expected dictionary");
    return &value.dictionary;
}

parse_result<std::vector<plist_value> const*> plist_expect_array(plist_value const& value) {
    if (value.kind != plist_kind::array) return plist_error("Expected array");
    return &value.array;
}

parse_result<substring> plist_expect_string(plist_value const& value) {
    if (value.kind != plist_kind::string) return plist_error("Expected string");
    return value.string;
}

namespace {

// The string of the value found under the key; empty when there is none.
parse_result<substring> string_under(plist_value const* found, uint32_t key, plist_key_table const& table) {
    // A missing key is no error here, but a value of another kind is, even for an optional key.
    // Callers cannot tell a missing key from an empty string.
    if (!found) return substring();
    if (found->kind != plist_kind::string) {
        return plist_error("Wrong type for key " + plist_key_text(key, table) + " expected string");
    }
    return found->string;
}

}  // namespace

parse_result<substring> plist_required_string(plist_dictionary const& dictionary, uint32_t key,
                                              plist_key_table const& table) {
    plist_value const* found = dictionary.find(key);
    // Tested before string_under, which would turn the missing key into an empty string.
    if (!found) return plist_error("Expected key " + plist_key_text(key, table));
    return string_under(found, key, table);
}

parse_result<substring> plist_optional_string(plist_dictionary const& dictionary, uint32_t key,
                                              plist_key_table const& table) {
    return string_under(dictionary.find(key), key, table);
}

parse_result<std::u32string> plist_optional_u32string(plist_dictionary const& dictionary, uint32_t key,
                                                      plist_key_table const& table) {
    auto text = plist_optional_string(dictionary, key, table);
    if (!text.ok()) return text.error();
    return convert_utf8_to_utf32(text.value());
}
