#pragma once
// uregex: a regular expression over UTF-32 text for find and replace,
// regex transforms, replacement formats and patterns in settings. Copies
// share one immutable compiled expression, so they may be used from several
// threads at once. The operations never throw: the library's exceptions
// come back as error results located at the operation's name.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/result.h"
#include "core/u32substring.h"
#include "tandril/text/uregex/uregex_flags.h"

// The library's compiled expression; defined beside the library's headers.
struct uregex_expression;

class uregex {
public:
    // Empty: holds no expression.
    uregex();
    uregex(uregex const&);
    uregex& operator=(uregex const&);
    // A moved-from handle is empty.
    uregex(uregex&&) noexcept;
    uregex& operator=(uregex&&) noexcept;
    ~uregex();

    // The pattern compiled with REGEX_LITERAL and REGEX_IGNORE_CASE of the
    // flags, Perl syntax otherwise.
    static result<uregex> parse(char32_t const* begin, char32_t const* end, uint32_t flags);
    static result<uregex> parse(std::u32string const& pattern, uint32_t flags) {
        return parse(pattern.data(), pattern.data() + pattern.size(), flags);
    }

    // Whether the whole text matches.
    static result<bool> match(uregex const& expression, char32_t const* begin, char32_t const* end);
    // Whether the pattern occurs in the text.
    static result<bool> search(uregex const& expression, char32_t const* begin, char32_t const* end);
    // The same with the match flags; on a match the spans of the whole match
    // and of every group, in order, are appended to `spans`. A group that
    // took no part gives the library's positions for it.
    static result<bool> search(uregex const& expression, std::u32string const& text, uint32_t flags,
                               std::vector<u32substring>* spans);
    // The text with its matches replaced by the expanded format.
    static result<std::u32string> replace(uregex const& expression, std::u32string const& text,
                                          std::u32string const& format, uint32_t flags);
    // Every match in order. Once `cancel` is set no further match is taken,
    // and what was found so far is the result.
    static result<std::vector<u32substring>> search_all(uregex const& expression, char32_t const* begin,
                                                        char32_t const* end, uint32_t flags,
                                                        std::atomic<bool> const& cancel);

    bool empty() const { return !expression_; }
    // Null when empty.
    uregex_expression const* expression() const { return expression_.get(); }

    // Two empty handles are equal, an empty and a non-empty one are not;
    // otherwise the library decides: the same expression, or the same
    // pattern, flags and status.
    friend bool operator==(uregex const& x, uregex const& y);
    friend bool operator!=(uregex const& x, uregex const& y) { return !(x == y); }

private:
    explicit uregex(SP<uregex_expression const> expression);

    SP<uregex_expression const> expression_;
};
