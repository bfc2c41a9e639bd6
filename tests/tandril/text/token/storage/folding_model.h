/*
 * Computes the foldable regions of a text range in one forward pass over its characters, keeping
 * two stacks: open scopes and open indentation levels. Where the scope changes, the group that
 * ended may open a region and the new group may then close the innermost one. The first content
 * character of a line decides what its indentation opens or closes. Both kinds go into one list in
 * opening order, and a region still open at the end keeps -1 as its end.
 */
#pragma once
// A model of the folding scan that asks the storage for each character and
// its scope, instead of walking runs: groups are where the scope changes,
// line breaks are characters. The scope questions go to the rules object.
// It knows nothing of the view's folds. Tests compare the scan with it;
// the benchmark times the two.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/token/storage/token_storage.h"

namespace folding_model {

inline std::vector<foldable_region> regions(FoldingRules& rules, TokenStorage& storage, int32_t tab_size,
                                            int64_t begin, int64_t end) {
    struct open_scope {
        size_t region;
        fold_rule const* rule;
        int64_t floor;
    };
    struct open_level {
        int64_t region;
        int64_t indentation;
    };
    std::vector<foldable_region> out;
    std::vector<open_scope> scopes;
    std::vector<open_level> levels;
    int64_t last_scope_start = 0, last_content_end = 0, column = 0;
    bool content_seen = false;
    ScopeName const* group = nullptr;
    int64_t const cap = FoldingRules::max_open_levels;
    end = std::min(end, storage.size());

    auto close_scope = [&](int64_t at) {
        open_scope const top = scopes.back();
        int64_t closed = at;
        if (top.rule->exclude_trailing_newlines) {
            // Trailing blank lines fall outside the region: in "a {\n    b\n\n}" the brace at 11
            // walks back over the breaks at 10 and 9 and stops at b, so the end is 9.
            for (int64_t q = at - 1; q >= top.floor; --q) {
                char32_t const c = storage.char_at(q);
                if (c == U'\n') closed = q;
                else if (c != U' ' && c != U'\t') break;
            }
        }
        out[top.region].end = closed;
        scopes.pop_back();
    };
    auto finish_group = [&](int64_t at) {
        if (!group || int64_t(scopes.size()) >= cap) return;
        if (fold_rule const* rule = rules.scope_rule(group)) {
            scopes.push_back({out.size(), rule, at});
            out.push_back({scope_fold_region, at - (storage.char_at(at - 1) == U'\n' ? 1 : 0), -1});
            last_scope_start = at;
        }
    };

    for (int64_t p = begin; p < end; ++p) {
        ScopeName const* scope = storage.scope_name_at(p);
        if (scope != group) {
            // Must run before group is replaced, since it asks about the group that just ended;
            // end_matches below then also sees a scope opened at this very position.
            finish_group(p);
            group = scope;
            if (!scopes.empty() && rules.end_matches(scopes.back().rule, scope)) close_scope(p);
        }
        char32_t const c = storage.char_at(p);
        if (c == U'\n') {
            if (content_seen) last_content_end = p;
            column = 0;
            content_seen = false;
            continue;
        }
        if (content_seen) continue;
        if (c == U'\t') {
            column = (column / tab_size + 1) * tab_size;
            continue;
        }
        if (c == U' ') {
            ++column;
            continue;
        }
        content_seen = true;
        if (!rules.indentation_folding_enabled(scope)) continue;
        if (levels.empty() ? column > 0 : levels.back().indentation < column) {
            if (int64_t(levels.size()) >= cap) continue;
            // A header line that already opened a scope gets no second region: in "a {\n    b"
            // both values are 3. The level is still pushed, with -1, so that later dedents pop
            // correctly.
            if (last_content_end > last_scope_start) {
                levels.push_back({int64_t(out.size()), column});
                out.push_back({indentation_fold_region, last_content_end, -1});
            } else {
                levels.push_back({-1, column});
            }
            continue;
        }
        // With levels 4 and 8, column 4 pops the 8, while column 6 pops nothing and lowers the 8
        // to 6.
        while (!levels.empty() && (levels.size() < 2 ? 0 : levels[levels.size() - 2].indentation) >= column) {
            if (levels.back().region >= 0) out[levels.back().region].end = last_content_end;
            levels.pop_back();
        }
        if (!levels.empty()) levels.back().indentation = column;
    }
    finish_group(end);
    return out;
}

}  // namespace folding_model
