#pragma once
// relex_state: what a storage keeps between and during its lexing passes:
// the re-lex points, the lexer's pending branches, and the buffers a pass
// fills and empties again, kept so that each edit does not allocate them
// anew.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/u32substring.h"
#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_scratch.h"
#include "tandril/text/token/storage/relex_point_set.h"
#include "tandril/text/token/storage/run_position.h"
#include "tandril/text/token/storage/token_run.h"

// A run of the text an edit lexes again, with its offset from the start of
// that text; each starts where the one before ends.
struct replaced_run {
    TokenRun const* run;
    int64_t start;
};

// Of the text an edit lexes again, the characters at either end that it
// keeps: the new text starts with `front` characters of the old and ends
// with its last `back`.
struct unchanged_ends {
    int64_t front = 0;
    int64_t back = 0;
};

// The old runs of a line an edit lexes again, left in their block until
// the new tokens replace them there: [first.run, end.run) of one block,
// the first starting at `position`.
struct waiting_runs {
    bool waiting = false;
    RunPosition first;
    RunPosition end;
    int64_t position = 0;
    unchanged_ends unchanged;
};

// Where a line of one lexing pass starts: its context, and the tokens in
// the token buffer before it.
struct lexed_line_mark {
    int64_t position;
    lexer_context context;
    unsigned long tokens;
};

struct relex_state {
    relex_point_set points;
    BranchState branch_state;
    std::vector<LexedToken> token_buffer;
    // The runs of the text an edit lexes again: the next add_tokens takes
    // the run at the same place, counted from either end, for a token equal
    // to it, rather than interning the token again. Most of a line's tokens
    // are the same after a keystroke.
    std::vector<replaced_run> replaced;
    int64_t replaced_length = 0;
    // Set only while an edit lexes its lines.
    waiting_runs waiting;
    // Scratch vectors of add_tokens.
    std::vector<TokenRun const*> added_runs;
    std::vector<u32substring> token_pieces;
    std::vector<unsigned long> token_hashes;
    lexer_scratch scratch;
    // The line starts of the pass under way.
    std::vector<lexed_line_mark> line_marks;
    // The text of the lines an edit lexes again, with the edit made.
    std::u32string edited_lines;
    // The text a plain line edit tokenises. Its size is only its room: the
    // edit keeps its own length, so that the few short pieces of a typed word
    // are copied without the string's general replace.
    std::u32string plain_window;
    // The lines a pass lexes, copied out of the runs.
    memory_arena line_arena{16384};
};

// The re-lex points' rules, the replaced runs at ascending offsets below
// their total length, and no runs left waiting; empty when all hold.
std::string check_relex_state(relex_state const& state);
