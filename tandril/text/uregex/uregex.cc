/*
 * Runs the regular-expression library behind handles that share one const compiled expression.
 * parse builds that expression; the other operations turn away an empty handle first, because they
 * dereference expression_ without a further check. Each library call sits in a try block that
 * turns its exception into an error result. Spans handed out are pointers into the caller's text,
 * which has to outlive them unchanged.
 */
#include "tandril/text/uregex/uregex.h"

#include <exception>
#include <utility>

#include "tandril/text/uregex/uregex_expression.h"
#include "tandril/text/uregex/without_regex_comments.h"

namespace {

// The path is a directory and the line is 0, so the operation's name is what tells one error from
// another.
source_code_location located(char const* operation) { return {operation, "src/tandril/text/uregex", 0}; }

char const empty_message[] = "No regular expression";

}  // namespace

uregex::uregex(SP<uregex_expression const> expression) : expression_(std::move(expression)) {}

// Defaulted here, where uregex_expression is a complete type; the header only declares it.
uregex::uregex() = default;
uregex::uregex(uregex const&) = default;
uregex& uregex::operator=(uregex const&) = default;
uregex::uregex(uregex&&) noexcept = default;
uregex& uregex::operator=(uregex&&) noexcept = default;
uregex::~uregex() = default;

result<uregex> uregex::parse(char32_t const* begin, char32_t const* end, uint32_t flags) {
    try {
        // Comments go before compiling, so a(?#x)b and ab give the same expression and compare
        // equal. The stripped string is a named local because the constructor reads it through raw
        // pointers.
        std::u32string const pattern = without_regex_comments(u32substring(begin, end));
        char32_t const* const from = pattern.data();
        return uregex(SP<uregex_expression const>(new uregex_expression(
            utf32_boost_regex(from, from + pattern.size(), boost_compile_options(flags)))));
    } catch (std::exception const& e) {
        return result<uregex>(located("parse"), e.what());
    }
}

result<bool> uregex::match(uregex const& expression, char32_t const* begin, char32_t const* end) {
    if (expression.empty()) return result<bool>(located("match"), empty_message);
    try {
        // match_any lets the library settle for whichever match it finds first, which is enough
        // for a yes or no; regex_match still demands that it cover the whole text.
        return boost::regex_match(begin, end, expression.expression_->regex, boost::regex_constants::match_any);
    } catch (std::exception const& e) {
        return result<bool>(located("match"), e.what());
    }
}

result<bool> uregex::search(uregex const& expression, char32_t const* begin, char32_t const* end) {
    if (expression.empty()) return result<bool>(located("search"), empty_message);
    try {
        return boost::regex_search(begin, end, expression.expression_->regex, boost::regex_constants::match_any);
    } catch (std::exception const& e) {
        return result<bool>(located("search"), e.what());
    }
}

result<bool> uregex::search(uregex const& expression, std::u32string const& text, uint32_t flags,
                            std::vector<u32substring>* spans) {
    if (expression.empty()) return result<bool>(located("search"), empty_message);
    try {
        boost::match_results<char32_t const*> found;
        char32_t const* begin = text.data();
        if (!boost::regex_search(begin, begin + text.size(), found, expression.expression_->regex,
                                 boost_match_flags(flags)))
            return false;
        // Entry 0 is the whole match and the groups follow: (a)(b) on xab appends ab, a, b.
        // Nothing is cleared first, so a caller that reuses the vector keeps its older spans, and
        // a failed search leaves it untouched.
        for (auto const& group : found) spans->push_back(u32substring(group.first, group.second));
        return true;
    } catch (std::exception const& e) {
        return result<bool>(located("search"), e.what());
    }
}

result<std::u32string> uregex::replace(uregex const& expression, std::u32string const& text,
                                       std::u32string const& format, uint32_t flags) {
    if (expression.empty()) return result<std::u32string>(located("replace"), empty_message);
    try {
        // One flag word steers both the matching and the expansion of the format. A text without a
        // match comes back as it was, as a success rather than an error.
        return boost::regex_replace(text, expression.expression_->regex, format, boost_match_flags(flags));
    } catch (std::exception const& e) {
        return result<std::u32string>(located("replace"), e.what());
    }
}

result<std::vector<u32substring>> uregex::search_all(uregex const& expression, char32_t const* begin,
                                                     char32_t const* end, uint32_t flags,
                                                     std::atomic<bool> const& cancel) {
    if (expression.empty()) return result<std::vector<u32substring>>(located("search_all"), empty_message);
    std::vector<u32substring> spans;
    try {
        // Constructing the iterator already runs the first search, and it steps past empty matches
        // by itself, so a pattern such as x* still reaches the end.
        boost::regex_iterator<char32_t const*, char32_t, utf32_regex_traits> it(
            begin, end, expression.expression_->regex, boost_match_flags(flags));
        for (boost::regex_iterator<char32_t const*, char32_t, utf32_regex_traits> const done; it != done; ++it) {
            // Read once for each match found and before it is stored, so the match at hand is
            // dropped. Relaxed order is enough, as the flag guards no other data.
            if (cancel.load(std::memory_order_relaxed)) break;
            spans.push_back(u32substring((*it)[0].first, (*it)[0].second));
        }
        return spans;
    } catch (std::exception const& e) {
        return result<std::vector<u32substring>>(located("search_all"), e.what());
    }
}

bool operator==(uregex const& x, uregex const& y) {
    // Covers copies of one handle as well as two empty ones; past the next line both pointers are
    // set.
    if (x.expression_ == y.expression_) return true;
    if (!x.expression_ || !y.expression_) return false;
    return x.expression_->regex == y.expression_->regex;
}
