#pragma once
// A buffer with views, and random edits and selections for the tests that
// walk a buffer's history.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace text_buffer_testing {

struct views_fixture : buffer_fixture {
    explicit views_fixture(int count) {
        for (int i = 0; i < count; ++i) views.push_back(buffer->create_view(nullptr, false));
    }
    ~views_fixture() { views.clear(); }

    TextBuffer& b() { return *buffer; }
    SelectionSet& selection(size_t i) { return views[i]->view_selection->selection; }
    void set_selection(size_t i, std::vector<SelectionRegion> const& regions) {
        SelectionSet& set = selection(i);
        set.clear();
        for (SelectionRegion const& r : regions) set.add(r);
    }

    std::vector<SP<TextBufferView>> views;
};

// 1 to `longest` characters: ASCII, blanks, a line break, two-byte,
// three-byte and astral characters.
inline std::u32string random_text(std::mt19937& rng, int longest) {
    static char32_t const alphabet[] = U"ab \n\té€😀";
    std::u32string s;
    int n = std::uniform_int_distribution<int>(1, longest)(rng);
    for (int i = 0; i < n; ++i) s += alphabet[rng() % 9];
    return s;
}

inline std::vector<SelectionRegion> random_regions(std::mt19937& rng, int64_t size) {
    std::vector<SelectionRegion> out;
    int n = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < n; ++i) {
        std::uniform_int_distribution<int64_t> pos(0, size);
        out.emplace_back(pos(rng), pos(rng));
    }
    return out;
}

// One primitive edit at a random place, inserting texts of up to `longest`
// characters; always changes the text.
inline void random_primitive(views_fixture& f, std::mt19937& rng, int longest) {
    int64_t const size = f.b().size();
    std::uniform_int_distribution<int64_t> pos(0, size);
    int kind = size == 0 ? 0 : static_cast<int>(rng() % 3);
    if (kind == 0) {
        f.b().insert(pos(rng), random_text(rng, longest), true, rng() % 2 == 0);
    } else if (kind == 1) {
        int64_t a = pos(rng);
        SelectionRegion r(a, a == size ? a - 1 : a + 1 + static_cast<int64_t>(rng() % 4));
        f.b().erase(r);
    } else {
        // Half of them over nothing, as typing replaces its empty selection.
        int64_t const a = pos(rng);
        SelectionRegion r(a, rng() % 2 ? a : pos(rng));
        f.b().replace(r, random_text(rng, longest), true);
    }
}

}  // namespace text_buffer_testing
