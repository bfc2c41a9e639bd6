#include "tandril/text/token/storage/token_storage_except.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/utf_conversions.h"
#include "tandril/text/token/storage/literal_scan.h"
#include "tandril/text/token/storage/token_storage_iterator.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/uregex/utf32_boost_regex.h"

namespace {

namespace flag = boost::regex_constants;
using storage_match = boost::match_results<TokenStorage::iterator>;
using storage_regex_iterator = boost::regex_iterator<TokenStorage::iterator, char32_t, utf32_regex_traits>;

// What each operation gives back on a failure of the library.
basic_error search_error(char const* operation, std::exception const& e, std::u32string const& pattern) {
    return {{operation, "src/tandril/text/token/token_storage_except", 0},
            std::string(e.what()) + " in regular expression " + convert_utf32_to_utf8(u32substring(pattern))};
}

bool formats(std::u32string const* format, std::vector<std::u32string> const* formatted) {
    return format && formatted;
}

bool takes_literal_path(std::u32string const& pattern, uint32_t flags, bool formatting) {
    if (pattern.empty() || pattern.size() > literal_scan_max_length) return false;
    return (flags & REGEX_LITERAL) || (!has_regex_metacharacters(u32substring(pattern)) && !formatting);
}

utf32_boost_regex compile(std::u32string const& pattern, uint32_t flags) {
    return utf32_boost_regex(pattern.data(), pattern.data() + pattern.size(), boost_compile_options(flags));
}

SelectionRegion region_of(storage_match const& m) { return {m[0].first.position(), m[0].second.position()}; }

bool is_word_character(char32_t c) {
    return utf32_regex_traits().isctype(
        c, utf32_regex_traits::class_word | utf32_regex_traits::class_alpha | utf32_regex_traits::class_digit);
}

// The match flags of a search that starts at the point and sees nothing
// before it.
flag::match_flag_type flags_from_point(TokenStorage const& storage, int64_t point) {
    flag::match_flag_type f = flag::match_not_dot_newline;
    if (point == 0) return f;
    f |= flag::match_not_bob;
    char32_t const before = storage.char_at(point - 1);
    if (before != U'\n') f |= flag::match_not_bol;
    if (is_word_character(before)) f |= flag::match_not_bow;
    return f;
}

// Every match of [lo, hi) appended to `found`, skipping an empty match at
// the end of the last region already found. Formats with `format_flags`
// when `formatted` is given, or appends the format itself when `verbatim`.
void collect_matches(TokenStorage const& storage, utf32_boost_regex const& regex, int64_t lo, int64_t hi,
                     flag::match_flag_type match_flags, std::u32string const* format, bool verbatim,
                     flag::match_flag_type format_flags, std::vector<std::u32string>* formatted,
                     SelectionSet* found) {
    storage_regex_iterator it(TokenStorage::iterator(storage, lo), TokenStorage::iterator(storage, hi), regex,
                              match_flags);
    for (storage_regex_iterator const done; it != done; ++it) {
        SelectionRegion const region = region_of(*it);
        if (region.empty() && found->size() && found->regions().back().b == region.a) continue;
        found->push_back(region);
        if (formatted) formatted->push_back(verbatim ? *format : it->format(*format, format_flags));
    }
}

flag::match_flag_type format_flags_of(uint32_t flags) {
    return flags & REGEX_LITERAL ? flag::format_literal : flag::format_default;
}

}  // namespace

result<SelectionRegion> findFrom(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                 int64_t point, std::u32string const* format,
                                 std::vector<std::u32string>* formatted) {
    point = std::clamp<int64_t>(point, 0, storage.size());
    bool const formatting = formats(format, formatted);
    SelectionRegion const none(-1, -1);
    if (takes_literal_path(pattern, flags, formatting)) {
        int64_t const start = literal_scan(pattern, flags & REGEX_IGNORE_CASE).find(storage, point);
        if (start < 0) return none;
        if (formatting) formatted->push_back(*format);
        return SelectionRegion(start, start + static_cast<int64_t>(pattern.size()));
    }
    try {
        utf32_boost_regex const regex = compile(pattern, flags);
        storage_match m;
        if (!boost::regex_search(TokenStorage::iterator(storage, point), TokenStorage::iterator::end(storage), m,
                                 regex, flags_from_point(storage, point)))
            return none;
        if (formatting) formatted->push_back(m.format(*format, format_flags_of(flags)));
        return region_of(m);
    } catch (std::exception const& e) {
        return search_error("findFrom", e, pattern);
    }
}

result<SelectionSet> findAll(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                             std::u32string const* format, std::vector<std::u32string>* formatted) {
    bool const formatting = formats(format, formatted);
    std::vector<std::u32string> texts;
    SelectionSet found;
    if (takes_literal_path(pattern, flags, formatting)) {
        literal_scan const scan(pattern, flags & REGEX_IGNORE_CASE);
        auto const length = static_cast<int64_t>(scan.length());
        for (int64_t start = scan.find(storage, 0); start >= 0; start = scan.find(storage, start + length)) {
            found.push_back(SelectionRegion(start, start + length));
            if (formatting) texts.push_back(*format);
        }
    } else {
        try {
            collect_matches(storage, compile(pattern, flags), 0, storage.size(), flag::match_not_dot_newline, format,
                            false, format_flags_of(flags), formatting ? &texts : nullptr, &found);
        } catch (std::exception const& e) {
            return search_error("findAll", e, pattern);
        }
    }
    if (formatting) std::move(texts.begin(), texts.end(), std::back_inserter(*formatted));
    return found;
}

result<SelectionSet> findAllWithin(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                   SelectionSet const& regions, std::u32string const* format,
                                   std::vector<std::u32string>* formatted) {
    bool const formatting = formats(format, formatted);
    std::vector<std::u32string> texts;
    SelectionSet found;
    int64_t const size = storage.size();
    try {
        utf32_boost_regex const regex = compile(pattern, flags);
        for (SelectionRegion const& region : regions.regions()) {
            int64_t const lo = std::clamp<int64_t>(region.begin(), 0, size);
            int64_t const hi = std::clamp<int64_t>(region.end(), 0, size);
            flag::match_flag_type f = flag::match_not_dot_newline;
            if (lo > 0 && storage.char_at(lo - 1) != U'\n') f |= flag::match_not_bol;
            if (hi != size && storage.char_at(hi) != U'\n') f |= flag::match_not_eol;
            collect_matches(storage, regex, lo, hi, f, format, flags & REGEX_LITERAL, flag::format_default,
                            formatting ? &texts : nullptr, &found);
        }
    } catch (std::exception const& e) {
        return search_error("findAllWithin", e, pattern);
    }
    if (formatting) std::move(texts.begin(), texts.end(), std::back_inserter(*formatted));
    return found;
}
