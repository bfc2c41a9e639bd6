/*
 * Cuts text into tokens by looking at characters alone, with no state kept between calls.
 * split_token measures the next token, and one shared loop appends it with the context's scope;
 * the three entry points differ only in which tokens store the context or a resume barrier.
 */
#include "tandril/text/lexer/plain_tokenise.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "tandril/text/lexer/lexer_state.h"

namespace {

// What each ASCII character means to the cut, so that a character inside a
// word takes one test.
enum : uint8_t { cuts_before = 1, space = 2, bracket = 4, word = 8 };

// Characters not listed, such as a full stop, keep class 0 and never end a token.
constexpr std::array<uint8_t, 128> ascii_classes = [] {
    std::array<uint8_t, 128> classes{};
    for (char32_t c = U'a'; c <= U'z'; ++c) classes[c] = word;
    for (char32_t c = U'A'; c <= U'Z'; ++c) classes[c] = word;
    for (char32_t c = U'0'; c <= U'9'; ++c) classes[c] = word;
    for (char32_t c : std::u32string_view(U"()/<>[]")) classes[c] = bracket;
    classes[U'\t'] = classes[U'\n'] = cuts_before;
    classes[U' '] = space;
    return classes;
}();

// Word characters are ASCII letters and digits and everything above ASCII.
uint8_t class_of(char32_t c) { return c < 0x80 ? ascii_classes[c] : uint8_t{word}; }

unsigned long run_of(char32_t const* text, unsigned long n, char32_t c) {
    unsigned long i = 0;
    while (i < n && text[i] == c) ++i;
    return i;
}

enum class context_kept { none, first, first_with_barriers };

// The loop ends because split_token returns at least 1 for non-empty text.
void tokenise(u32substring text, lexer_context context, context_kept kept, std::vector<LexedToken>* tokens) {
    ScopeName const* scope = context_scope(context);
    uint8_t provisional = context ? context->retried : 0;
    bool first = true;
    bool after_line_break = false;
    for (char32_t const* at = text.begin; at != text.end;) {
        unsigned long n = split_token(u32substring(at, text.end));
        LexedToken token;
        token.characters = u32substring(at, at + n);
        token.scope = scope;
        token.provisional = provisional;
        if (first && kept != context_kept::none) token.context = context;
        if (kept == context_kept::first_with_barriers && (first || after_line_break)) token.resume_barrier = 1;
        tokens->push_back(token);
        after_line_break = n == 1 && *at == U'\n';
        first = false;
        at += n;
    }
}

}  // namespace

unsigned long split_token(u32substring text) {
    // Capping n first bounds every return below: 300 spaces become tokens of 255 and 45.
    unsigned long n = std::min(text.length(), max_token_length);
    if (n == 0) return 0;
    char32_t const* t = text.begin;
    if (t[0] == U'\n') return 1;
    if (t[0] == U' ' || t[0] == U'\t') return run_of(t, n, t[0]);
    // "(a" gives "(" alone, while "((a" stays whole, since its second character is no word
    // character.
    if (class_of(t[0]) == bracket && n > 1 && class_of(t[1]) == word) return 1;
    for (unsigned long i = 1; i < n; ++i) {
        uint8_t const c = class_of(t[i]);
        if (!(c & (cuts_before | space | bracket))) continue;
        if (c == cuts_before) return i;
        if (c == space) return i + run_of(t + i, n - i, U' ');
        // "a/b" is cut at 1, but "a/ b" runs on to give "a/ ". A bracket in the last place looked
        // at has no next character to test, so "f(" stays one token.
        if (i + 1 < n && class_of(t[i - 1]) == word && class_of(t[i + 1]) == word) return i;
    }
    return n;
}

// Empty text needs its own test, as its split length of 0 would equal its length.
bool is_plain_token(u32substring text) { return !text.empty() && split_token(text) == text.length(); }

void plain_tokenise(u32substring text, lexer_context context, std::vector<LexedToken>* tokens) {
    tokenise(text, context, context_kept::first, tokens);
}

void plain_tokenise_without_context(u32substring text, lexer_context context, std::vector<LexedToken>* tokens) {
    tokenise(text, context, context_kept::none, tokens);
}

// For "a\nb" the tokens "a" and "b" carry the barrier, the line break does not, and only "a"
// stores the context.
void plain_tokenise_rest_of_lines(u32substring text, lexer_context context, std::vector<LexedToken>* tokens) {
    tokenise(text, context, context_kept::first_with_barriers, tokens);
}
