#pragma once
// The targets a drag of ours offers: the payload's types in order, and after
// UTF-8 text the two X names other programs ask text by.

#include <string>
#include <vector>

#include "core/substring.h"

inline constexpr char utf8_text_type[] = "text/plain;charset=utf-8";
// The info of the aliases; any other info indexes the payload's types.
inline constexpr int text_alias_info = -2;

struct offered_target {
    std::string name;
    int info;
};

std::vector<offered_target> offered_targets(std::vector<substring> const& types);

// The type a request with `info` asks for; empty past the payload's types.
substring requested_type(std::vector<substring> const& types, int info);

// Some offered type begins with "text/uri-list".
bool offers_uri_list(std::vector<substring> const& types);
