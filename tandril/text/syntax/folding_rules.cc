#include "tandril/text/syntax/folding_rules.h"

#include <algorithm>

#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "ui/observe/observer.h"

namespace {

// Marks a scope whose rule was not looked up yet.
fold_rule const unknown_rule;

bool boolean_or(plist_value const* value, bool fallback) {
    return value && value->kind == plist_kind::boolean ? value->boolean : fallback;
}

struct open_scope {
    size_t region;  // index into the results
    fold_rule const* rule;
    int64_t floor;  // the end of the begin token
};

struct open_level {
    int64_t region;  // index into the results, -1 when the level has none
    int64_t indentation;
};

}  // namespace

FoldingRules::FoldingRules(MetaInfoStore* store) : store(store), arena(std::make_unique<memory_arena>(4096)) {
    if (!store) return;
    store_changes = std::make_unique<observer>([this] { clear_caches(); });
    store_changes->observe(store);
}

FoldingRules::~FoldingRules() = default;

void FoldingRules::detach_store() {
    store_changes.reset();
    store = nullptr;
    clear_caches();
}

void FoldingRules::set_mode(int32_t mode) {
    if (mode == mode_) return;
    mode_ = mode;
    clear_caches();
}

void FoldingRules::clear_caches() {
    rule_answers.clear();
    indentation_answers.clear();
    rule_lists.clear();
    atoms = string_table();
    arena = std::make_unique<memory_arena>(4096);
}

bool FoldingRules::indentation_folding_enabled(ScopeName const* scope) {
    if (mode_ == fold_force_indentation) return true;
    if (mode_ == fold_scope_only || !store || !scope) return false;
    return indentation_answers.get(scope, [this](ScopeName const* s) -> uint8_t {
        return boolean_or(store->lookup(substring("indentationFoldingEnabled"), s->text()), true);
    });
}

fold_rule const* FoldingRules::scope_rule(ScopeName const* scope) {
    if (mode_ == fold_force_indentation || !store || !scope) return nullptr;
    if (scope->id >= rule_answers.size()) rule_answers.resize(scope->id + 1, &unknown_rule);
    fold_rule const*& answer = rule_answers[scope->id];
    if (answer != &unknown_rule) return answer;
    answer = nullptr;
    if (!boolean_or(store->lookup(substring("scopeFoldingEnabled"), scope->text()), true)) return nullptr;
    plist_value const* fold_scopes = store->lookup(substring("foldScopes"), scope->text());
    if (!fold_scopes || fold_scopes->kind != plist_kind::array) return nullptr;
    for (fold_rule const& rule : rules_of(fold_scopes)) {
        if (score_parsed_selector(rule.begin, scope->text(), atoms) > 0) {
            answer = &rule;
            break;
        }
    }
    return answer;
}

std::vector<fold_rule> const& FoldingRules::rules_of(plist_value const* fold_scopes) {
    auto known = rule_lists.find(fold_scopes);
    if (known != rule_lists.end()) return known->second;
    std::vector<fold_rule> rules;
    for (plist_value const& element : fold_scopes->array) {
        if (element.kind != plist_kind::dictionary) continue;
        plist_value const* begin = element.dictionary.find(plist_key_begin);
        plist_value const* end = element.dictionary.find(plist_key_end);
        if (!begin || begin->kind != plist_kind::string || !end || end->kind != plist_kind::string) continue;
        fold_rule rule;
        rule.begin = parse_selector(begin->string, arena.get(), &atoms);
        rule.end = parse_selector(end->string, arena.get(), &atoms);
        rule.exclude_trailing_newlines =
            boolean_or(element.dictionary.find(plist_key_exclude_trailing_newlines), true);
        rules.push_back(rule);
    }
    return rule_lists.emplace(fold_scopes, std::move(rules)).first->second;
}

bool FoldingRules::end_matches(fold_rule const* rule, ScopeName const* scope) const {
    if (!scope) return false;
    return rule->end_answers.get(scope, [this, rule](ScopeName const* s) -> uint8_t {
        return score_parsed_selector(rule->end, s->text(), atoms) > 0;
    });
}

bool FoldingRules::measure(line_state* state, walked_run const& run, int32_t tab_size) {
    if (run.line_break) {
        if (state->content_seen) state->last_content_end = run.start;
        state->column = 0;
        state->content_seen = false;
        return false;
    }
    if (state->content_seen) return false;
    int64_t const tab = std::max<int32_t>(tab_size, 1);
    for (char32_t const* p = run.text.begin; p != run.text.end; ++p) {
        char32_t const c = *p;
        if (c == U'\t') {
            state->column = (state->column / tab + 1) * tab;
        } else if (c == U' ') {
            ++state->column;
        } else {
            state->content_seen = true;
            return true;
        }
    }
    return false;
}

int64_t FoldingRules::closed_end(token_walk& walk, int64_t end_token_start, int64_t floor,
                                 bool exclude_trailing_newlines) {
    if (!exclude_trailing_newlines) return end_token_start;
    int64_t end = end_token_start;
    walk.seek(end_token_start);
    for (walk.prev(); walk.valid() && walk.run().start >= floor; walk.prev()) {
        walked_run const& run = walk.run();
        if (run.line_break) end = run.start;
        else if (!run.all_blank) break;
    }
    walk.seek(end_token_start);
    return end;
}

std::vector<foldable_region> FoldingRules::foldable_regions(int32_t tab_size, token_walk& walk, int64_t begin,
                                                            int64_t end, std::span<text_span const> folds) {
    std::vector<foldable_region> regions;
    if (!store) return regions;
    std::vector<open_scope> scopes;
    std::vector<open_level> levels;
    int64_t last_scope_start = 0;
    line_state line;
    size_t next_fold = 0;

    // The group of runs with one scope entry that the walk is in.
    ScopeName const* group_scope = nullptr;
    int64_t group_end = 0;
    bool group_ends_in_line_break = false;
    bool in_group = false;
    auto finish_group = [&] {
        if (!in_group || scopes.size() >= max_open_levels) return;
        if (fold_rule const* rule = scope_rule(group_scope)) {
            int64_t const region_begin = group_end - (group_ends_in_line_break ? 1 : 0);
            scopes.push_back({regions.size(), rule, group_end});
            regions.push_back({scope_fold_region, region_begin, -1});
            last_scope_start = group_end;
        }
    };

    walk.seek(begin);
    while (walk.valid() && walk.run().start < end) {
        walked_run const& run = walk.run();  // closed_end leaves the walk on it
        if (!in_group || run.scope != group_scope) {
            finish_group();
            in_group = true;
            group_scope = run.scope;
            if (!scopes.empty() && end_matches(scopes.back().rule, run.scope)) {
                open_scope const& top = scopes.back();
                regions[top.region].end =
                    closed_end(walk, run.start, top.floor, top.rule->exclude_trailing_newlines);
                scopes.pop_back();
            }
        }
        group_end = run.end();
        group_ends_in_line_break = run.line_break;

        if (measure(&line, run, tab_size) && indentation_folding_enabled(run.scope)) {
            int64_t const indentation = line.column;
            if ((levels.empty() && indentation > 0) || (!levels.empty() && levels.back().indentation < indentation)) {
                if (levels.size() < max_open_levels) {
                    if (line.last_content_end > last_scope_start) {
                        levels.push_back({static_cast<int64_t>(regions.size()), indentation});
                        regions.push_back({indentation_fold_region, line.last_content_end, -1});
                    } else {
                        levels.push_back({-1, indentation});
                    }
                }
            } else {
                while (!levels.empty() &&
                       (levels.size() < 2 ? 0 : levels[levels.size() - 2].indentation) >= indentation) {
                    if (levels.back().region >= 0) regions[levels.back().region].end = line.last_content_end;
                    levels.pop_back();
                }
                if (!levels.empty()) levels.back().indentation = indentation;
            }
        }

        int64_t next = run.end();
        while (next_fold < folds.size() && folds[next_fold].end <= next) ++next_fold;
        if (next_fold < folds.size() && folds[next_fold].begin <= next) {
            next = folds[next_fold].end;
            walk.seek(next);
        } else {
            walk.next();
        }
    }
    finish_group();
    return regions;
}

int64_t FoldingRules::scope_region_end(token_walk& walk, int64_t point) {
    fold_rule const* first = nullptr;
    int64_t start = point;
    if (point > 0) {
        walk.seek(point - 1);
        if (walk.valid()) first = scope_rule(walk.run().scope);
    }
    if (!first) {
        walk.seek(point);
        if (!walk.valid() || !walk.run().line_break) return -1;
        first = scope_rule(walk.run().scope);
        if (!first) return -1;
        start = point + 1;
    }

    std::vector<fold_rule const*> rules{first};
    int64_t end_token = walk.size();
    ScopeName const* group_scope = nullptr;
    bool in_group = false;
    for (walk.seek(start); walk.valid(); walk.next()) {
        walked_run const& run = walk.run();
        if (in_group && run.scope == group_scope) continue;
        in_group = true;
        group_scope = run.scope;
        if (end_matches(rules.back(), run.scope)) {
            rules.pop_back();
            if (rules.empty()) {
                end_token = run.start;
                break;
            }
        } else if (rules.size() < max_open_levels) {
            if (fold_rule const* nested = scope_rule(run.scope)) rules.push_back(nested);
        }
    }
    return closed_end(walk, end_token, start, first->exclude_trailing_newlines);
}

bool FoldingRules::line_indentation(int32_t tab_size, token_walk& walk, int64_t line_start, int64_t* indentation) {
    line_state line;
    for (walk.seek(line_start); walk.valid() && !walk.run().line_break; walk.next()) {
        if (measure(&line, walk.run(), tab_size)) {
            *indentation = line.column;
            return indentation_folding_enabled(walk.run().scope);
        }
    }
    return false;
}

int64_t FoldingRules::region_end(int32_t tab_size, token_walk& walk, int64_t point) {
    int64_t const size = walk.size();
    if (!store || size == 0) return -1;
    if (point >= size) return size;
    walk.seek(point);
    if (walk.run().start > 0) {
        int64_t const found = scope_region_end(walk, point);
        if (found != -1) return found;
        walk.seek(point);
    }
    if (!walk.valid() || !walk.run().line_break || !indentation_folding_enabled(walk.run().scope)) return -1;

    // The indentation of the point's line, measured from its start.
    int64_t line_start = walk.run().start;
    for (walk.prev(); walk.valid() && !walk.run().line_break; walk.prev()) line_start = walk.run().start;
    line_state line;
    for (walk.seek(line_start); walk.valid() && !walk.run().line_break; walk.next()) {
        if (measure(&line, walk.run(), tab_size)) break;
    }
    int64_t const header = line.column;

    line = line_state{};
    line.last_content_end = point;
    for (walk.seek(point); walk.valid(); walk.next()) {
        walked_run const& run = walk.run();
        if (measure(&line, run, tab_size) && indentation_folding_enabled(run.scope) && line.column <= header)
            return line.last_content_end;
    }
    return size;
}

int64_t FoldingRules::enclosing_region_start(int32_t tab_size, token_walk& walk, text_span selection) {
    int64_t const size = walk.size();
    if (!store || size == 0) return -1;
    int64_t const begin = std::min(selection.begin, selection.end);
    int64_t const end = std::max(selection.begin, selection.end);
    if (begin >= size) return begin;

    int64_t reference = 0;
    walk.seek(begin);
    if (walk.valid() && walk.run().line_break) {
        // The indentation of the next line with content.
        line_state line;
        for (walk.next(); walk.valid(); walk.next()) {
            if (measure(&line, walk.run(), tab_size)) {
                if (indentation_folding_enabled(walk.run().scope)) reference = line.column;
                break;
            }
        }
    }

    // The end of the line starting at the position.
    auto line_end = [&walk, size](int64_t line_start) {
        for (walk.seek(line_start); walk.valid() && !walk.run().line_break; walk.next()) {
        }
        return walk.valid() ? walk.run().start : size;
    };
    bool raised = false;
    walk.seek(begin);
    ScopeName const* previous_scope = walk.valid() ? walk.run().scope : nullptr;
    for (walk.prev(); walk.valid();) {
        walked_run const run = walk.run();
        bool moved = false;
        if (run.line_break) {
            int64_t indentation = 0;
            moved = true;
            if (line_indentation(tab_size, walk, run.end(), &indentation)) {
                if (!raised && indentation > reference) {
                    reference = indentation;
                    raised = true;
                } else if (indentation < reference) {
                    return line_end(run.end());
                }
            }
        }
        if (run.scope != previous_scope) {
            previous_scope = run.scope;
            if (scope_rule(run.scope)) {
                int64_t const candidate = run.line_break ? run.start : run.end();
                moved = true;
                if (scope_region_end(walk, candidate) >= end) return candidate;
            }
        }
        if (moved) walk.seek(run.start);
        walk.prev();
    }
    // The first line starts at the text's start.
    int64_t indentation = 0;
    if (line_indentation(tab_size, walk, 0, &indentation) && indentation < reference) return line_end(0);
    return -1;
}
