#pragma once
// Typed access to property-list values: a value of the wrong shape becomes
// a parse_error with a fixed message naming the key (looked up by id in the
// key table). Errors have no location and no file.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

parse_result<plist_dictionary const*> plist_expect_dict(plist_value const& value);
parse_result<std::vector<plist_value> const*> plist_expect_array(plist_value const& value);
parse_result<substring> plist_expect_string(plist_value const& value);

// The string under the key; a missing key is an error.
parse_result<substring> plist_required_string(plist_dictionary const& dictionary, uint32_t key,
                                              plist_key_table const& table);
// The string under the key, empty when the key is missing.
parse_result<substring> plist_optional_string(plist_dictionary const& dictionary, uint32_t key,
                                              plist_key_table const& table);
parse_result<std::u32string> plist_optional_u32string(plist_dictionary const& dictionary, uint32_t key,
                                                      plist_key_table const& table);

// The texts that name a key in messages.
parse_error plist_error(std::string message);
std::string plist_key_text(uint32_t key, plist_key_table const& table);
