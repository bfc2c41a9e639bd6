#include "tandril/text/token/storage/token_storage_except.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/utf_conversions.h"
#include "tandril/text/token/storage/literal_scan.h"
#include "tandril/text/token/storage/token_storage_iterator.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/line_bound_pattern.h"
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

// The literal's match at `start` ({-1, -1} when start is -1), its format
// appended to `formatted` when that is given: a literal's format is taken
// as written.
SelectionRegion literal_found(literal_scan const& scan, int64_t start, std::u32string const* format,
                              std::vector<std::u32string>* formatted) {
    if (start < 0) return {-1, -1};
    if (formatted) formatted->push_back(*format);
    return {start, start + static_cast<int64_t>(scan.length())};
}

int64_t line_start_at(TokenStorage const& storage, int64_t position) {
    return storage.text_point(storage.row_of(position), 0, true);
}

// The start of the line after the one holding the position; the size on
// the last line.
int64_t next_line_start(TokenStorage const& storage, int64_t position) {
    return storage.text_point(storage.row_of(position) + 1, 0, false);
}

// The last match beginning before `before` of the chain findAll walks,
// taken up from `lo` and cut at `hi`: the chain of regex_iterator, with the
// text from the storage's start in view. -1 when there is none.
int64_t last_regex_match_before(TokenStorage const& storage, utf32_boost_regex const& regex, int64_t lo, int64_t hi,
                                int64_t before, storage_match* last) {
    TokenStorage::iterator const base(storage, 0);
    TokenStorage::iterator const end(storage, hi);
    TokenStorage::iterator from(storage, lo);
    flag::match_flag_type f = flag::match_not_dot_newline;
    storage_match m;
    int64_t found = -1;
    int64_t kept_end = -1;
    while (boost::regex_search(from, end, m, regex, f, base)) {
        SelectionRegion const region = region_of(m);
        if (region.a >= before) break;
        // findAll skips an empty match at the end of the one before.
        if (!region.empty() || region.a != kept_end) {
            *last = m;
            found = region.a;
            kept_end = region.b;
        }
        from = m[0].second;
        f = region.empty() ? flag::match_not_dot_newline | flag::match_not_initial_null : flag::match_not_dot_newline;
    }
    return found;
}

// The same for a literal's chain of non-overlapping matches.
int64_t last_literal_match_before(TokenStorage const& storage, literal_scan const& scan, int64_t lo, int64_t hi,
                                  int64_t before) {
    auto const length = static_cast<int64_t>(scan.length());
    int64_t found = -1;
    for (int64_t start = scan.find(storage, lo, hi); start >= 0 && start < before;
         start = scan.find(storage, start + length, hi))
        found = start;
    return found;
}

// Calls `last_before(lo, hi, before)` on windows of whole lines stepping
// back from the point, each twice as wide as the one after it, until one
// holds a match or the text's start is reached. A line-bound pattern's
// chain passes every line start, so a window's chain from its first line
// is findAll's; and a match before a line start ends before that line
// break, so each window can stop after its last line break.
template <class LastBefore>
int64_t search_back_by_lines(TokenStorage const& storage, int64_t point, int64_t first_window,
                             LastBefore last_before) {
    if (point == 0) return -1;
    int64_t before = point;
    int64_t hi = next_line_start(storage, point - 1);
    for (int64_t window = std::max<int64_t>(first_window, 1);; window *= 2) {
        int64_t const lo = before > window ? line_start_at(storage, before - window) : 0;
        int64_t const found = last_before(lo, hi, before);
        if (found >= 0 || lo == 0) return found;
        before = hi = lo;
    }
}

// findAll and its last match before the point, for patterns that are not
// line bound.
result<SelectionRegion> last_listed_before(TokenStorage const& storage, std::u32string const& pattern,
                                           uint32_t flags, int64_t point, std::u32string const* format,
                                           std::vector<std::u32string>* formatted) {
    std::vector<std::u32string> texts;
    result<SelectionSet> all = findAll(storage, pattern, flags, format, formats(format, formatted) ? &texts : nullptr);
    if (!all.ok()) return all.error();
    auto const& regions = all.value().regions();
    for (size_t i = regions.size(); i-- > 0;) {
        if (regions[i].begin() >= point) continue;
        if (formats(format, formatted)) formatted->push_back(std::move(texts[i]));
        return regions[i];
    }
    return SelectionRegion(-1, -1);
}

}  // namespace

result<SelectionRegion> findFrom(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                 int64_t point, std::u32string const* format,
                                 std::vector<std::u32string>* formatted) {
    point = std::clamp<int64_t>(point, 0, storage.size());
    bool const formatting = formats(format, formatted);
    SelectionRegion const none(-1, -1);
    if (takes_literal_path(pattern, flags, formatting)) {
        literal_scan const scan(pattern, flags & REGEX_IGNORE_CASE);
        return literal_found(scan, scan.find(storage, point), format, formatting ? formatted : nullptr);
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

result<SelectionRegion> findLastBefore(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                       int64_t point, std::u32string const* format,
                                       std::vector<std::u32string>* formatted, int64_t first_window) {
    point = std::clamp<int64_t>(point, 0, storage.size() + 1);
    bool const formatting = formats(format, formatted);
    // The text before a match shows in its format; a window does not see it.
    bool const format_sees_before = formatting && (format->find(U"$`") != std::u32string::npos ||
                                                   format->find(U"${^PRE") != std::u32string::npos);
    if (!is_line_bound_pattern(pattern, flags) || format_sees_before)
        return last_listed_before(storage, pattern, flags, point, format, formatted);
    SelectionRegion const none(-1, -1);
    if (takes_literal_path(pattern, flags, formatting)) {
        literal_scan const scan(pattern, flags & REGEX_IGNORE_CASE);
        int64_t const start = search_back_by_lines(storage, point, first_window, [&](int64_t lo, int64_t hi,
                                                                                    int64_t before) {
            return last_literal_match_before(storage, scan, lo, hi, before);
        });
        return literal_found(scan, start, format, formatting ? formatted : nullptr);
    }
    try {
        utf32_boost_regex const regex = compile(pattern, flags);
        storage_match last;
        int64_t const start = search_back_by_lines(storage, point, first_window, [&](int64_t lo, int64_t hi,
                                                                                    int64_t before) {
            return last_regex_match_before(storage, regex, lo, hi, before, &last);
        });
        if (start < 0) return none;
        SelectionRegion const found = region_of(last);
        if (formatting) {
            // Matched again at its start over the whole rest, so that the
            // text after it shows in the format as in findAll's. A chain
            // finds a non-empty match where an empty one was just taken.
            flag::match_flag_type f = flag::match_not_dot_newline | flag::match_continuous;
            if (!found.empty()) f |= flag::match_not_initial_null;
            storage_match whole;
            boost::regex_search(TokenStorage::iterator(storage, found.a), TokenStorage::iterator::end(storage), whole,
                                regex, f, TokenStorage::iterator(storage, 0));
            formatted->push_back(whole.format(*format, format_flags_of(flags)));
        }
        return found;
    } catch (std::exception const& e) {
        return search_error("findLastBefore", e, pattern);
    }
}

result<SelectionSet> findAllWithin(TokenStorage const& storage, std::u32string const& pattern, uint32_t flags,
                                   SelectionSet const& regions, std::u32string const* format,
                                   std::vector<std::u32string>* formatted) {
    bool const formatting = formats(format, formatted);
    std::vector<std::u32string> texts;
    SelectionSet found;
    int64_t const size = storage.size();
    if (takes_literal_path(pattern, flags, formatting)) {
        // The same scan as findAll's, so that the two agree on every match.
        literal_scan const scan(pattern, flags & REGEX_IGNORE_CASE);
        auto const length = static_cast<int64_t>(scan.length());
        for (SelectionRegion const& region : regions.regions()) {
            int64_t const hi = std::clamp<int64_t>(region.end(), 0, size);
            for (int64_t start = scan.find(storage, region.begin(), hi); start >= 0;
                 start = scan.find(storage, start + length, hi)) {
                found.push_back(SelectionRegion(start, start + length));
                if (formatting) formatted->push_back(*format);
            }
        }
        return found;
    }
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
