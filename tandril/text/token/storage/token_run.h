#pragma once
// TokenRun: a piece of text of at most 255 characters with one scope, as the
// token storage keeps it. Runs are interned: every place in a text with the
// same characters, scope, lexer context and flag bits 1, 5 and 6 points to
// one run. A line break is always a run of its own.
//
// Memory of an interned run: its counts in the 8 bytes before this 16-byte
// header, then `length` code points. A run with a lexer context (bit 7) has
// the context pointer in the 8 bytes before the counts. Phantom runs have
// neither: they count nothing.

#include <cstdint>

#include "core/u32substring.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/text_counts.h"

enum token_run_flags : uint8_t {
    run_all_blank = 0x01,         // only spaces and tabs (also when empty)
    run_trailing_blank = 0x02,    // only blanks follow up to the end of the line
    run_code_known = 0x04,        // run_is_code is computed
    run_is_code = 0x08,           // the scope is source and not comment
    run_phantom = 0x10,           // no characters; an inline object's place
    run_provisional = 0x20,       // inside a lexer branch still open when stored
    run_resume_barrier = 0x40,    // re-lexing never converges here
    run_has_context = 0x80,       // a lexer context precedes the header
};

// The flag bits that tell runs apart; the others follow from the rest.
inline constexpr uint8_t run_identity_flags = run_trailing_blank | run_provisional | run_resume_barrier;

inline constexpr unsigned max_run_length = 255;

// What a run adds to its block's counts beyond its length, worked out once
// when the run is made, so that counting a block never reads characters.
struct run_counts {
    uint16_t utf8_extra = 0;   // UTF-8 bytes beyond one per character
    uint8_t utf16_extra = 0;   // UTF-16 units beyond one per character
    uint8_t line_break = 0;    // 1 for a line-break run
    uint8_t misspelled = 0;    // words marked in the misspelling mask
    uint8_t has_tab = 0;       // 1 when a tab is among the characters
    uint8_t unused[2] = {};
};
static_assert(sizeof(run_counts) == 8);

// The counts of characters, with the storage's rule for code points that
// UTF-8 cannot hold.
run_counts count_characters(char32_t const* characters, unsigned n);

struct TokenRun {
    ScopeName const* scope;
    float width;
    uint8_t flags;
    uint8_t length;
    uint16_t misspellings;

    char32_t const* characters() const { return reinterpret_cast<char32_t const*>(this + 1); }
    char32_t* characters() { return reinterpret_cast<char32_t*>(this + 1); }
    u32substring text() const { return u32substring(characters(), characters() + length); }

    // Not for phantom runs.
    run_counts const& counts() const { return reinterpret_cast<run_counts const*>(this)[-1]; }
    run_counts& counts() { return reinterpret_cast<run_counts*>(this)[-1]; }
    lexer_context context() const {
        return flags & run_has_context ? reinterpret_cast<lexer_context const*>(this)[-2] : nullptr;
    }
    bool is_phantom() const { return flags & run_phantom; }
    bool is_line_break() const { return !is_phantom() && counts().line_break; }
    // Sets the misspelling mask with the count of its words.
    void set_misspellings(uint16_t mask) {
        misspellings = mask;
        counts().misspelled = static_cast<uint8_t>(mask ? __builtin_popcount(mask) : 0);
    }
};
static_assert(sizeof(TokenRun) == 16);

// Bytes of a run's memory, count and context slots included.
inline unsigned long token_run_bytes(unsigned length, bool has_context) {
    return sizeof(run_counts) + ((16 + 4ul * length + 7) & ~7ul) + (has_context ? 8 : 0);
}

// What a run adds to the counts of its block.
inline text_counts counts_of(TokenRun const* run) {
    text_counts counts;
    if (run->is_phantom()) return counts;
    run_counts const& c = run->counts();
    counts.characters = run->length;
    counts.utf8 = run->length + c.utf8_extra;
    counts.utf16 = run->length + c.utf16_extra;
    counts.line_breaks = c.line_break;
    counts.misspellings = c.misspelled;
    return counts;
}

// The characters and code units of the first n characters of a run.
text_counts counts_of_prefix(TokenRun const* run, unsigned n);
