#pragma once
// cached_selector: a scope selector with a per-scope-id cache of its answers.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

class cached_selector {
public:
    // Replaces the selector and forgets the cached answers.
    void parse(substring text) {
        selector_text = text.str();
        clear_cache();
    }
    void clear_cache() { answers.clear(); }
    std::string const& text() const { return selector_text; }

private:
    std::string selector_text;
    // Indexed by scope id: 0 unknown, 1 no match, 2 match.
    std::vector<uint8_t> answers;
};
