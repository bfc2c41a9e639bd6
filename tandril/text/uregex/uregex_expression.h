#pragma once
// What a uregex shares between its copies: the compiled expression.

#include <utility>

#include "core/ref_counted.h"
#include "tandril/text/uregex/utf32_boost_regex.h"

struct uregex_expression : ref_counted {
    explicit uregex_expression(utf32_boost_regex regex) : regex(std::move(regex)) {}

    utf32_boost_regex const regex;
};
