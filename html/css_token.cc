/*
 * Turns CSS source bytes into tokens, one per call, with no state kept between calls: the caller
 * passes the returned position back in to get the next token. The first byte, and up to two after
 * it, pick the kind; the skip_ helpers then find where the token ends. Token texts are ranges of
 * the source, so nothing is copied or unescaped. Broken input still gives a token, such as a
 * one-byte css_delim, and at the end each call yields css_end.
 */
#include "html/css_token.h"

namespace {

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as name bytes, which keeps a multi-byte UTF-8 character whole inside a
// name. The parameter is unsigned so that this comparison works where char is signed.
bool is_name_byte(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '-' || c >= 0x80; }

// The byte at p, 0 beyond the end.
unsigned char at(char const* p, char const* end) { return p < end ? static_cast<unsigned char>(*p) : 0; }

bool starts_identifier(char const* p, char const* end) {
    unsigned char c = at(p, end);
    if (c == '_' || is_letter(c) || c >= 0x80) return true;
    if (c != '-') return false;
    unsigned char next = at(p + 1, end);
    return next == '_' || is_letter(next) || next == '-' || next >= 0x80;
}

char const* skip_name(char const* p, char const* end) {
    while (p < end && is_name_byte(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// After "/*": past the first "*/", or the end.
char const* skip_comment_body(char const* p, char const* end) {
    for (; p + 1 < end; ++p) {
        if (p[0] == '*' && p[1] == '/') return p + 2;
    }
    return end;
}

bool opens_comment(char const* p, char const* end) { return at(p, end) == '/' && at(p + 1, end) == '*'; }

bool starts_number(char const* p, char const* end) {
    unsigned char c = at(p, end), c1 = at(p + 1, end), c2 = at(p + 2, end);
    if (is_digit(c)) return true;
    if (c == '+' || c == '-') return is_digit(c1) || (c1 == '.' && is_digit(c2));
    return c == '.' && is_digit(c1);
}

char const* skip_number(char const* p, char const* end) {
    if (at(p, end) == '+' || at(p, end) == '-') ++p;
    while (is_digit(at(p, end))) ++p;
    // A dot needs a digit after it to belong to the number, so "1." is the number 1 followed by a
    // css_dot.
    if (at(p, end) == '.' && is_digit(at(p + 1, end))) {
        ++p;
        while (is_digit(at(p, end))) ++p;
    }
    unsigned char e = at(p, end);
    if (e == 'e' || e == 'E') {
        unsigned char c1 = at(p + 1, end), c2 = at(p + 2, end);
        // An 'e' starts an exponent just when digits follow: "1e3" is one number, while "1em"
        // stops after the 1 and leaves "em" as the unit.
        if (is_digit(c1) || ((c1 == '+' || c1 == '-') && is_digit(c2))) {
            p += 2;
            while (is_digit(at(p, end))) ++p;
        }
    }
    return p;
}

char const* one_byte(char const* p, uint32_t kind, css_token* out) {
    out->kind = kind;
    out->text = substring(p, p + 1);
    return p + 1;
}

}  // namespace

char const* next_css_token(char const* p, char const* end, css_token* out) {
    while (opens_comment(p, end)) p = skip_comment_body(p + 2, end);
    out->unit = substring();
    if (p >= end) {
        out->kind = css_end;
        out->text = substring(end, end);
        return end;
    }
    unsigned char c = static_cast<unsigned char>(*p);
    unsigned char c1 = at(p + 1, end);
    switch (c) {
        case '(': return one_byte(p, css_open_paren, out);
        case ')': return one_byte(p, css_close_paren, out);
        case '*': return one_byte(p, css_star, out);
        case ',': return one_byte(p, css_comma, out);
        case ':': return one_byte(p, css_colon, out);
        case ';': return one_byte(p, css_semicolon, out);
        case '{': return one_byte(p, css_open_brace, out);
        case '}': return one_byte(p, css_close_brace, out);
        default: break;
    }
    if (is_blank(c)) {
        char const* q = p;
        for (;;) {
            if (q < end && is_blank(static_cast<unsigned char>(*q))) {
                ++q;
            } else if (opens_comment(q, end)) {
                q = skip_comment_body(q + 2, end);
            } else {
                break;
            }
        }
        out->kind = css_whitespace;
        out->text = substring(p, q);
        return q;
    }
    if (c == '"') {
        char const* q = p + 1;
        while (q < end && *q != '"') ++q;
        out->kind = css_string;
        out->text = substring(p + 1, q);
        // Without a closing quote the string runs to the end, where there is no quote byte to step
        // over.
        return q < end ? q + 1 : q;
    }
    if (c == '#') {
        if (!is_name_byte(c1)) return one_byte(p, css_delim, out);
        char const* q = skip_name(p + 1, end);
        // "#a1" gives css_hash_name and "#1a" css_hash; the texts are "a1" and "1a".
        out->kind = starts_identifier(p + 1, end) ? css_hash_name : css_hash;
        out->text = substring(p + 1, q);
        return q;
    }
    bool identifier = c == '_' || is_letter(c) || c >= 0x80 || (c == '-' && (c1 == '-' || is_letter(c1) || c1 >= 0x80));
    if (identifier) {
        char const* q = skip_name(p + 1, end);
        out->kind = css_identifier;
        out->text = substring(p, q);
        return q;
    }
    if (starts_number(p, end)) {
        char const* q = skip_number(p, end);
        out->text = substring(p, q);
        // A unit has to touch the number: "10px" has text "10" and unit "px", while "10 px" is a
        // number, whitespace and an identifier.
        if (starts_identifier(q, end)) {
            char const* u = skip_name(q, end);
            out->kind = css_dimension;
            out->unit = substring(q, u);
            return u;
        }
        if (at(q, end) == '%') {
            out->kind = css_percentage;
            return q + 1;
        }
        out->kind = css_number;
        return q;
    }
    // The token is the sign alone; the blank stays for the next call's whitespace token.
    if (c == '+' && is_blank(c1)) return one_byte(p, css_plus_space, out);
    if (c == '-' && is_blank(c1)) return one_byte(p, css_minus_space, out);
    if (c == '.') return one_byte(p, css_dot, out);
    return one_byte(p, css_delim, out);
}
