#pragma once
// SelectorSet: many scope selectors asked about one scope at a time: does
// any match, which matches best, which match at all. Each selector is
// compiled against the set's own atom table; its index is the number added
// before it, and one that does not parse keeps its index and never matches.
//
// Scan code asks about a ScopeName through the virtual forms; callers that
// classify many runs cache the answers per scope id.

#include <cstdint>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/lexer/scope_name.h"

class SelectorSet {
public:
    SelectorSet() = default;
    // Adds the texts in order.
    explicit SelectorSet(std::vector<std::string> const& texts);
    SelectorSet(SelectorSet const&) = delete;
    SelectorSet& operator=(SelectorSet const&) = delete;
    virtual ~SelectorSet() = default;

    // Parses up to the first NUL; errors are not reported.
    void add(substring text);
    unsigned long size() const { return selectors.size(); }

    // Whether some selector scores non-zero against the scope text.
    bool matches(substring scope) const;
    // The index of the best-scoring selector, the earliest on ties; -1 when
    // none scores. The score (0 for none) goes to *score when given.
    int best_match(substring scope, uint64_t* score = nullptr) const;
    // The indexes of every matching selector by ascending score, equal
    // scores by ascending index.
    void all_matches(substring scope, std::vector<uint64_t>* out) const;

    virtual int best_match(ScopeName const* scope) const;
    virtual bool matches(ScopeName const* scope) const;

private:
    // The scope text broken into atoms with the set's table.
    atom_range scope_atoms(substring scope, atom16* buffer) const;

    string_table atoms;
    std::vector<CompiledSelector> selectors;
};
