#include "core/json_reader.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/decimal_to_double.h"
#include "core/member_blocks.h"
#include "core/utf_conversions.h"
#include "core/value.h"

namespace {

bool starts_with(char const* p, char const* end, substring marker) {
    unsigned long n = marker.length();
    return n != 0 && static_cast<unsigned long>(end - p) >= n && p[0] == marker.begin[0] &&
           std::memcmp(p, marker.begin, n) == 0;
}

bool starts_with_word(scanner const& s, char const* word, long n) {
    return s.end - s.cur >= n && std::memcmp(s.cur, word, static_cast<size_t>(n)) == 0;
}

bool is_line_break(char c) { return c == '\n' || c == '\r'; }

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The count of digits, at most eight, that begin the eight bytes at p, and
// their value into *out.
inline unsigned leading_digits(char const* p, uint64_t* out) {
    if constexpr (std::endian::native != std::endian::little) {
        unsigned n = 0;
        uint64_t v = 0;
        for (; n < 8 && is_digit(p[n]); ++n) v = v * 10 + static_cast<uint64_t>(p[n] - '0');
        *out = v;
        return n;
    }
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    // The high bit of every byte that is not a digit; carries only move
    // upwards, so the lowest such byte is exact.
    uint64_t const others = ((bytes + 0x4646464646464646) | (bytes - 0x3030303030303030)) & 0x8080808080808080;
    unsigned const n = others ? static_cast<unsigned>(__builtin_ctzll(others)) / 8 : 8;
    *out = 0;
    if (n == 0) return 0;
    // The digits moved to the top bytes, zeros before them, then pairs,
    // fours and all eight combined, each step one multiply.
    bytes = (bytes - 0x3030303030303030) << (8 * (8 - n));
    bytes = bytes * 10 + (bytes >> 8);
    uint64_t const mask = 0x000000ff000000ff;
    uint64_t const pairs_then_fours = 100 + (1000000ull << 32);
    uint64_t const fours = 1 + (10000ull << 32);
    *out = (((bytes & mask) * pairs_then_fours) + (((bytes >> 16) & mask) * fours)) >> 32;
    return n;
}

constexpr uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Reads the digits at p, eight at a time while the text has eight bytes
// left, and returns the byte after them. Each digit is added to
// *significand while it stays below 10^19, where every value is exact;
// *exact becomes false at the first digit that does not fit.
char const* read_digits(char const* p, char const* end, uint64_t* significand, bool* exact) {
    // 10^(19 - n): a significand below it can take n more digits.
    static constexpr uint64_t room_for[] = {
        10000000000000000000ull, 1000000000000000000ull, 100000000000000000ull,
        10000000000000000ull,    1000000000000000ull,    100000000000000ull,
        10000000000000ull,       1000000000000ull,       100000000000ull,
    };
    while (end - p >= 8) {
        uint64_t chunk;
        unsigned const n = leading_digits(p, &chunk);
        if (*significand < room_for[n]) {
            *significand = *significand * powers_of_ten[n] + chunk;
        } else {
            *exact = false;
        }
        p += n;
        if (n < 8) return p;
    }
    for (; p != end && is_digit(*p); ++p) {
        if (*significand < room_for[1]) {
            *significand = *significand * 10 + static_cast<uint64_t>(*p - '0');
        } else {
            *exact = false;
        }
    }
    return p;
}

#if defined(__SSE2__)
// The count of digits, at most sixteen, that begin the sixteen bytes at p,
// and into *out their value as the first digits of a sixteen-digit number,
// the digits times 10^(16 - count). Pairs, fours and eights of digits are
// combined in 16-bit lanes, each step one multiply-add.
inline unsigned sixteen_digit_fraction(char const* p, uint64_t* out) {
    __m128i const values =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(p)), _mm_set1_epi8('0'));
    __m128i const is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    unsigned const n = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(is_digit))));
    // Sixteen bytes of all ones, then sixteen zeros: the window at 16 - n
    // keeps the first n bytes.
    static constexpr unsigned char first_bytes[32] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                      255, 255, 255, 255, 255, 255, 255, 255};
    __m128i const kept = _mm_loadu_si128(reinterpret_cast<__m128i const*>(first_bytes + 16 - n));
    __m128i const digits = _mm_and_si128(values, kept);
    __m128i const zero = _mm_setzero_si128();
    __m128i const tens = _mm_set1_epi32(10 | 1 << 16);
    __m128i const pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), tens));
    __m128i const fours = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
    __m128i const eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(10000 | 1 << 16));
    uint64_t const both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
    *out = (both & 0xffffffff) * 100000000 + (both >> 32);
    return n;
}
#else
inline unsigned sixteen_digit_fraction(char const* p, uint64_t* out) {
    unsigned n = 0;
    uint64_t v = 0;
    for (; n < 16 && is_digit(p[n]); ++n) v = v * 10 + static_cast<uint64_t>(p[n] - '0');
    for (unsigned i = n; i < 16; ++i) v *= 10;
    *out = v;
    return n;
}
#endif

// Finds the first double quote, backslash, CR or LF, the bytes that end the
// plain run of a string, sixteen bytes at a time.
char const* find_string_special(char const* p, char const* end) {
#if defined(__SSE2__)
    __m128i const quote = _mm_set1_epi8('"');
    __m128i const backslash = _mm_set1_epi8('\\');
    __m128i const lf = _mm_set1_epi8('\n');
    __m128i const cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                    _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        if (int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && !is_line_break(*p)) ++p;
    return p;
}

// The first CR, LF or `also` at or after p, sixteen bytes at a time: the end
// of a line comment, or where a block comment may end.
char const* find_line_break_or(char const* p, char const* end, char also) {
#if defined(__SSE2__)
    __m128i const lf = _mm_set1_epi8('\n');
    __m128i const cr = _mm_set1_epi8('\r');
    __m128i const other = _mm_set1_epi8(also);
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                                    _mm_cmpeq_epi8(bytes, other));
        if (int mask = _mm_movemask_epi8(hits)) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p != end && *p != also && !is_line_break(*p)) ++p;
    return p;
}

// The first byte at or after p that is neither a space nor a tab: pretty
// printed files indent every line, sixteen bytes are tested at a time.
char const* skip_spaces_and_tabs(char const* p, char const* end) {
#if defined(__SSE2__)
    __m128i const space = _mm_set1_epi8(' ');
    __m128i const tab = _mm_set1_epi8('\t');
    while (end - p >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab));
        unsigned const others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xffff;
        if (others) return p + __builtin_ctz(others);
        p += 16;
    }
#endif
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// An upper bound of the decoded length of the string whose raw bytes start
// at p: the bytes up to its closing quote, or up to a line break or the end
// of the text when it has none. No escape decodes to more bytes than it takes.
unsigned long raw_string_length(char const* p, char const* end) {
    char const* q = p;
    for (;;) {
        q = find_string_special(q, end);
        if (q == end || *q != '\\' || end - q < 2 || is_line_break(q[1])) break;
        q += 2;
    }
    return static_cast<unsigned long>(q - p);
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits after "\u" at p (p points at the backslash); -1 when
// they are not there.
int read_unicode_escape(char const* p, char const* end) {
    if (end - p < 6) return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        int digit = hex_digit_value(p[i]);
        if (digit < 0) return -1;
        unit = unit << 4 | digit;
    }
    return unit;
}

// Decodes the escape at p (a backslash) to *out, moving *out past the bytes
// written, and returns the byte after it, or null after recording its error
// (or none, for a backslash at the end of the text) on the scanner.
char const* decode_escape(scanner& s, char const* p, char** out) {
    if (p + 1 == s.end) return nullptr;
    char c = p[1];
    switch (c) {
    case '"':
    case '\\':
    case '/': *(*out)++ = c; return p + 2;
    case 'b': *(*out)++ = '\b'; return p + 2;
    case 'f': *(*out)++ = '\f'; return p + 2;
    case 'n': *(*out)++ = '\n'; return p + 2;
    case 'r': *(*out)++ = '\r'; return p + 2;
    case 't': *(*out)++ = '\t'; return p + 2;
    case 'u': break;
    default: s.set_error("Invalid escape"); return nullptr;
    }
    int unit = read_unicode_escape(p, s.end);
    if (unit < 0) {
        s.set_error("\\u requires exactly 4 hex digits to follow");
        return nullptr;
    }
    p += 6;
    int code_point = unit;
    if (unit >= 0xd800 && unit <= 0xdbff) {
        if (s.end - p < 2 || p[0] != '\\' || p[1] != 'u') {
            s.set_error("Invalid codepoint");
            return nullptr;
        }
        int low = read_unicode_escape(p, s.end);
        if (low < 0) {
            s.set_error("\\u requires exactly 4 hex digits to follow");
            return nullptr;
        }
        if (low < 0xdc00 || low > 0xdfff) {
            s.set_error("Invalid codepoint");
            return nullptr;
        }
        p += 6;
        code_point = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
    } else if (unit >= 0xdc00 && unit <= 0xdfff) {
        s.set_error("Invalid codepoint");
        return nullptr;
    }
    int const length = convert_codepoint_to_utf8_return_len(code_point, *out);
    *out += length;
    return p;
}

// Saturating decimal reading of an exponent's digits.
long read_exponent(char const* p, char const* end) {
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long e = 0;
    for (; p != end; ++p) {
        if (e < 1000000000) e = e * 10 + (*p - '0');
    }
    return negative ? -e : e;
}

// Whether a decimal number that does not fit a double is too large rather
// than too small: the power of ten of its first significant digit is
// positive. Only called on numbers far outside the double range either way.
bool decimal_is_huge(char const* p, char const* end) {
    if (*p == '-') ++p;
    long magnitude = 0;
    bool seen_significant = false;
    bool after_point = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            after_point = true;
        } else if (!seen_significant && *p == '0') {
            if (after_point) --magnitude;
        } else {
            seen_significant = true;
            if (!after_point) ++magnitude;
        }
    }
    long exponent = p == end ? 0 : read_exponent(p + 1, end);
    return magnitude + exponent > 0;
}

// The double of the number text [begin, end), whose digits make
// `significand` times 10^exponent10 when `exact`; from_chars reads the text
// when they do not or decimal_to_double declines, and beyond the double
// range it is an infinity or a zero of its sign.
void set_decimal(char const* begin, char const* end, uint64_t significand, int64_t exponent10, bool exact,
                 value* out) {
    bool const negative = *begin == '-';
    double d = 0;
    if (exact && significand == 0) {
        d = negative ? -0.0 : 0.0;
    } else if (!exact || !decimal_to_double(significand, exponent10, negative, &d)) {
        auto [ptr, ec] = std::from_chars(begin, end, d);
        if (ec == std::errc::result_out_of_range) {
            d = decimal_is_huge(begin, end) ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative) d = -d;
        }
    }
    out->set_double(d);
}

// Any number, read by read_digits and the exponent's own loop. Out of line:
// the usual number's reader is inlined where numbers are read.
[[gnu::noinline]] unsigned long parse_any_number(char const* begin, char const* end, value* out) {
    bool const negative = *begin == '-';
    char const* const digits = begin + negative;
    uint64_t significand = 0;
    bool exact = true;
    char const* q = read_digits(digits, end, &significand, &exact);
    bool mantissa_digits = q != digits;
    int64_t exponent10 = 0;
    bool integer = true;
    if (q != end && *q == '.') {
        integer = false;
        char const* fraction = q + 1;
        q = read_digits(fraction, end, &significand, &exact);
        exponent10 = -(q - fraction);
        mantissa_digits = mantissa_digits || q != fraction;
    }
    if (!mantissa_digits) return 0;
    if (q != end && (*q == 'e' || *q == 'E')) {
        integer = false;
        char const* exponent = q + 1;
        bool const negative_exponent = exponent != end && *exponent == '-';
        if (exponent != end && (*exponent == '+' || *exponent == '-')) ++exponent;
        int64_t e = 0;
        for (q = exponent; q != end && is_digit(*q); ++q) {
            if (e < 100000) e = e * 10 + (*q - '0');
        }
        if (q == exponent) return 0;
        if (e >= 100000) exact = false;  // let from_chars weigh it against the digits
        exponent10 += negative_exponent ? -e : e;
    }
    unsigned long const taken = static_cast<unsigned long>(q - begin);
    if (!integer) {
        set_decimal(begin, q, significand, exponent10, exact, out);
        return taken;
    }
    if (exact && significand <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        int64_t const magnitude = static_cast<int64_t>(significand);
        out->set_int(negative ? -magnitude : magnitude);
        return taken;
    }
    int64_t i = 0;
    auto [ptr, ec] = std::from_chars(begin, q, i);
    if (ec == std::errc::result_out_of_range) {
        i = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    out->set_int(i);
    return taken;
}

[[gnu::always_inline]] inline unsigned long read_number(char const* begin, char const* end, value* out) {
    // The usual number, away from the end of the text, is read in at most
    // two eight-byte steps and one sixteen-byte step without a branch per
    // digit: up to fifteen integer digits, or up to three and a fraction of
    // up to fifteen digits, with no exponent. Anything else takes the
    // general reader.
    bool const negative = *begin == '-';
    char const* const digits = begin + negative;
    if (end - digits < 25) return parse_any_number(begin, end, out);
    uint64_t integer_part;
    unsigned n = leading_digits(digits, &integer_part);
    if (n == 8) {
        uint64_t rest;
        unsigned const more = leading_digits(digits + 8, &rest);
        integer_part = integer_part * powers_of_ten[more] + rest;
        n += more;
    }
    char const* const after_integer = digits + n;
    if (*after_integer != '.') {
        if (n == 0 || n == 16 || (*after_integer | 0x20) == 'e') return parse_any_number(begin, end, out);
        int64_t const magnitude = static_cast<int64_t>(integer_part);
        out->set_int(negative ? -magnitude : magnitude);
        return static_cast<unsigned long>(after_integer - begin);
    }
    // Longer integer parts would leave the sixteen bytes beyond the 25.
    if (n > 3) return parse_any_number(begin, end, out);
    uint64_t fraction;
    unsigned const n_fraction = sixteen_digit_fraction(after_integer + 1, &fraction);
    char const* const after_fraction = after_integer + 1 + n_fraction;
    if (n + n_fraction == 0 || n_fraction == 16 || (*after_fraction | 0x20) == 'e')
        return parse_any_number(begin, end, out);
    // Below 1000 * 10^16, so below 2^64. Zero and the results
    // decimal_to_double declines are left to the general reader.
    uint64_t const significand = integer_part * 10000000000000000ull + fraction;
    double d;
    if (significand == 0 || !decimal_to_double(significand, -16, negative, &d))
        return parse_any_number(begin, end, out);
    out->set_double(d);
    return static_cast<unsigned long>(after_fraction - begin);
}

}  // namespace

bool is_hex(char c) { return hex_digit_value(c) >= 0; }

scanner::scanner(substring text, char const* line_comment, char const* block_comment_start,
                 char const* block_comment_end)
    : cur(text.begin),
      end(text.end),
      line_start(text.begin),
      line_comment(line_comment),
      block_comment_start(block_comment_start),
      block_comment_end(block_comment_end),
      line_comment_first(this->line_comment.empty() ? ' ' : this->line_comment.begin[0]),
      block_comment_first(this->block_comment_start.empty() ? ' ' : this->block_comment_start.begin[0]) {}

void scanner::advance_newline() {
    char first = *cur++;
    ++line;
    if (cur != end && is_line_break(*cur) && *cur != first) ++cur;
    line_start = cur;
}

namespace {

// Skips, sixteen bytes at a time, the spaces, tabs and line feeds at cur,
// counting the line feeds, so that a line break and the next line's
// indentation go in one step. Answers how many it skipped: 16 when more may
// follow; fewer when they end at another byte, where cur now is; 0, having
// moved nothing, when cur is at none of them or a CR follows them: the
// byte-by-byte walk pairs CR with LF.
unsigned skip_block_of_blanks(char const*& cur, char const* end, int32_t& line, char const*& line_start) {
#if defined(__SSE2__)
    if (end - cur < 16) return 0;
    __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(cur));
    unsigned const lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    __m128i const spaces_tabs =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    unsigned const others = ~(static_cast<unsigned>(_mm_movemask_epi8(spaces_tabs)) | lfs) & 0xffff;
    unsigned const skipped = others ? static_cast<unsigned>(__builtin_ctz(others)) : 16;
    if (skipped == 0 || (cur + skipped != end && cur[skipped] == '\r')) return 0;
    unsigned breaks = lfs & ((1u << skipped) - 1);
    if (breaks) {
        line_start = cur + (31 - __builtin_clz(breaks)) + 1;
        for (; breaks; breaks &= breaks - 1) ++line;
    }
    cur += skipped;
    return skipped;
#else
    (void)cur, (void)end, (void)line, (void)line_start;
    return 0;
#endif
}

}  // namespace

void scanner::skip_blanks_and_comments() {
    while (cur != end) {
        // A block that ends early leaves cur at what follows the blanks,
        // the usual end of a line's indentation: no second look needed.
        if (skip_block_of_blanks(cur, end, line, line_start) == 16) continue;
        char c = *cur;
        if (c > ' ' && c != line_comment_first && c != block_comment_first) return;
        if (c == ' ' || c == '\t') {
            cur = skip_spaces_and_tabs(cur + 1, end);
        } else if (is_line_break(c)) {
            advance_newline();
        } else if (starts_with(cur, end, line_comment)) {
            cur = find_line_break_or(cur + line_comment.length(), end, '\n');
        } else if (starts_with(cur, end, block_comment_start)) {
            cur += block_comment_start.length();
            // Only line breaks and the end marker's first byte need a look.
            char const end_first = block_comment_end.empty() ? '\n' : block_comment_end.begin[0];
            for (;;) {
                cur = find_line_break_or(cur, end, end_first);
                if (cur == end) break;
                if (starts_with(cur, end, block_comment_end)) {
                    cur += block_comment_end.length();
                    break;
                }
                if (is_line_break(*cur)) {
                    advance_newline();
                } else {
                    ++cur;
                }
            }
        } else {
            return;
        }
    }
}

void scanner::set_error(char const* message) {
    if (error) return;
    error = message;
    error_column = static_cast<int32_t>(cur - line_start);
    cur = end;
}

bool parse_string(scanner& s, std::string* out) {
    if (s.cur == s.end || *s.cur != '"') return false;
    char const* p = find_string_special(s.cur + 1, s.end);
    if (p != s.end && *p == '"') {
        out->assign(s.cur + 1, p);
        s.cur = p + 1;
        return true;
    }
    // Decoded in place into a block of the raw length, which no escape
    // exceeds, then cut to the bytes written.
    std::string text(raw_string_length(s.cur + 1, s.end), '\0');
    char* written = text.data();
    std::memcpy(written, s.cur + 1, static_cast<size_t>(p - (s.cur + 1)));
    written += p - (s.cur + 1);
    for (;;) {
        if (p == s.end) return false;
        if (*p == '"') break;
        if (is_line_break(*p)) {
            s.set_error("Unexpected newline");
            return false;
        }
        p = decode_escape(s, p, &written);
        if (!p) return false;
        char const* run_end = find_string_special(p, s.end);
        std::memcpy(written, p, static_cast<size_t>(run_end - p));
        written += run_end - p;
        p = run_end;
    }
    text.resize(static_cast<size_t>(written - text.data()));
    *out = std::move(text);
    s.cur = p + 1;
    return true;
}

unsigned long parse_number(char const* begin, char const* end, value* out) { return read_number(begin, end, out); }

namespace {

// Buffers reused by the containers of a parse, one of each per depth, so
// that a container gathers its elements without regrowing and then takes a
// block of exactly their size. Each buffer has a block of its own, which
// stays in place while inner levels are added.
struct parse_buffers {
    // Kept for the next parse on the thread up to this many bytes: grown
    // again at every parse, a large text's buffers took fresh pages each
    // time.
    static constexpr size_t kept_bytes = 1024 * 1024;

    std::vector<std::unique_ptr<value_array>> elements;
    std::vector<std::unique_ptr<value_map::gathered>> members;
    // Per depth, the element count of the last array closed there and
    // whether the one before had it too. Neighbouring arrays often share one
    // size (coordinate pairs, rows of a table): while they do, an array
    // reserves that many in its own block and fills it directly, moving to
    // the buffer only if it outgrows them.
    struct array_size_seen {
        size_t size = 0;
        bool repeated = false;
    };
    std::vector<array_size_seen> array_sizes;

    size_t expected_array_size(int depth) const {
        if (static_cast<size_t>(depth) >= array_sizes.size()) return 0;
        array_size_seen const& seen = array_sizes[static_cast<size_t>(depth)];
        return seen.repeated ? seen.size : 0;
    }
    void array_closed(int depth, size_t size) {
        if (array_sizes.size() <= static_cast<size_t>(depth)) array_sizes.resize(static_cast<size_t>(depth) + 1);
        array_size_seen& seen = array_sizes[static_cast<size_t>(depth)];
        seen.repeated = seen.size == size;
        seen.size = size;
    }

    // A kept buffer's block never comes from a parse's member chunks, which
    // it would hold alive.
    template <typename Buffer>
    static constexpr size_t heap_elements = member_chunks::largest_chunked_block / sizeof(typename Buffer::value_type) + 1;

    template <typename Buffer>
    static Buffer& at_depth(std::vector<std::unique_ptr<Buffer>>& buffers, int depth) {
        while (buffers.size() <= static_cast<size_t>(depth)) buffers.push_back(std::make_unique<Buffer>());
        std::unique_ptr<Buffer>& buffer = buffers[static_cast<size_t>(depth)];
        if (!buffer) buffer = std::make_unique<Buffer>();
        buffer->clear();
        if (buffer->capacity() < heap_elements<Buffer>) buffer->reserve(heap_elements<Buffer>);
        return *buffer;
    }

    // Empties the buffers for the next parse. A buffer past what is kept is
    // cut to what is left of the bound, or freed when too little is: grown
    // by doubling, it may hold twice what its largest array needed, and
    // freed it would grow again at every parse of the same text.
    void end_parse() {
        array_sizes.clear();
        size_t kept = 0;
        auto const trim = [&kept](auto& buffers) {
            using Buffer = std::remove_reference_t<decltype(*buffers.front())>;
            for (auto& buffer : buffers) {
                if (!buffer) continue;
                buffer->clear();
                size_t const bytes = buffer->capacity() * sizeof(*buffer->data());
                if (bytes <= kept_bytes - kept) {
                    kept += bytes;
                    continue;
                }
                size_t const room = (kept_bytes - kept) / sizeof(*buffer->data());
                buffer.reset();
                if (room < heap_elements<Buffer>) continue;
                buffer = std::make_unique<Buffer>();
                buffer->reserve(room);
                kept += room * sizeof(*buffer->data());
            }
        };
        trim(elements);
        trim(members);
    }
};

bool parse_array(scanner& s, int depth, value_array& out, parse_buffers& buffers);
bool parse_object(scanner& s, int depth, value_map& out, parse_buffers& buffers);

// The number at cur (a '-' or a digit) with its source position; false when
// it is incomplete.
bool parse_number_at(scanner& s, value* out) {
    int32_t const position = value::make_source_position(s.line, s.column());
    unsigned long const taken = read_number(s.cur, s.end, out);
    if (taken == 0) return false;
    s.cur += taken;
    out->set_source_position(position);
    return true;
}

bool starts_number(char c) { return c == '-' || is_digit(c); }

bool parse_value_at(scanner& s, int depth, value* out, parse_buffers& buffers) {
    if (depth > max_value_depth) {
        s.set_error("Maximum stack depth exceeded");
        return false;
    }
    s.advance();
    if (s.at_end()) {
        out->set_null();
        return true;
    }
    int line = s.line;
    int column = s.column();
    switch (*s.cur) {
    case '"': {
        // A string without escapes, the usual one, is built in place.
        char const* const string_end = find_string_special(s.cur + 1, s.end);
        if (string_end != s.end && *string_end == '"') {
            out->set_string(substring(s.cur + 1, string_end));
            s.cur = string_end + 1;
        } else if (!parse_string(s, &out->set_string())) {
            return false;
        }
        break;
    }
    case '[':
        if (!parse_array(s, depth, out->set_array(), buffers)) return false;
        break;
    case '{':
        if (!parse_object(s, depth, out->set_object(), buffers)) return false;
        break;
    default: {
        char c = *s.cur;
        // Numbers first: they are the most common scalars, and no word
        // starts like one.
        if (starts_number(c)) {
            return parse_number_at(s, out);
        } else if (starts_with_word(s, "null", 4)) {
            out->set_null();
            s.cur += 4;
        } else if (starts_with_word(s, "true", 4)) {
            out->set_bool(true);
            s.cur += 4;
        } else if (starts_with_word(s, "false", 5)) {
            out->set_bool(false);
            s.cur += 5;
        } else {
            s.set_error("Expected value");
            return false;
        }
        break;
    }
    }
    out->set_source_position(value::make_source_position(line, column));
    return true;
}

// After an element or member: true at a comma, false with `*closed` set at
// the closing bracket, false after recording the error otherwise. A comma
// or the closing bracket right after the value, the usual cases, are taken
// inline.
bool next_after_blanks_and_separator(scanner& s, char closing, bool* closed);

inline bool next_after_separator(scanner& s, char closing, bool* closed) {
    if (s.cur != s.end) {
        if (*s.cur == ',') {
            ++s.cur;
            return true;
        }
        if (*s.cur == closing) {
            ++s.cur;
            *closed = true;
            return false;
        }
    }
    return next_after_blanks_and_separator(s, closing, closed);
}

bool next_after_blanks_and_separator(scanner& s, char closing, bool* closed) {
    s.advance();
    if (s.at_end()) {
        s.set_error("Expected character");
        return false;
    }
    char c = *s.cur++;
    if (c == ',') return true;
    if (c == closing) {
        *closed = true;
        return false;
    }
    --s.cur;
    s.set_error("Unexpected character, expected a comma or closing bracket");
    return false;
}

// The elements of one array being read: in the array's own block while
// its reserved room lasts, then in the depth's buffer, which takes over the
// elements read so far.
struct array_elements {
    value_array& out;
    value_array* elements;
    parse_buffers& buffers;
    int depth;

    // Inline: a reader adds nearly every value through it.
    value& add() {
        if (elements == &out && out.size() == out.capacity()) move_to_buffer();
        return elements->emplace_back();
    }
    void move_to_buffer();
};

void array_elements::move_to_buffer() {
    elements = &parse_buffers::at_depth(buffers.elements, depth);
    for (value& element : out) elements->emplace_back(value::taken{&element});
    out.clear();
}

// The numbers from cur on while each is followed right away by a comma and
// another number, the run of a compact array of numbers (coordinates,
// tables). The cursor stays in a local meanwhile: the scanner's is stored
// and loaded again around every call. False, with cur at the number, when
// one is incomplete.
bool parse_number_run(scanner& s, array_elements& elements) {
    char const* p = s.cur;
    for (;;) {
        value& element = elements.add();
        unsigned long const taken = read_number(p, s.end, &element);
        if (taken == 0) {
            s.cur = p;
            return false;
        }
        element.set_source_position(value::make_source_position(s.line, static_cast<int>(p - s.line_start)));
        p += taken;
        if (s.end - p < 2 || p[0] != ',' || !starts_number(p[1])) break;
        ++p;
    }
    s.cur = p;
    return true;
}

// cur is at the '['.
bool parse_array(scanner& s, int depth, value_array& out, parse_buffers& buffers) {
    ++s.cur;
    out.reserve(buffers.expected_array_size(depth));
    array_elements elements{out, &out, buffers, depth};
    bool closed = false;
    for (;;) {
        s.advance();
        if (s.at_end()) {
            s.set_error("Expected character");
            return false;
        }
        if (*s.cur == ']') {
            ++s.cur;
            break;
        }
        // Numbers take the run reader and arrays go straight to their own,
        // with nothing to check below the depth limit.
        bool read;
        if (depth < max_value_depth && starts_number(*s.cur)) {
            read = parse_number_run(s, elements);
        } else if (depth < max_value_depth && *s.cur == '[') {
            value& element = elements.add();
            int32_t const position = value::make_source_position(s.line, s.column());
            read = parse_array(s, depth + 1, element.set_array(), buffers);
            if (read) element.set_source_position(position);
        } else {
            read = parse_value_at(s, depth + 1, &elements.add(), buffers);
        }
        if (!read) {
            s.set_error("Expected value");
            return false;
        }
        if (!next_after_separator(s, ']', &closed)) {
            if (closed) break;
            return false;
        }
    }
    buffers.array_closed(depth, elements.elements->size());
    if (elements.elements != &out) {
        // Taken, not moved: emptying the buffer then visits no payload.
        out.reserve(elements.elements->size());
        for (value& element : *elements.elements) out.emplace_back(value::taken{&element});
    } else if (out.size() != out.capacity()) {
        out.shrink_to_fit();
    }
    return true;
}

// A new member with the key at cur, or null when that is no string. A key
// without escapes, the usual one, is built in place from its bytes.
value_map::value_type* emplace_member(scanner& s, value_map::gathered& members) {
    if (s.cur != s.end && *s.cur == '"') {
        char const* const key_end = find_string_special(s.cur + 1, s.end);
        if (key_end != s.end && *key_end == '"') {
            value_map::value_type& member = members.emplace_back(
                std::piecewise_construct, std::forward_as_tuple(s.cur + 1, key_end), std::forward_as_tuple());
            s.cur = key_end + 1;
            return &member;
        }
    }
    value_map::value_type& member = members.emplace_back();
    return parse_string(s, &member.first) ? &member : nullptr;
}

// cur is at the '{'. Members are read in text order and sorted once; the
// last of repeated keys wins.
bool parse_object(scanner& s, int depth, value_map& out, parse_buffers& buffers) {
    ++s.cur;
    value_map::gathered& members = parse_buffers::at_depth(buffers.members, depth);
    bool closed = false;
    for (;;) {
        s.advance();
        if (s.at_end()) {
            s.set_error("Expected string");
            return false;
        }
        if (*s.cur == '}') {
            ++s.cur;
            break;
        }
        value_map::value_type* member = emplace_member(s, members);
        if (!member) return false;
        s.advance();
        if (s.at_end() || *s.cur != ':') {
            s.set_error("Expected ':'");
            return false;
        }
        ++s.cur;
        if (!parse_value_at(s, depth + 1, &member->second, buffers)) {
            s.set_error("Expected value");
            return false;
        }
        if (!next_after_separator(s, '}', &closed)) {
            if (closed) break;
            return false;
        }
    }
    out.move_from_unsorted(members, value_map::repeated_key::last_wins);
    return true;
}

}  // namespace

namespace {

// The buffers of this thread's parses, kept from one to the next.
thread_local parse_buffers thread_buffers;

}  // namespace

bool parse_value(scanner& s, int depth, value* out) {
    // A large text's objects and arrays take their blocks from chunks; a
    // small one's, most settings files and messages, stay on the heap.
    constexpr size_t chunked_text_bytes = 64 * 1024;
    std::optional<member_chunks> chunks;
    if (static_cast<size_t>(s.end - s.cur) >= chunked_text_bytes) chunks.emplace();
    bool const parsed = parse_value_at(s, depth, out, thread_buffers);
    thread_buffers.end_parse();
    return parsed;
}

bool parse_value(substring text, value* out, int* line, int* column, char const** message) {
    if (text.begins_with(substring("\xEF\xBB\xBF"))) text.begin += 3;
    scanner s(text, "//", "/*", "*/");
    if (!parse_value(s, 1, out)) s.set_error("Expected value");
    s.advance();
    if (!s.at_end()) s.set_error("Unexpected trailing characters");
    if (!s.error) return true;
    out->set_null();
    out->set_source_position(-1);
    if (line) *line = s.line;
    if (column) *column = s.error_column;
    if (message) *message = s.error;
    return false;
}
