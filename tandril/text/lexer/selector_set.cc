#include "tandril/text/lexer/selector_set.h"

#include <algorithm>
#include <utility>

namespace {

substring text_of(ScopeName const* scope) { return scope ? scope->text() : substring(); }

}  // namespace

SelectorSet::SelectorSet(std::vector<std::string> const& texts) {
    for (std::string const& text : texts) add(substring(text));
}

void SelectorSet::add(substring text) { selectors.push_back(compile_selector(text, &atoms)); }

atom_range SelectorSet::scope_atoms(substring scope, atom16* buffer) const {
    return parse_scope_atoms(scope, buffer, scope_atom_capacity, atoms);
}

bool SelectorSet::matches(substring scope) const {
    atom16 buffer[scope_atom_capacity];
    atom_range const a = scope_atoms(scope, buffer);
    return std::any_of(selectors.begin(), selectors.end(),
                       [a](CompiledSelector const& s) { return s.match(a.first, a.last) != 0; });
}

int SelectorSet::best_match(substring scope, uint64_t* score) const {
    atom16 buffer[scope_atom_capacity];
    atom_range const a = scope_atoms(scope, buffer);
    int best = -1;
    uint64_t best_score = 0;
    for (size_t i = 0; i < selectors.size(); ++i) {
        uint64_t const s = selectors[i].match(a.first, a.last);
        if (s > best_score) {
            best_score = s;
            best = static_cast<int>(i);
        }
    }
    if (score) *score = best_score;
    return best;
}

void SelectorSet::all_matches(substring scope, std::vector<uint64_t>* out) const {
    atom16 buffer[scope_atom_capacity];
    atom_range const a = scope_atoms(scope, buffer);
    std::vector<std::pair<uint64_t, uint64_t>> found;
    for (size_t i = 0; i < selectors.size(); ++i)
        if (uint64_t const s = selectors[i].match(a.first, a.last)) found.push_back({s, i});
    std::sort(found.begin(), found.end());
    out->resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) (*out)[i] = found[i].second;
}

int SelectorSet::best_match(ScopeName const* scope) const { return best_match(text_of(scope)); }

bool SelectorSet::matches(ScopeName const* scope) const { return matches(text_of(scope)); }
