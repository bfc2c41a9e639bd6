/*
 * Cuts the match from start to end into segments that touch and leave no gap. The usable groups
 * are collected and ordered, then swept from left to right: open is the stack of groups around the
 * current place, and at marks how far text has been written. Opening or closing a group first
 * writes the text before that point under the scope in force there, and add drops empty pieces.
 */
#include "tandril/text/lexer/segment_captures.h"

#include <algorithm>

namespace {

constexpr size_t max_open_groups = 32;

struct open_group {
    char32_t const* end;
    ScopeName const* scope;
};

void add(std::vector<lex_segment>* segments, char32_t const* begin, char32_t const* end, ScopeName const* scope,
         int32_t clear) {
    if (begin < end) segments->push_back({begin, end, scope, clear});
}

// The outer group's path followed by what the inner one adds to the
// pattern's scope.
ScopeName const* nested_scope(ScopeName const* outer, ScopeName const* inner, ScopeName const* pattern_scope,
                              ScopeNameTable& table, std::string& scratch) {
    // With pattern "p ", outer "p a " and inner "p b " only "b " is added, giving "p a b ".
    substring own = inner->text();
    substring const base = pattern_scope ? pattern_scope->text() : substring();
    if (own.begins_with(base)) own = own.substr(base.length());
    scratch.assign(outer->bytes(), outer->length);
    scratch.append(own.begin, own.end);
    return table.intern(substring(scratch));
}

}  // namespace

void segment_captures(int version, ScopeName const* pattern_scope, std::vector<ScopeName const*> const& capture_scopes,
                      char32_t const* start, char32_t const* end, std::vector<regex_span<char32_t>> const& captures,
                      int32_t clear, ScopeNameTable& table, std::string& scratch, std::vector<lex_segment>* segments) {
    struct group {
        char32_t const* begin;
        char32_t const* end;
        ScopeName const* scope;
    };
    std::vector<group> groups;
    size_t const count = std::min(capture_scopes.size(), captures.size());
    for (size_t i = 0; i < count; ++i) {
        regex_span<char32_t> span = captures[i];
        if (!capture_scopes[i] || !span.start || span.start >= span.end || span.start < start || span.end > end)
            continue;
        groups.push_back({span.start, span.end, capture_scopes[i]});
    }
    // Stable, so that of two groups with one start the lower number comes first and can hold the
    // other.
    if (version >= 2)
        std::stable_sort(groups.begin(), groups.end(), [](group const& a, group const& b) { return a.begin < b.begin; });

    std::vector<open_group> open;
    char32_t const* at = start;
    auto scope_here = [&] { return open.empty() ? pattern_scope : open.back().scope; };
    auto close_until = [&](char32_t const* position) {
        // A group from 1 to 5 holding one from 2 to 3, in a match from 0 to 6, yields 0-1, 1-2,
        // 2-3, 3-5 and 5-6.
        while (!open.empty() && open.back().end <= position) {
            add(segments, at, open.back().end, open.back().scope, clear);
            at = open.back().end;
            open.pop_back();
        }
    };
    for (group const& g : groups) {
        // Closing first lets a group that starts where the last one ended follow it instead of
        // failing the nesting test.
        close_until(g.begin);
        // A group must lie inside the open one, after the text written.
        if (g.begin < at || (!open.empty() && g.end > open.back().end) || open.size() == max_open_groups) continue;
        add(segments, at, g.begin, scope_here(), clear);
        at = g.begin;
        open.push_back({g.end, open.empty() ? g.scope : nested_scope(open.back().scope, g.scope, pattern_scope,
                                                                      table, scratch)});
    }
    // Groups ending past end were left out above, so this empties the stack.
    close_until(end);
    add(segments, at, end, pattern_scope, clear);
}
