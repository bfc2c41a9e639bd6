#include "tandril/text/uregex/uregex.h"

#include <utility>

uregex::uregex(std::u32string pattern, uint32_t flags)
    : expression_(std::make_shared<uregex_expression const>(uregex_expression{std::move(pattern), flags})) {}

bool operator==(uregex const& x, uregex const& y) {
    if (x.expression_ == y.expression_) return true;
    if (!x.expression_ || !y.expression_) return false;
    return x.expression_->flags == y.expression_->flags && x.expression_->pattern == y.expression_->pattern;
}
