#pragma once
// uregex: a regular expression over UTF-32 text for find and replace,
// snippet transforms and patterns in settings. The handle shares one
// immutable compiled expression between its copies.

#include <cstdint>
#include <memory>
#include <string>

// What one compilation produced: the pattern and compile flags it was made
// from. Immutable once built, so copies on several threads may share it.
struct uregex_expression {
    std::u32string pattern;
    uint32_t flags = 0;
};

class uregex {
public:
    // Empty: holds no expression.
    uregex() = default;
    uregex(std::u32string pattern, uint32_t flags);

    // Copies share the expression; a moved-from handle is empty.
    uregex(uregex const&) = default;
    uregex& operator=(uregex const&) = default;
    uregex(uregex&&) noexcept = default;
    uregex& operator=(uregex&&) noexcept = default;

    bool empty() const { return expression_ == nullptr; }
    // Null when empty.
    uregex_expression const* expression() const { return expression_.get(); }

    // Two empty handles are equal, an empty and a non-empty one are not;
    // otherwise they are equal when they share the expression or were made
    // from the same pattern with the same flags.
    friend bool operator==(uregex const& x, uregex const& y);
    friend bool operator!=(uregex const& x, uregex const& y) { return !(x == y); }

private:
    std::shared_ptr<uregex_expression const> expression_;
};
