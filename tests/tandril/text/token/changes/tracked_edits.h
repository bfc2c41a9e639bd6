#pragma once
// Random edits of a tracked text for the tests of hunks and of the inline
// diff, with a description of each for failure messages.

#include <random>
#include <string>

#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace tracked_edits {

using change_tracker_testing::tracked_text;

// Line feeds shown as \n.
inline std::string shown(std::u32string const& text) {
    std::string out;
    for (char32_t c : text) out += c == U'\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
    return out;
}

// Up to 24 characters of a, b and line feeds.
inline std::u32string random_reference(std::mt19937& rng) {
    std::u32string reference;
    size_t const length = rng() % 25;
    for (size_t i = 0; i < length; ++i) reference += U"ab\n\n"[rng() % 4];
    return reference;
}

// A random edit of the tracked text: insert, erase, replace, or put a piece
// of the reference back.
inline void random_edit(tracked_text& t, std::mt19937& rng, std::string* history) {
    static constexpr char32_t alphabet[] = {U'a', U'b', U'\n', U'\n', U'x'};
    auto random_text = [&](size_t most) {
        std::u32string s(1 + rng() % most, U'a');
        for (char32_t& c : s) c = alphabet[rng() % std::size(alphabet)];
        return s;
    };
    size_t const size = t.text.size();
    size_t const at = rng() % (size + 1);
    size_t const count = std::min<size_t>(size - at, 1 + rng() % 5);
    switch (rng() % 4) {
    case 0: {
        std::u32string const s = random_text(4);
        t.insert(at, s);
        *history += "insert " + shown(s) + " at " + std::to_string(at) + "; ";
        break;
    }
    case 1:
        if (count == 0) break;
        t.erase(at, count);
        *history += "erase " + std::to_string(count) + " at " + std::to_string(at) + "; ";
        break;
    case 2: {
        std::u32string const s = random_text(3);
        t.replace(at, count, s);
        *history += "replace " + std::to_string(count) + " at " + std::to_string(at) + " by " + shown(s) + "; ";
        break;
    }
    default: {
        if (t.reference.empty()) break;
        size_t const from = rng() % t.reference.size();
        std::u32string const s = t.reference.substr(from, 1 + rng() % 4);
        t.insert(at, s);
        *history += "insert " + shown(s) + " at " + std::to_string(at) + "; ";
        break;
    }
    }
}

}  // namespace tracked_edits
