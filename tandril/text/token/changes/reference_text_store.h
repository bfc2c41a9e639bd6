#pragma once
// ReferenceTextStore: the fragments of a reference text that a change
// tracker has seen (erased text and line feeds next to insertions), sorted
// by reference position. Fragments never overlap or touch: adding text that
// meets a fragment merges into it, and where old and new characters overlap
// the stored ones win.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/u32substring.h"

struct ReferenceFragment {
    uint64_t offset = 0;  // reference position of text[0]
    std::u32string text;

    uint64_t end() const { return offset + text.size(); }
};

class ReferenceTextStore {
public:
    // Merges the reference characters [first, last), which start at
    // reference position `offset`; nothing when first >= last.
    void add(uint64_t offset, char32_t const* first, char32_t const* last);

    // The fragment with offset <= position <= its end (a fragment also
    // answers for the position just past it), or null.
    ReferenceFragment const* find(uint64_t position) const;
    // The stored reference character at `position`, 0 when none is stored.
    char32_t char_at(uint64_t position) const;
    // The reference text [position, position + length) when one fragment
    // holds all of it, else an empty view.
    u32substring text(uint64_t position, uint64_t length) const;

    std::vector<ReferenceFragment> const& fragments() const { return fragments_; }
    bool empty() const { return fragments_.empty(); }

private:
    // Index of the first fragment whose end is >= position.
    size_t first_ending_at_or_after(uint64_t position) const;

    std::vector<ReferenceFragment> fragments_;
};

// "(offset: 2 text: ["c"])" for each fragment, separated by ", ".
std::ostream& operator<<(std::ostream& out, ReferenceTextStore const& store);

// The text as UTF-8 in double quotes, with \b \t \n \f \r and a backslash
// before a quote or a backslash; shared by the tracker's diagnostic form.
void write_quoted_text(std::ostream& out, u32substring text);
