#pragma once
// token_walk: a walk over the token runs of one text, run by run in either
// direction, as the folding rules scan it. The token storage provides it;
// the rules sit below the storage and see runs only through this.

#include <cstdint>

#include "core/u32substring.h"
#include "tandril/text/lexer/scope_name.h"

struct walked_run {
    ScopeName const* scope = nullptr;
    u32substring text;
    int64_t start = 0;
    bool all_blank = false;   // only spaces and tabs
    bool line_break = false;  // a line feed, always a run of its own

    int64_t end() const { return start + static_cast<int64_t>(text.length()); }
};

class token_walk {
public:
    virtual ~token_walk() = default;

    // Characters of the text.
    virtual int64_t size() const = 0;
    // Onto the run holding the position, clamped to the text; at the end of
    // the text the walk is past the last run.
    virtual void seek(int64_t position) = 0;
    // Whether the walk is on a run; false past either end.
    virtual bool valid() const = 0;
    // The run the walk is on; only while valid.
    virtual walked_run const& run() const = 0;
    // One run on or back; past the end, back steps onto the last run.
    // Before the first run the walk stays invalid.
    virtual void next() = 0;
    virtual void prev() = 0;
};
