#pragma once
// FoldingRules: where one buffer's text can fold. Two kinds of region fold:
// indentation regions (a line followed by more deeply indented lines) and
// scope regions (from a token whose scope a rule's "begin" selector matches
// to a later one its "end" selector matches). Which apply at a scope comes
// from the meta information and from the fold mode. Answers per scope id are
// cached until the store changes, the mode changes or the buffer's syntax
// does (scope ids are numbered per syntax).
//
// Scans visit runs, not characters (but for leading white space), skip
// folded text, and open at most 512 levels of each kind, so that no file
// grows their stacks without bound.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "tandril/text/lexer/scope_answers.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/syntax/token_walk.h"

class MetaInfoStore;
class observer;
struct plist_value;

enum fold_mode : int32_t { fold_by_meta_info = 0, fold_force_indentation = 1, fold_scope_only = 2 };

enum fold_region_kind : int32_t { scope_fold_region = 0, indentation_fold_region = 1 };

// One region a scan found; `end` is -1 while the region is open.
struct foldable_region {
    int32_t kind = scope_fold_region;
    int64_t begin = 0;
    int64_t end = -1;

    friend bool operator==(foldable_region const&, foldable_region const&) = default;
};

// A stretch of text, ends in order.
struct text_span {
    int64_t begin = 0;
    int64_t end = 0;
};

// One element of "foldScopes", with whether its end selector matches each
// scope asked about so far.
struct fold_rule {
    ScopeSelector const* begin = nullptr;
    ScopeSelector const* end = nullptr;
    bool exclude_trailing_newlines = true;
    mutable scope_answers<uint8_t, 255> end_answers;
};

class FoldingRules {
public:
    // Without a store nothing folds.
    explicit FoldingRules(MetaInfoStore* store);
    ~FoldingRules();
    FoldingRules(FoldingRules const&) = delete;
    FoldingRules& operator=(FoldingRules const&) = delete;

    static constexpr unsigned max_open_levels = 512;

    // A fold_mode; a different one forgets every answer.
    void set_mode(int32_t mode);
    // Stops observing the store and answers as without one from now on,
    // for a buffer whose store is about to go.
    void detach_store();
    int32_t mode() const { return mode_; }
    // Forgets the answers per scope and the compiled rules.
    void clear_caches();

    bool indentation_folding_enabled(ScopeName const* scope);
    // The rule whose scope region opens after a token of the scope, or null.
    fold_rule const* scope_rule(ScopeName const* scope);
    // Whether a token of the scope closes the rule's region.
    bool end_matches(fold_rule const* rule, ScopeName const* scope) const;

    // The regions whose beginnings lie in [begin, end), in that order.
    // `folds` are the view's folded stretches, ascending; the scan continues
    // after each one it enters.
    std::vector<foldable_region> foldable_regions(int32_t tab_size, token_walk& walk, int64_t begin, int64_t end,
                                                  std::span<text_span const> folds);
    // The end of the scope region beginning at the point, or -1.
    int64_t scope_region_end(token_walk& walk, int64_t point);
    // The end of the region beginning at the point, a scope region first,
    // else an indentation region; -1 when none begins there.
    int64_t region_end(int32_t tab_size, token_walk& walk, int64_t point);
    // The beginning of the innermost region holding the selection, or -1.
    int64_t enclosing_region_start(int32_t tab_size, token_walk& walk, text_span selection);

    // Distinct "foldScopes" values compiled since the caches were last
    // emptied.
    unsigned long compiled_rule_lists() const { return rule_lists.size(); }

private:
    // Where the scans are inside a line.
    struct line_state {
        int64_t last_content_end = 0;  // the line break ending the last line with content
        int64_t column = 0;
        bool content_seen = false;
    };
    // Feeds one run; true when it is the line's first content run, whose
    // indentation is then in state->column.
    static bool measure(line_state* state, walked_run const& run, int32_t tab_size);
    // From the run's start, the end of its scope region: the start of the
    // end token, moved back over trailing line breaks when the rule asks for
    // it, never before `floor`.
    static int64_t closed_end(token_walk& walk, int64_t end_token_start, int64_t floor, bool exclude_trailing_newlines);
    std::vector<fold_rule> const& rules_of(plist_value const* fold_scopes);
    // The first content run's indentation of the line starting at the
    // position, when it has one and indentation folding is on there.
    bool line_indentation(int32_t tab_size, token_walk& walk, int64_t line_start, int64_t* indentation);

    MetaInfoStore* store;
    // Held apart: the observer header's names would reach every includer.
    std::unique_ptr<observer> store_changes;
    int32_t mode_ = fold_by_meta_info;
    string_table atoms;
    std::unique_ptr<memory_arena> arena;
    // By the stored "foldScopes" value the rules were compiled from.
    std::unordered_map<plist_value const*, std::vector<fold_rule>> rule_lists;
    // By scope id: the rule, null for none; `unknown` when not looked up.
    std::vector<fold_rule const*> rule_answers;
    scope_answers<uint8_t, 255> indentation_answers;
};
