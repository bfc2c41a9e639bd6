/*
 * Turns lines into tokens with full scope paths. A caller takes a state from initial() and passes
 * it to lex() with each line in order; lex() updates it in place. Each step finds the earliest
 * match among the top context's patterns, applies it to a copy of the state, writes the text
 * before the match and then the match itself, and moves on. arm() bounds these searches by the
 * nearest escape of an enclosing embed. The helpers share the current line's bounds and the armed
 * escape as members, so one lexer object works on one line at a time.
 */
#pragma once
// A deliberately naive lexer for differential tests of the pattern lexer:
// the same compiled records, but every pattern searched alone through
// Oniguruma on every step, the stack a plain vector of levels whose scopes
// are strings, and no sharing, caches or specialised copies. Branch points
// are left to the real lexer's own tests; grammars given here have none.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/back_reference_text.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/segment_captures.h"

namespace reference_lexing {

struct reference_token {
    std::u32string text;
    std::string scope;
    bool operator==(reference_token const&) const = default;
};

// Made when an embed is entered. The text already has its back-references filled, so the same
// embed entered with different captures gives unequal escapes. The captures are compared by
// pointer.
struct reference_escape {
    std::string text;
    std::string escape_scope;
    std::vector<ScopeName const*> captures;
    std::string embed_scope;
    // Taken after the embed's own pops and before its level is pushed. With two levels left it is
    // 2, the embedded level sits at index 2, and cutting the stack to 2 removes it with everything
    // above.
    size_t return_depth;  // levels left when the escape matches
    bool operator==(reference_escape const&) const = default;
};

struct reference_level {
    int32_t context;              // index of the compiled context
    std::string scope;
    std::string content_scope;
    std::string key;              // what the level was pushed with
    std::vector<std::u32string> captured;  // texts filling its back-references
    bool embed_level = false;     // an escape starts here
    bool entered_at_line_end = false;  // by a match that ended the line
    // Where \G holds in a context that anchors it at its entry: where the
    // match entering the level ended on this line, the line's start for
    // the level a line starts in when the match entering it ended the line
    // before, else nowhere. Not part of what the level
    // is: the lexer's states do not keep it.
    char32_t const* anchor = nullptr;
    // The anchor is left out because lex() uses equality to see whether an empty match changed
    // anything. An empty match that replaces a level with an equal one must count as no change,
    // even though the new level has a fresh anchor.
    bool operator==(reference_level const& other) const {
        return context == other.context && scope == other.scope && content_scope == other.content_scope &&
               key == other.key && captured == other.captured && embed_level == other.embed_level &&
               entered_at_line_end == other.entered_at_line_end;
    }
};

// levels is never empty: initial() pushes the root, and pop() keeps the last one. escapes runs
// from the outermost embed to the innermost, an order arm() relies on for ties.
struct reference_state {
    std::vector<reference_level> levels;
    std::vector<reference_escape> escapes;
    bool operator==(reference_state const&) const = default;
};

inline std::string text(ScopeName const* name) { return name ? name->text().str() : std::string(); }

// Expects each scope in the path to end with a space. For "a b c " and a count of 1, want starts
// at 2, the final space brings it to 1 and the one after b to 0, which leaves "a b ". A count of 0
// returns the path unchanged, and a negative or too large count clears it.
inline std::string drop_last(std::string const& path, int count) {
    if (count < 0) return std::string();
    int want = count + 1;
    for (size_t i = path.size(); i > 0; --i)
        if (path[i - 1] == ' ' && --want == 0) return path.substr(0, i);
    return std::string();
}

class reference_lexer {
public:
    explicit reference_lexer(CompiledSyntax const& syntax) : syntax(syntax) {}

    // Starts in context 0 with the scopes of the root state, an empty key and no captured texts.
    reference_state initial() const {
        reference_state state;
        state.levels.push_back({0, text(syntax.root_state->scope), text(syntax.root_state->content_scope), "", {}, false});
        return state;
    }

    // Lexes one line (with its line break); the state goes on to the next.
    std::vector<reference_token> lex(reference_state& state, std::u32string const& line) {
        std::vector<reference_token> out;
        begin = line.data();
        end = begin + line.size();
        char32_t const* pos = begin;
        // Anchors left from the line before point into that line's buffer, so they are cleared
        // before any comparison with pos.
        for (reference_level& level : state.levels) level.anchor = nullptr;
        if (state.levels.back().entered_at_line_end) state.levels.back().anchor = begin;
        // Needs begin and end of this line, and sets lex_end, which the first search uses.
        arm(state, pos);
        char32_t const* last_empty = nullptr;
        // Guards against empty matches that enter and leave levels forever at one position. Bit n
        // - 1 set means that popping n levels here would undo an empty entry. An empty push of two
        // contexts gives binary 10, so a pop of 2 is refused and a pop of 1 is not; after an empty
        // pop of 1 the mask is 1 and the next pop of 1 is refused.
        uint32_t mask = 0;
        int count = 0;
        std::vector<int32_t> exclusions;
        for (;;) {
            reference_level const& top = state.levels.back();
            CompiledContext const& context = *syntax.contexts[static_cast<size_t>(top.context)];
            // Exclusion is weaker than removal: search() still lets an excluded pattern match
            // text, or match empty further on.
            std::vector<int32_t> excluded = exclusions;
            if (pos == last_empty)
                for (pop_pattern const& pop : context.pops)
                    if (pop.count >= 32 || (pop.count > 0 && (mask >> (pop.count - 1)) & 1)) excluded.push_back(pop.pattern);
            found best;
            bool const anchored = !context.anchor_at_entry || pos == top.anchor;
            for (size_t i = 0; i < context.patterns.size(); ++i) {
                std::string pattern = context.regex_texts[i].text;
                if (!anchored) pattern = without_search_start_anchor(pattern);
                // Only pop patterns are filled, with the texts captured by the match that entered
                // this level.
                if (context.has_back_references && context.patterns[i].action == action_pop)
                    pattern = fill(pattern, top.captured);
                found f = search(pattern, context.regex_texts[i].flag, pos, lex_end,
                                 std::find(excluded.begin(), excluded.end(), int32_t(i)) != excluded.end());
                // The strict comparison lets the pattern listed first win when several start at
                // the same place.
                if (f.matched && (!best.matched || f.start < best.start)) {
                    best = f;
                    best.pattern = static_cast<int32_t>(i);
                }
            }
            // The escape is taken only when no pattern matches up to lex_end, so a pattern that
            // matches empty right at the escape's start still goes first. Without an armed escape
            // the line is finished.
            if (!best.matched) {
                write(out, pos, lex_end, top.content_scope);
                if (escape_index < 0) break;
                // Copied, because shrinking the escapes below removes the element itself.
                reference_escape const escape = state.escapes[static_cast<size_t>(escape_index)];
                // The levels are cut first, since escapes_at() counts the embedded levels that
                // remain to find how many escapes to keep.
                state.levels.resize(escape.return_depth);
                state.escapes.resize(escape.return_depth > 0 ? escapes_at(state) : 0);
                std::vector<lex_segment> segments;
                segment_captures(syntax.contexts[static_cast<size_t>(state.levels.back().context)]->version,
                                 nested_scopes.intern(substring(escape.escape_scope)), escape.captures, escape_match.start, escape_match.end,
                                 escape_match.captures, 0, nested_scopes, scratch, &segments);
                write_segments(out, segments, state.levels.back().scope, escape.escape_scope);
                pos = escape_match.end;
                exclusions.clear();
                // The escapes of outer embeds may still be live, and their nearest match has to be
                // found again from the new position.
                arm(state, pos);
                continue;
            }
            CompiledPattern const& pattern = context.patterns[static_cast<size_t>(best.pattern)];
            bool const empty = best.start == best.end;
            bool const enters = pattern.action == action_push || pattern.action == action_set || pattern.action == action_embed;
            if (empty && enters) {
                int32_t const k = static_cast<int32_t>(std::max<size_t>(pattern.contexts.size(), 1));
                int32_t shift = k;
                uint32_t m = mask;
                // Popping p levels and pushing k shifts the mask by k - p, done as a right shift
                // of p - 1 and a left shift of k - 1. Replacing one level with one leaves the old
                // bits and adds bit 0. Counts outside the 32 bits are handled apart because such a
                // shift is undefined.
                if (pattern.pop_count > 0) {
                    m = pattern.pop_count > 32 ? 0 : m >> (pattern.pop_count - 1);
                    shift = k - 1;
                }
                uint32_t const bit = k > 32 ? 1u << 31 : 1u << (k - 1);
                if (pos != last_empty) {
                    last_empty = pos;
                    mask = bit;
                    count = 0;
                } else if (count >= 32) {
                    // The first empty entry at a position sets count to 0 and the next 32 raise it
                    // to 32; one more ends the line here, with the state left as it was.
                    write(out, pos, end, top.content_scope);
                    break;
                } else {
                    mask = (shift >= 32 ? 0 : m << shift) | bit;
                    ++count;
                }
            }
            // The action works on a copy because top refers into state, and its scopes are still
            // needed to write the text before the match and the match itself.
            reference_state next = state;
            bool arm_after = false;
            act(next, pattern, best, empty, arm_after);
            // An empty match that changes nothing would repeat forever. Its pattern is excluded
            // and the step runs again; if the same pattern comes out best once more, the rest of
            // the line is written and the line ends.
            if (empty && next == state) {
                if (std::find(exclusions.begin(), exclusions.end(), best.pattern) != exclusions.end()) {
                    write(out, pos, end, top.content_scope);
                    break;
                }
                exclusions.push_back(best.pattern);
                continue;
            }
            if (empty && pattern.action == action_pop) mask = pattern.pop_count >= 32 ? 0 : mask >> pattern.pop_count;
            if (!empty) {
                mask = 0;
                exclusions.clear();
            }
            // Exclusions hold indexes into the top context's patterns, so they lose their meaning
            // once the levels change.
            if (!(next.levels == state.levels)) exclusions.clear();
            write(out, pos, best.start, top.content_scope);
            std::vector<lex_segment> segments;
            segment_captures(context.version, pattern.scope, pattern.captures, best.start, best.end, best.captures,
                             pattern.scope_clear, nested_scopes, scratch, &segments);
            // The match builds on the level's scope, while the text before it had content_scope.
            write_segments(out, segments, drop_last(top.scope, pattern.scope_clear), text(pattern.scope));
            pos = best.end;
            state = next;
            // Only an embed asks for this: it adds an escape, which must be searched for from the
            // end of the match. Pushes and pops leave the escapes as they are.
            if (arm_after) arm(state, pos);
        }
        return out;
    }

private:
    struct found {
        bool matched = false;
        int32_t pattern = -1;
        char32_t const* start = nullptr;
        char32_t const* end = nullptr;
        std::vector<regex_span<char32_t>> captures;
    };

    // Held by reference, so the compiled syntax must outlive the lexer.
    CompiledSyntax const& syntax;
    char32_t const* begin = nullptr;
    char32_t const* end = nullptr;
    char32_t const* lex_end = nullptr;
    int escape_index = -1;
    // Meaningful only while escape_index is not negative.
    found escape_match;
    onig_match region;
    std::map<std::pair<std::string, uint32_t>, onig_regex> compiled;
    // The paths of groups nested in other groups.
    ScopeNameTable nested_scopes;
    std::string scratch;

    static std::string fill(std::string const& pattern, std::vector<std::u32string> const& captured) {
        std::vector<regex_span<char32_t>> spans;
        for (std::u32string const& t : captured)
            spans.push_back({t.data(), t.data() + t.size()});
        return fill_back_references(pattern, spans);
    }

    onig_regex const& regex(std::string const& text, uint32_t flag) {
        auto key = std::make_pair(text, flag);
        auto found = compiled.find(key);
        if (found == compiled.end()) {
            auto made = compile_onig_regex(substring(text), flag);
            // A text that does not compile is stored as an empty regex, so it is not compiled
            // again at each step.
            found = compiled.emplace(key, made.ok() ? made.value() : onig_regex{}).first;
        }
        return found->second;
    }

    found run(onig_regex const& r, char32_t const* from, char32_t const* limit) {
        found f;
        auto hit = search_onig_regex_within(from, limit, begin, end, &region, r);
        // A failed search counts as no match.
        if (!hit.ok() || !hit.value()) return f;
        f.matched = true;
        f.start = onig_capture_begin(region, 0);
        f.end = onig_capture_end(region, 0);
        // Group 0 is kept as start and end, so captures[0] is group 1. The spans are copied out
        // because the next search reuses region.
        for (uint32_t g = 1; g < onig_regex_group_count(r); ++g) {
            onig_span s = onig_capture_span(region, g);
            f.captures.push_back({s.begin, s.end});
        }
        return f;
    }

    // An excluded pattern may not match empty where the search starts.
    found search(std::string const& text, uint32_t flag, char32_t const* from, char32_t const* limit, bool excluded) {
        found f = run(regex(text, flag), from, limit);
        if (!excluded || !f.matched || f.start != from || f.end != from) return f;
        // Reached when an excluded pattern matched empty at from. A second regex, compiled with
        // flag 1, counts only if it matches at from as well; otherwise the search restarts one
        // character on, or finds nothing when from is already at the limit.
        found refusing = run(regex(text, 1), from, limit);
        if (refusing.matched && refusing.start == from) return refusing;
        return from == limit ? found{} : run(regex(text, flag), from + 1, limit);
    }

    size_t escapes_at(reference_state const& state) const {
        size_t n = 0;
        for (reference_level const& level : state.levels) n += level.embed_level;
        return n;
    }

    void arm(reference_state const& state, char32_t const* from) {
        escape_index = -1;
        lex_end = end;
        for (size_t i = 0; i < state.escapes.size(); ++i) {
            found f = run(regex(state.escapes[i].text, 0), from, end);
            // On a tie the earlier element wins, which is the outer embed's escape, and taking it
            // closes the inner embeds too.
            if (f.matched && (escape_index < 0 || f.start < escape_match.start)) {
                escape_index = static_cast<int>(i);
                escape_match = f;
            }
        }
        if (escape_index >= 0) lex_end = escape_match.start;
    }

    void write(std::vector<reference_token>& out, char32_t const* from, char32_t const* to, std::string const& scope) {
        // An empty range writes no token. The loop needs split_token to return at least 1 and no
        // more than what is left.
        while (from < to) {
            unsigned long const n = split_token(u32substring(from, to));
            out.push_back({std::u32string(from, from + n), scope});
            from += n;
        }
    }

    // Segments with a scope get base + their path; the rest `whole`.
    void write_segments(std::vector<reference_token>& out, std::vector<lex_segment> const& segments,
                        std::string const& base, std::string const& whole) {
        for (lex_segment const& s : segments) write(out, s.begin, s.end, s.scope ? base + text(s.scope) : base + whole);
    }

    reference_level level_for(reference_level const& parent, CompiledContext const& context, std::string const& embed_scope,
                              std::string key, std::vector<std::u32string> captured) const {
        reference_level level;
        level.context = context.index;
        std::string scope = parent.content_scope + embed_scope;
        CompiledContext const& parent_context = *syntax.contexts[static_cast<size_t>(parent.context)];
        // From version 2 of the parent context on, a non-empty embed scope takes the place of the
        // entry scope; before that both are added.
        if (context.has_entry_scope && (parent_context.version < 2 || embed_scope.empty())) scope += text(context.entry_scope);
        if (context.clear_scopes) scope = drop_last(scope, context.clear_scopes);
        level.scope = scope;
        // Added after the clearing, so the inner scope itself is never cleared.
        level.content_scope = scope + text(context.inner_scope);
        level.key = std::move(key);
        if (context.has_back_references) level.captured = std::move(captured);
        return level;
    }

    void pop(reference_state& state, int32_t count) {
        for (int32_t i = 0; i < count && state.levels.size() > 1; ++i) {
            reference_level const& top = state.levels.back();
            // Leaving an embedded level does not end the embed, whose text runs up to the escape.
            // A blank level with the same escape takes its place and the remaining pops are
            // dropped: with root, embed and x on the stack, a pop of 3 removes x, blanks the embed
            // and stops.
            if (top.embed_level && syntax.blank_context >= 0) {
                reference_escape const& escape = state.escapes.back();
                reference_level blank = level_for(state.levels[state.levels.size() - 2],
                                                  *syntax.contexts[static_cast<size_t>(syntax.blank_context)],
                                                  escape.embed_scope, "blank " + escape.text, {});
                blank.embed_level = true;
                state.levels.back() = blank;
                return;
            }
            state.levels.pop_back();
        }
    }

    void act(reference_state& state, CompiledPattern const& pattern, found const& match, bool empty, bool& arm_after) {
        std::vector<std::u32string> captured;
        for (regex_span<char32_t> const& s : match.captures)
            captured.push_back(s.start ? std::u32string(s.start, s.end) : std::u32string());
        // At 258 levels or more a match with text no longer enters a context. Its text is still
        // written, since lex() goes on as usual. Empty matches are limited by count in lex()
        // instead.
        bool const deep = !empty && state.levels.size() - 1 >= 257;
        switch (pattern.action) {
        case action_pop: pop(state, pattern.pop_count); break;
        case action_push:
        case action_set:
            if (deep) break;
            pop(state, pattern.pop_count);
            for (CompiledContext const* target : pattern.contexts) {
                // Each target takes the level pushed just before it as its parent, so the scopes
                // build up and the last target ends on top.
                state.levels.push_back(level_for(state.levels.back(), *target, "", "push", captured));
                state.levels.back().anchor = match.end;
                state.levels.back().entered_at_line_end = target->anchor_at_entry && match.end == end;
            }
            break;
        case action_embed: {
            if (deep || pattern.contexts.empty()) break;
            // Pops come first, so that return_depth and the new level's parent are what the pops
            // leave behind.
            pop(state, pattern.pop_count);
            reference_escape escape;
            std::vector<regex_span<char32_t>> spans = match.captures;
            escape.text = fill_back_references(syntax.regex_texts[static_cast<size_t>(pattern.embed->escape_id)], spans);
            escape.escape_scope = text(pattern.embed->escape_scope);
            escape.captures = pattern.embed->escape_captures;
            escape.embed_scope = text(pattern.embed->embed_scope);
            escape.return_depth = state.levels.size();
            // The embed record's address and the filled escape text both go into the key, so
            // levels in the same context entered through different embeds compare unequal.
            std::string const key = "embed " + std::to_string(reinterpret_cast<uintptr_t>(pattern.embed.get())) + " " + escape.text;
            reference_level level = level_for(state.levels.back(), *pattern.contexts.front(), escape.embed_scope, key,
                                              captured);
            level.embed_level = true;
            level.anchor = match.end;
            state.levels.push_back(level);
            state.escapes.push_back(escape);
            arm_after = true;
            break;
        }
        default: break;
        }
    }
};

}  // namespace reference_lexing
