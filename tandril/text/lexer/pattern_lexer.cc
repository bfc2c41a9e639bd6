/*
 * Lexes one line of text against compiled contexts of patterns, writing scoped tokens and
 * returning the context stack in which the next line begins. The stack is a chain of LexerState
 * nodes linked by parent, and each node owns the children pushed on it, so the same pushes lead
 * back to the same node and states can be compared by pointer. The main loop searches the current
 * context's patterns from the current position, lets the match's action choose the next state,
 * emits the text before and inside the match, then moves on. An embed's escape bounds that search,
 * and a fail can send the line back to an earlier branch point. Cached matches belong to a
 * generation number, which is renewed when the search bound changes or the position goes back.
 */
#include "tandril/text/lexer/pattern_lexer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/dcheck.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/back_reference_text.h"
#include "tandril/text/lexer/build_compiled_context.h"
#include "tandril/text/lexer/capture_references.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/escape_set.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/scope_paths.h"
#include "tandril/text/lexer/segment_captures.h"
#include "tandril/text/lexer/unwind_tokens.h"

namespace {

// Fills the upper half of a push key for levels entered without an embed; an embed puts its level
// id there instead.
constexpr uint64_t no_escape = 0xffffffffull;
// The top bit of the branch bits marks the level a branch action itself entered. push() splits it
// off into branch_entry and keeps the rest as branch_id; levels pushed later inside the branch
// carry the id without the bit.
constexpr int32_t branch_entry_bit = INT32_MIN;

// An escape found on the line: lexing above its state stops at its start.
struct escape_frame {
    bool pending = false;
    char32_t const* start = nullptr;
    char32_t const* end = nullptr;
    // Points into the escape set held by the state that was current when the escape was armed.
    EscapeEntry const* entry = nullptr;
    std::vector<regex_span<char32_t>> captures;
};

// The state is the one before the branch popped or pushed anything, so that a rewind to the
// position finds the branch pattern's own context again.
struct branch_entry_record {
    char32_t const* position;
    lexer_context state;
};

// What a match does to the stack.
struct action_outcome {
    // Equal to the current state when the action changes nothing; run() relies on that to detect
    // empty matches that make no progress.
    lexer_context next = nullptr;
    bool unmatched = false;   // counts as no match at the position
    bool end_line = false;    // a branch at the line's end waits for the next line
    bool restarted = false;   // a fail rewound the line to its branch point
    bool gave_up = false;     // a fail whose branch point lies before the line
    // Replaces the pattern's scope and clear count (a branch's alternative).
    ScopeName const* scope = nullptr;
    int32_t clear = 0;
    std::vector<ScopeName const*> captures;
};

// Holds the working state of a single line and is made anew for each. The start state must have a
// syntax and a compiled context.
class line_lexer {
public:
    line_lexer(lexer_scratch* scratch, lexer_context start, char32_t const* line_begin, char32_t const* line_end,
               std::vector<LexedToken>* tokens, int64_t line_position, BranchState* branches,
               capture_request* capture)
        : syntax(*start->syntax),
          scratch(scratch),
          start(start),
          state(start),
          line_begin(line_begin),
          line_end(line_end),
          tokens(tokens),
          line_position(line_position),
          branches(branches),
          capture(capture),
          first_token(tokens->size()) {}

    lexer_context run();

private:
    CompiledSyntax& syntax;
    lexer_scratch* scratch;
    lexer_context start;
    lexer_context state;
    char32_t const* line_begin;
    char32_t const* line_end;
    std::vector<LexedToken>* tokens;
    int64_t line_position;
    BranchState* branches;
    capture_request* capture;
    // Index of this line's first token, as the vector may already hold tokens of earlier lines.
    size_t first_token;

    char32_t const* pos = nullptr;
    // Bound of the pattern search: the start of the pending escape, or line_end when none is
    // pending.
    char32_t const* lex_end = nullptr;
    escape_frame frame;
    // Passed to each search so that matches cached in scratch under another number are not reused.
    uint32_t generation = 0;

    // Empty matches at one position.
    char32_t const* last_empty = nullptr;
    // Bit n-1 is set when popping n levels would undo an empty entry made at last_empty. Refusing
    // such pops prevents an endless enter and leave at one position.
    uint32_t empty_mask = 0;
    int empty_count = 0;
    // Patterns of the current context refused as empty matches at this position; excluded_now adds
    // the pops ruled out by empty_mask and is rebuilt before each search.
    std::vector<int32_t> exclusions;
    std::vector<int32_t> excluded_now;

    // Where \G holds in a context that anchors it at its entry: the end of
    // the match that entered the current level on this line, for as long as
    // the search has not moved on; the line's start on the level the line
    // began in when the match entering it ended the line before. Each level
    // entered keeps the anchor to give back when left.
    char32_t const* anchor = nullptr;
    struct entered_level {
        int32_t depth;
        char32_t const* anchor;
    };
    std::vector<entered_level> entered_levels;

    // Branches entered on this line, in order of position, with the latest last.
    std::vector<branch_entry_record> branch_stack;
    int restarts = 0;
    pattern_match match;
    std::vector<lex_segment> segments;
    std::string scratch_text;

    int64_t text_position(char32_t const* p) const { return line_position + (p - line_begin); }
    void new_generation() { generation = syntax.next_line_generation(); }
    void set_state(lexer_context next);
    void move_anchor(lexer_context from, lexer_context to, char32_t const* entered_at);
    bool anchored() const { return !state->context->anchor_at_entry || pos == anchor; }

    void emit(char32_t const* begin, char32_t const* end, ScopeName const* scope, lexer_context written);
    ScopeName const* segment_scope(lexer_context written, lex_segment const& segment);
    void emit_segments(lexer_context written);
    void resolve_segment_references(char32_t const* start, char32_t const* end,
                                    std::vector<regex_span<char32_t>> const& captures);

    void arm_escape(char32_t const* from);
    void prepare_exclusions();
    bool count_empty_entry(CompiledPattern const& pattern);

    lexer_context push(lexer_context parent, CompiledContext const* context, uint64_t escape_key,
                       SP<EscapeSet> const& escapes, ScopeName const* embed_scope, int32_t branch_bits,
                       uint8_t retried);
    lexer_context pop(lexer_context from, int32_t count, char32_t const* end, int32_t kept_branch = 0);
    CompiledContext const* specialised(CompiledContext const* context);
    action_outcome apply(CompiledPattern const& pattern);
    action_outcome embed(CompiledPattern const& pattern, lexer_context base);
    action_outcome branch(CompiledPattern const& pattern, lexer_context base);
    action_outcome fail(CompiledPattern const& pattern);
};

// Exclusions are pattern indices of one context and mean nothing in another, so a change of state
// drops them.
void line_lexer::set_state(lexer_context next) {
    if (next != state) exclusions.clear();
    state = next;
}

// Levels left give back the anchor they were entered with; a level entered
// anchors \G where its match ended.
void line_lexer::move_anchor(lexer_context from, lexer_context to, char32_t const* entered_at) {
    // Must run before set_state, as it needs the state being left. Both states must hang from the
    // same root, or the climb to their common ancestor would run off the top.
    if (from == to) return;
    lexer_context a = from;
    lexer_context b = to;
    while (a->depth > b->depth) a = a->parent;
    while (b->depth > a->depth) b = b->parent;
    // Equal depth does not mean equal level: replacing one context by another keeps the depth, and
    // both sides then climb to the shared parent.
    while (a != b) {
        a = a->parent;
        b = b->parent;
    }
    // Several levels entered at once share one record, at the deepest. Going from depth 2 to depth
    // 4 stores depth 4 with the old anchor; popping to depth 3 already gives that anchor back,
    // since 4 is greater than 3.
    while (!entered_levels.empty() && entered_levels.back().depth > a->depth) {
        anchor = entered_levels.back().anchor;
        entered_levels.pop_back();
    }
    // Levels from earlier lines hold no anchor on this one.
    if (entered_levels.empty() && a->depth < start->depth) anchor = nullptr;
    if (to->depth > a->depth) {
        entered_levels.push_back({to->depth, anchor});
        anchor = entered_at;
    }
}

// The scope comes from the caller, while written supplies the retried flag and the state reported
// for a capture request. The two differ for a match that changes the stack.
void line_lexer::emit(char32_t const* begin, char32_t const* end, ScopeName const* scope, lexer_context written) {
    if (begin >= end) return;
    // Reported once for the whole range, before it is cut into tokens.
    capture_context(capture, text_position(begin), text_position(end), written);
    while (begin < end) {
        unsigned long const length = split_token(u32substring(begin, end));
        // The token's context stays null here; run() fills it in for the first token of the line.
        tokens->push_back({u32substring(begin, begin + length), scope, nullptr, written->retried, 0});
        begin += length;
    }
}

// Joins a segment's scope to the state's own path, after dropping as many trailing scopes as the
// segment clears. The last result is kept on the state, since the same pattern often matches
// repeatedly in one state.
ScopeName const* line_lexer::segment_scope(lexer_context written, lex_segment const& segment) {
    if (!segment.scope && segment.clear == 0) return written->scope;
    // Scope id in the upper half, clear count in the lower: id 5 with clear 2 gives
    // 0x0000000500000002. A null scope takes the id 0xffffffff, so that a segment which only
    // clears has a key as well.
    int64_t const key = (static_cast<int64_t>(segment.scope ? segment.scope->id : 0xffffffffu) << 32) |
                        static_cast<uint32_t>(segment.clear);
    if (written->scope_cache_key == key) return written->scope_cache;
    ScopeName const* base = segment.clear ? drop_last_scopes(written->scope, syntax.scope_names, segment.clear)
                                          : written->scope;
    ScopeName const* path = concat_scope_paths(base, syntax.scope_names, segment.scope, scratch_text);
    written->scope_cache_key = key;
    written->scope_cache = path;
    return path;
}

// For text whose scope and recorded state are the same, as with an escape. Ordinary matches are
// emitted in run(), where the two can differ.
void line_lexer::emit_segments(lexer_context written) {
    for (lex_segment const& segment : segments) emit(segment.begin, segment.end, segment_scope(written, segment), written);
}

// Must come before segment_scope, whose cache key is built from the id of the resolved scope.
void line_lexer::resolve_segment_references(char32_t const* start, char32_t const* end,
                                            std::vector<regex_span<char32_t>> const& captures) {
    for (lex_segment& segment : segments)
        segment.scope = resolve_capture_references(segment.scope, start, end, captures, syntax.scope_names, scratch_text);
}

// Looks for the nearest escape of the current state and makes its start the new search bound. Call
// it after the state has been set; it overwrites the frame, so anything still needed from the old
// one must be read first.
void line_lexer::arm_escape(char32_t const* from) {
    char32_t const* const old_end = lex_end;
    frame.pending = false;
    lex_end = line_end;
    if (state->escapes) {
        pattern_match found;
        if (search_patterns_logged(&state->escapes->regexes, scratch, generation, from, line_end, line_begin,
                                   line_end, {}, true, &found)) {
            frame.pending = true;
            frame.start = found.start;
            frame.end = found.end;
            EscapeSet const& escapes = *state->escapes;
            // The match gives an index into the distinct escape texts, which text_entries turns
            // into the embed level that the text belongs to.
            frame.entry = &escapes.entries[static_cast<size_t>(escapes.text_entries[static_cast<size_t>(found.pattern)])];
            frame.captures = found.captures;
            lex_end = found.start;
        }
    }
    // Cached matches were bounded by the old end.
    if (lex_end != old_end) new_generation();
}

// Rebuilds the list for the coming search. The mask describes last_empty alone, so away from that
// position just the plain exclusions apply.
void line_lexer::prepare_exclusions() {
    excluded_now = exclusions;
    if (pos != last_empty) return;
    // A pop of 32 levels or more is refused without consulting the mask. A smaller one is refused
    // if its bit is set: with mask 0b101, pops of 1 and 3 are refused and a pop of 2 is allowed.
    for (pop_pattern const& pop : state->context->pops)
        if (pop.count >= 32 || (pop.count > 0 && (empty_mask >> (pop.count - 1)) & 1))
            excluded_now.push_back(pop.pattern);
}

// An empty match that enters contexts; false when there were too many at
// this position.
bool line_lexer::count_empty_entry(CompiledPattern const& pattern) {
    // Number of levels the match adds: a branch enters one of its alternatives, whatever their
    // number, and an empty context list counts as one.
    int32_t const k = pattern.action == action_branch ? 1 : static_cast<int32_t>(std::max<size_t>(pattern.contexts.size(), 1));
    int32_t shift = k;
    uint32_t mask = empty_mask;
    // A match that pops before it pushes first takes levels off the mask. Popping 1 and pushing 1
    // leaves the earlier bits where they are (shift 0) and sets bit 0.
    if (pattern.pop_count > 0) {
        mask = pattern.pop_count > 32 ? 0 : mask >> (pattern.pop_count - 1);
        shift = k - 1;
    }
    uint32_t const bit = k > 32 ? 1u << 31 : 1u << (k - 1);
    // The first entry at a new position starts a fresh mask and is not itself counted towards
    // max_empty_entries.
    if (pos != last_empty) {
        last_empty = pos;
        empty_mask = bit;
        empty_count = 0;
        return true;
    }
    if (empty_count >= max_empty_entries) return false;
    // Earlier entries now lie deeper, so their bits move up. Pushing two contexts gives 0b10;
    // pushing one more gives 0b100 with bit 0 added, 0b101: popping 1 undoes the second entry and
    // popping 3 undoes both.
    empty_mask = (shift >= 32 ? 0 : mask << shift) | bit;
    ++empty_count;
    return true;
}

// Returns the existing child for the same key or makes one. The scope path is worked out once, at
// creation, so whatever changes it has to be told apart by the key or by the parent.
lexer_context line_lexer::push(lexer_context parent, CompiledContext const* context, uint64_t escape_key,
                               SP<EscapeSet> const& escapes, ScopeName const* embed_scope, int32_t branch_bits,
                               uint8_t retried) {
    // A context that anchors \G at its entry behaves differently on the next line when the match
    // entering it ended this one, so the two cases are separate states.
    uint8_t const at_line_end = context->anchor_at_entry && match.end == line_end ? 1 : 0;
    lexer_push_key const key{(escape_key << 32) | static_cast<uint32_t>(context->index), branch_bits, at_line_end};
    auto found = parent->children.find(key);
    if (found != parent->children.end()) return found->second.get();
    auto child = std::make_unique<LexerState>();
    child->syntax = &syntax;
    child->context = context;
    child->parent = parent;
    child->depth = parent->depth + 1;
    child->branch_id = branch_bits & ~branch_entry_bit;
    child->branch_entry = branch_bits & branch_entry_bit ? 1 : 0;
    child->retried = retried;
    child->escapes = escapes;
    child->entered_at_line_end = at_line_end;
    ScopeNameTable& table = syntax.scope_names;
    // The order matters: the parent's content scope, the embed's scope, the entry scope, then the
    // clearing, which can therefore drop scopes added just before it. The inner scope joins the
    // content scope alone and is not cleared here.
    ScopeName const* scope = parent->content_scope;
    scope = concat_scope_paths(scope, table, embed_scope, scratch_text);
    // A parent without a context counts as version 1. From version 2 on, an embed's scope takes
    // the place of the target's entry scope; before that both are added.
    bool const v1 = !parent->context || parent->context->version < 2;
    if (context->has_entry_scope && (v1 || !embed_scope))
        scope = concat_scope_paths(scope, table, context->entry_scope, scratch_text);
    if (context->clear_scopes) scope = drop_last_scopes(scope, table, context->clear_scopes);
    child->scope = scope;
    child->content_scope = concat_scope_paths(scope, table, context->inner_scope, scratch_text);
    lexer_context made = child.get();
    // The map owns the child through a pointer, so the address returned below stays valid when the
    // map grows.
    parent->children.emplace(key, std::move(child));
    return made;
}

// A branch whose levels the action pushes again stays open: `kept_branch`.
lexer_context line_lexer::pop(lexer_context from, int32_t count, char32_t const* end, int32_t kept_branch) {
    // Stops at the root when count exceeds the depth, so the result is never null.
    lexer_context at = from;
    for (int32_t i = 0; i < count && at->parent; ++i) {
        lexer_context below = at->parent;
        // Leaving an embedded syntax while its escape is active would lex
        // its text in the outer context: it stays in the embed, blank.
        if (at->escapes && at->escapes != below->escapes && syntax.blank_context >= 0) {
            // The blank level keeps the embed's escapes, level id and scope, so the escape is
            // still found and still leads back to its return state. Any pops left in the count are
            // dropped.
            EscapeEntry const& entry = at->escapes->entries.back();
            return push(below, syntax.contexts[static_cast<size_t>(syntax.blank_context)].get(),
                        static_cast<uint32_t>(entry.level_id), at->escapes, entry.embed_scope, at->branch_id,
                        at->retried);
        }
        // A branch is closed when its lowest level is left, where the id below differs. Levels
        // inside the same branch pass without effect.
        if (at->branch_id != below->branch_id && at->branch_id != kept_branch)
            branches->close_branch(text_position(end), at->branch_id);
        at = below;
    }
    return at;
}

// A context whose pops refer to groups of the match entering it, or whose
// scopes do (as "contentName": "string.$2" of a TextMate grammar), is
// entered as a copy made for those texts.
CompiledContext const* line_lexer::specialised(CompiledContext const* context) {
    // Goes through the index because building needs a mutable context, while the caller holds a
    // const one.
    build_compiled_context(syntax.contexts[static_cast<size_t>(context->index)].get());
    bool const scope_references =
        has_capture_references(context->inner_scope) || has_capture_references(context->meta_scope);
    // Without references the shared context serves, and no copy is made.
    if (!context->has_back_references && !scope_references) return context;
    std::string key = std::to_string(context->index);
    for (regex_span<char32_t> const& span : match.captures) {
        std::string const text = span.start ? convert_utf32_to_utf8(u32substring(span.start, span.end)) : std::string();
        // Each group adds a NUL, its byte length, a colon and its text, so neighbouring groups
        // cannot run together. Context 7 with groups "ab" and an unmatched one gives 7, NUL, 2:ab,
        // NUL, -1:. An empty group that did match has length 0, not -1.
        key += '\0' + std::to_string(span.start ? text.size() : -1) + ':' + text;
    }
    // Scopes are resolved against the whole match as well, so its text has to tell copies apart.
    // For regexes alone the groups are enough.
    if (scope_references) key += '\0' + convert_utf32_to_utf8(u32substring(match.start, match.end));
    if (auto found = syntax.specialised_contexts.find(key); found != syntax.specialised_contexts.end())
        return syntax.contexts[static_cast<size_t>(found->second)].get();
    auto copy = std::make_unique<CompiledContext>();
    copy->syntax = &syntax;
    copy->inner_scope = resolve_capture_references(context->inner_scope, match.start, match.end, match.captures,
                                                   syntax.scope_names, scratch_text);
    copy->meta_scope = resolve_capture_references(context->meta_scope, match.start, match.end, match.captures,
                                                  syntax.scope_names, scratch_text);
    copy->patterns = context->patterns;
    copy->pops = context->pops;
    copy->clear_scopes = context->clear_scopes;
    copy->is_specialised = true;
    copy->version = context->version;
    copy->anchor_at_entry = context->anchor_at_entry;
    copy->has_entry_scope = context->has_entry_scope;
    copy->entry_scope = context->entry_scope;
    copy->regex_texts = context->regex_texts;
    // The patterns' stored scopes hold the context's.
    if (scope_references)
        for (CompiledPattern& pattern : copy->patterns) {
            // Scopes are remade for these four actions. Embed, branch and fail patterns keep the
            // ones copied from the original context.
            if (pattern.action != action_none && pattern.action != action_push && pattern.action != action_pop &&
                pattern.action != action_set)
                continue;
            std::vector<CompiledContext const*> const targets(pattern.contexts.begin(), pattern.contexts.end());
            pattern_scope const made = make_pattern_scope(syntax.scope_names, *copy, pattern.action, targets, true,
                                                          pattern.scope_text.c_str(), scratch_text);
            pattern.scope = made.scope;
            pattern.scope_clear = made.clear;
            pattern.captures = capture_scope_paths(syntax.scope_names, made.scope, pattern.capture_texts, scratch_text);
        }
    if (context->has_back_references) {
        // Only the pop patterns' texts have the groups filled in; the other patterns keep their
        // texts, but all are compiled together as one set.
        for (pop_pattern const& pop : copy->pops) {
            regex_list_entry& entry = copy->regex_texts[static_cast<size_t>(pop.pattern)];
            entry.text = fill_back_references(entry.text, match.captures);
            syntax.intern_regex_text(entry.text);
        }
        result<bool> built = build_regex_set(&copy->regexes, copy->regex_texts, true, &syntax.program_cache);
        if (!built.ok()) {
            // The context is still entered, with an empty pattern set. It is also stored under its
            // key below, so entering it again with the same texts finds it and does not report the
            // error again.
            copy->regexes = PatternRegexSet{};
            std::string const text = "Error in regex: " + built.error().message;
            CORVANE_LOG_HERE << text;
            if (has_notification_manager()) notification_manager()->show_error(text);
        }
    } else {
        // Built first, so that the copies share the programs.
        build_deferred_regex_set(&syntax.contexts[static_cast<size_t>(context->index)]->regexes);
        copy->regexes = context->regexes;
    }
    // The index must be taken before the append, as it is the place the copy is about to get;
    // run() and push keys find contexts by it.
    copy->index = static_cast<int32_t>(syntax.contexts.size());
    syntax.specialised_contexts[key] = copy->index;
    syntax.contexts.push_back(std::move(copy));
    return syntax.contexts.back().get();
}

// Enters the target with an escape set made of the enclosing escapes plus this one, so an outer
// escape can still end an embed nested inside it. Base is the state after the pattern's own pops
// and becomes the state the escape returns to.
action_outcome line_lexer::embed(CompiledPattern const& pattern, lexer_context base) {
    action_outcome outcome;
    EmbedAction const& action = *pattern.embed;
    // The escape may refer to groups of the entering match, so each filled-in text gets its own id
    // and, through it, its own level id. Embeds opened with different delimiters thus become
    // different states.
    std::string const escape = fill_back_references(syntax.regex_texts[static_cast<size_t>(action.escape_id)], match.captures);
    int32_t const escape_id = syntax.intern_regex_text(escape);
    int32_t const level_id = syntax.embed_level_id(&action, escape_id);
    CompiledContext const* target = specialised(pattern.contexts.front());
    lexer_push_key const key{(static_cast<uint64_t>(static_cast<uint32_t>(level_id)) << 32) |
                                 static_cast<uint32_t>(target->index),
                             state->branch_id};
    // A state entered before already has its escapes compiled, so the set is not built again.
    if (auto found = base->children.find(key); found != base->children.end()) {
        outcome.next = found->second.get();
        return outcome;
    }
    SP<EscapeSet> escapes(new EscapeSet);
    if (base->escapes) {
        escapes->entries = base->escapes->entries;
        escapes->texts = base->escapes->texts;
        escapes->text_entries = base->escapes->text_entries;
    }
    EscapeEntry entry;
    entry.escape_id = escape_id;
    entry.level_id = level_id;
    entry.escape_scope = action.escape_scope;
    entry.embed_scope = action.embed_scope;
    entry.captures = action.escape_captures;
    entry.return_state = base;
    escapes->entries.push_back(entry);
    regex_list_entry const text{escape, 0, -1};
    // Equal texts are searched once and belong to the outermost level using them. If two nested
    // embeds both escape on the same text, it maps to entry 0, and the match leaves both at once.
    if (std::find(escapes->texts.begin(), escapes->texts.end(), text) == escapes->texts.end()) {
        escapes->texts.push_back(text);
        escapes->text_entries.push_back(static_cast<int32_t>(escapes->entries.size() - 1));
    }
    // An escape that does not compile matches nothing.
    if (!build_regex_set(&escapes->regexes, escapes->texts, true, &syntax.program_cache).ok())
        escapes->regexes = PatternRegexSet{};
    outcome.next = push(base, target, static_cast<uint32_t>(level_id), escapes, action.embed_scope,
                        state->branch_id, state->retried);
    return outcome;
}

// Asks the branch state which alternative to try at this position and enters it. After a fail has
// rewound the line, the same pattern matches here again and receives a later alternative.
action_outcome line_lexer::branch(CompiledPattern const& pattern, lexer_context base) {
    action_outcome outcome;
    // Nothing is entered or recorded, so the line ends in the unchanged state and the next line
    // can match the branch at its own start.
    if (match.start == line_end) {
        outcome.end_line = true;
        return outcome;
    }
    int const alternative = branches->enter_branch(text_position(match.start), static_cast<int32_t>(pattern.branch_id),
                                                   static_cast<uint8_t>(pattern.contexts.size() - 1));
    // Covers both a refusal, given as a negative number, and an index beyond the alternatives;
    // run() then treats the match as changing nothing.
    if (alternative < 0 || static_cast<size_t>(alternative) >= pattern.contexts.size()) {
        outcome.unmatched = true;
        return outcome;
    }
    // Records the current state rather than base, which may already lack the levels popped by the
    // pattern.
    branch_stack.push_back({match.start, state});
    CompiledContext const* target = specialised(pattern.contexts[static_cast<size_t>(alternative)]);
    // The alternatives can have different meta scopes and clear counts, so the match's scope and
    // captures are worked out for the one chosen.
    auto [scope, clear] = enter_scope(syntax.scope_names, pattern.scope, pattern.scope_clear, target->clear_scopes,
                                      target->meta_scope, scratch_text);
    outcome.scope = scope;
    outcome.clear = clear;
    outcome.captures = capture_scope_paths(syntax.scope_names, scope, pattern.capture_texts, scratch_text);
    // Once set, the mark passes to levels pushed later and, through emit(), onto their tokens.
    uint8_t const retried = state->retried || alternative > 0;
    outcome.next = push(base, target, no_escape, base->escapes, nullptr,
                        static_cast<int32_t>(pattern.branch_id) | branch_entry_bit, retried);
    return outcome;
}

// Rewinds the line to the branch point if that lies on it. Outside the named branch the action
// does nothing, and a non-empty match is merely scoped.
action_outcome line_lexer::fail(CompiledPattern const& pattern) {
    action_outcome outcome;
    int32_t const id = static_cast<int32_t>(pattern.branch_id);
    if (!context_inside_branch(state, id)) {
        outcome.next = state;
        return outcome;
    }
    branches->fail(text_position(match.start), match.end - match.start, id);
    // Counted from the same origin as line_position. With the line at 100, a restart at 104
    // resumes at the fifth code point, while one at 90 gives up, because this lexer holds the text
    // of its own line alone.
    int64_t const restart = branches->restart_point();
    // Branch points sharing an id can send a line back and forth for ever.
    if (restart < 0 || restart < line_position || ++restarts > max_line_restarts) {
        outcome.gave_up = true;
        return outcome;
    }
    // Tokens, branch state and branch stack have to go back to the same point together, or text
    // would be emitted twice or resumed in the wrong context.
    branches->rewind(restart);
    branches->clear_failure();
    char32_t const* const at = line_begin + (restart - line_position);
    unwind_tokens(tokens, line_position, restart);
    lexer_context resumed = state;
    // Records are taken latest first, so when several branches were entered at the same position,
    // the earliest one's state is left in resumed.
    while (!branch_stack.empty() && branch_stack.back().position >= at) {
        if (branch_stack.back().position == at) resumed = branch_stack.back().state;
        branch_stack.pop_back();
    }
    outcome.restarted = true;
    outcome.next = resumed;
    pos = at;
    return outcome;
}

// Works out the next state from the match but emits nothing, which lets run() throw away a refused
// match or restart without leaving tokens behind.
action_outcome line_lexer::apply(CompiledPattern const& pattern) {
    action_outcome outcome;
    outcome.next = state;
    bool const empty = match.start == match.end;
    switch (pattern.action) {
    case action_none: break;
    case action_pop: outcome.next = pop(state, pattern.pop_count, match.end); break;
    case action_push:
    case action_set: {
        // At the depth limit a match with text is scoped without entering anything. Empty matches
        // pass here because count_empty_entry limits them.
        if (!empty && state->depth >= max_push_depth) break;
        // The levels pushed belong to the branch the match was lexed in.
        lexer_context at = pattern.pop_count ? pop(state, pattern.pop_count, match.end, state->branch_id) : state;
        // Each context is pushed on the one before, so the last in the list ends up on top and is
        // lexed first.
        for (CompiledContext const* target : pattern.contexts)
            at = push(at, specialised(target), no_escape, at->escapes, nullptr, state->branch_id, state->retried);
        outcome.next = at;
        break;
    }
    case action_embed: {
        // A target named by reference is loaded when the embed first matches. The load works on
        // the mutable pattern in the syntax's own table; if it yields no context, the check below
        // leaves the match with just its scope.
        if (pattern.contexts.empty() && !pattern.embed->target_reference.empty() && syntax.load_reference) {
            CompiledContext& owner = *syntax.contexts[static_cast<size_t>(state->context->index)];
            syntax.load_reference(syntax, owner.patterns[static_cast<size_t>(match.pattern)]);
        }
        if (pattern.contexts.empty() || (!empty && state->depth >= max_push_depth)) break;
        lexer_context base = pattern.pop_count ? pop(state, pattern.pop_count, match.end, state->branch_id) : state;
        outcome = embed(pattern, base);
        break;
    }
    case action_branch: {
        if (pattern.contexts.empty()) {
            outcome.unmatched = true;
            break;
        }
        if (!empty && state->depth >= max_push_depth) break;
        lexer_context base = pattern.pop_count ? pop(state, pattern.pop_count, match.end) : state;
        outcome = branch(pattern, base);
        break;
    }
    case action_fail: outcome = fail(pattern); break;
    }
    return outcome;
}

// Each turn of the loop advances the position, changes the state, rules out a pattern or ends the
// line. The returned state is where the next line starts.
lexer_context line_lexer::run() {
    new_generation();
    pos = line_begin;
    lex_end = line_end;
    anchor = start->entered_at_line_end ? line_begin : nullptr;
    arm_escape(line_begin);
    for (;;) {
        CompiledContext* const current = syntax.contexts[static_cast<size_t>(state->context->index)].get();
        // Every context is entered through specialised(), which builds it.
        CORVANE_DCHECK(current->build_source.load(std::memory_order_relaxed) ? "a lexed context is not built" : "");
        prepare_exclusions();
        PatternRegexSet* regexes = &current->regexes;
        bool const found = search_patterns_logged(regexes, scratch, generation, pos, lex_end, line_begin, line_end,
                                                  excluded_now, anchored(), &match);
        // No pattern matched before the bound. Without a pending escape that finishes the line;
        // with one, the rest of the embed is emitted and lexing resumes in the return state after
        // the escape's text.
        if (!found) {
            emit(pos, lex_end, state->content_scope, state);
            if (!frame.pending) break;
            // Copied out because arm_escape replaces the frame below.
            lexer_context const returned = frame.entry->return_state;
            segments.clear();
            segment_captures(returned->context ? returned->context->version : 1, frame.entry->escape_scope,
                             frame.entry->captures, frame.start, frame.end, frame.captures, 0, syntax.scope_names,
                             scratch_text, &segments);
            resolve_segment_references(frame.start, frame.end, frame.captures);
            emit_segments(returned);
            pos = frame.end;
            move_anchor(state, returned, pos);
            set_state(returned);
            // The old matches were searched up to the escape and for the embed's state. arm_escape
            // would renew the generation only if the bound moved.
            new_generation();
            arm_escape(pos);
            continue;
        }
        CompiledPattern const& pattern = state->context->patterns[static_cast<size_t>(match.pattern)];
        bool const empty = match.start == match.end;
        bool const enters = pattern.action == action_push || pattern.action == action_set ||
                            pattern.action == action_embed || pattern.action == action_branch;
        // Checked before apply(), which may create states or enter a branch that would then have
        // to be undone.
        if (empty && enters && !count_empty_entry(pattern)) {
            emit(pos, line_end, state->content_scope, state);
            break;
        }
        // Kept because the text before the match and the match's own scope belong to the state
        // that was searched, even when the action leaves it.
        lexer_context const matched = state;
        action_outcome outcome = apply(pattern);
        if (outcome.end_line) {
            emit(pos, line_end, state->content_scope, state);
            break;
        }
        if (outcome.gave_up) {
            emit(pos, line_end, state->content_scope, state);
            break;
        }
        if (outcome.restarted) {
            // Assigned directly, as everything tied to the old position is reset here: anchors,
            // exclusions and the empty-match record. The escape is searched anew from the rewound
            // position.
            state = outcome.next;
            anchor = nullptr;
            entered_levels.clear();
            exclusions.clear();
            last_empty = nullptr;
            empty_count = 0;
            new_generation();
            arm_escape(pos);
            continue;
        }
        // An empty match that changes nothing is refused and the search runs
        // again at the same position. A branch whose alternatives all failed
        // counts as unmatched; when its match has text, that text is only
        // scoped, as the pattern can only be refused empty.
        if (empty && (outcome.unmatched || outcome.next == state)) {
            if (std::find(exclusions.begin(), exclusions.end(), match.pattern) != exclusions.end()) {
                // Refused already and reported again: nothing can move on.
                emit(pos, line_end, state->content_scope, state);
                break;
            }
            // The next search skips this pattern's empty match, so another pattern or a later
            // match can be found. The exclusion lasts until the state changes or a match with text
            // is taken.
            exclusions.push_back(match.pattern);
            continue;
        }
        if (outcome.unmatched) {
            outcome = action_outcome();
            outcome.next = state;
        }
        // Levels popped take their bits with them: 0b101 after popping 2 leaves 0b1, which still
        // guards the entry made first.
        if (empty && pattern.action == action_pop)
            empty_mask = pattern.pop_count >= 32 ? 0 : empty_mask >> pattern.pop_count;
        if (!empty) {
            empty_mask = 0;
            exclusions.clear();
        }
        // Emitted only now that the match is accepted; a refused match searches again from the
        // same position and would otherwise write this text twice.
        emit(pos, match.start, matched->content_scope, matched);
        segments.clear();
        // A branch that was entered brings the scope, clear count and captures of its alternative;
        // other matches use those stored with the pattern.
        ScopeName const* scope = outcome.scope ? outcome.scope : pattern.scope;
        int32_t const clear = outcome.scope ? outcome.clear : pattern.scope_clear;
        std::vector<ScopeName const*> const& captures = outcome.scope ? outcome.captures : pattern.captures;
        segment_captures(matched->context->version, scope, captures, match.start, match.end, match.captures,
                         pattern.action == action_branch && !outcome.scope ? 0 : clear, syntax.scope_names,
                         scratch_text, &segments);
        resolve_segment_references(match.start, match.end, match.captures);
        // Tokens of the match are recorded with the state entered, while their scope path is built
        // on the state left.
        lexer_context const written = outcome.next;
        for (lex_segment const& segment : segments)
            emit(segment.begin, segment.end, segment_scope(matched, segment), written);
        pos = match.end;
        move_anchor(state, outcome.next, pos);
        set_state(outcome.next);
        // Entering an embed adds an escape that can start before the current bound, so the bound
        // must be found again from here.
        if (pattern.action == action_embed && outcome.next != matched) arm_escape(pos);
    }
    // No resume barrier: lexing by the rules depends only on the context
    // and the text, so re-lexing may stop at a line whose stored context
    // agrees (with a barrier on every line, each keystroke lexed on to the
    // line of the next).
    if (tokens->size() > first_token) (*tokens)[first_token].context = start;
    return state;
}

class pattern_lexer final : public syntax_lexer {
public:
    lexer_context lex_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                           char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                           BranchState* branch_state, capture_request* capture) override {
        // A state without a compiled context has no patterns to run: the line is split plainly and
        // the state carries over unchanged.
        if (!context->context) {
            plain_tokenise(u32substring(line_begin, line_end), context, tokens);
            return context;
        }
        line_lexer lexer(scratch, context, line_begin, line_end, tokens, line_position, branch_state, capture);
        return lexer.run();
    }
};

}  // namespace

syntax_lexer* compiled_pattern_lexer() {
    // One shared instance is enough, because the class has no members and each line's working
    // state lives in its own line_lexer.
    static pattern_lexer lexer;
    return &lexer;
}
