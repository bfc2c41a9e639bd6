#pragma once
// highlight_pass: every match of the find highlights, searched window by
// window, so that the search can be spread over several main-thread turns
// and dropped between any two of them. Each window is searched with the
// buffer's own search, cut where the cut changes no match: a literal's
// windows overlap by its length less one character, a line-bound
// pattern's (line_bound_pattern.h) end after a line break, and any other
// pattern is searched in one go. So the matches are those of one search of
// the whole buffer or area. The buffer must not change while a pass is
// kept: a change needs a new pass.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBuffer;

class highlight_pass {
public:
    static constexpr int64_t default_window = 65536;

    // `expression` and `flags` as the buffer search takes them; an empty
    // area is the whole buffer. `window` is the characters one window
    // searches, at least.
    highlight_pass(TextBuffer const& buffer, std::u32string expression, uint32_t flags, SelectionSet const& area,
                   int64_t window = default_window);

    // Searches windows until `budget_us` microseconds have passed, one
    // window at least, or until the pass is done.
    void run_for(int64_t budget_us);
    bool done() const { return next_span_ == spans_.size(); }
    // The search's error; the pass is then done without matches.
    std::string const& error() const { return error_; }
    SelectionSet& matches() { return matches_; }

private:
    enum class cut { overlapping, after_line_breaks, none };

    void search_window();
    void keep(SelectionRegion match);

    TextBuffer const& buffer_;
    std::u32string expression_;
    uint32_t flags_;
    cut cut_;
    int64_t window_;
    // The area's regions in order, or the whole text.
    std::vector<SelectionRegion> spans_;
    size_t next_span_ = 0;
    // Where the next window of that span starts.
    int64_t from_ = 0;
    SelectionSet matches_;
    std::string error_;
};
