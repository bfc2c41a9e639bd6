#pragma once
// Test helpers for the change tracker: a model that edits a plain copy of
// the text beside a tracker (passing the neighbouring characters the way
// the buffer does), a validator of the tracker's structure against the full
// reference, and a way to apply revert records.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/changes/check_change_tracker.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/support/property_iterations.h"

namespace change_tracker_testing {

inline std::u32string u32(std::string const& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

inline std::string ascii(std::u32string const& text) {
    std::string out;
    for (char32_t c : text)
        out += static_cast<char>(c);
    return out;
}

using token_testing::property_iterations;

struct tracked_text {
    std::u32string reference;
    std::u32string text;
    ChangeTracker tracker;

    explicit tracked_text(std::u32string ref) : reference(std::move(ref)), text(reference) {
        tracker.reset(reference.size());
    }

    char32_t char_at(uint64_t p) const { return p < text.size() ? text[p] : 0; }

    void insert(uint64_t p, std::u32string const& s) {
        tracker.insert(p, s.data(), s.data() + s.size(), p > 0 ? char_at(p - 1) : 0, char_at(p));
        text.insert(p, s);
    }
    void erase(uint64_t p, uint64_t n) {
        std::u32string const erased = text.substr(p, n);
        tracker.erase(p, n, erased.data(), erased.data() + erased.size());
        text.erase(p, n);
    }
    void replace(uint64_t p, uint64_t n, std::u32string const& s) {
        std::u32string const erased = text.substr(p, n);
        tracker.replace(p, n, erased.data(), erased.data() + erased.size(), s.data(), s.data() + s.size(),
                        p > 0 ? char_at(p - 1) : 0, char_at(p + n));
        text.replace(p, n, s);
    }
};

// The current text as the pieces describe it, reading spans from the full
// reference.
inline std::u32string pieces_text(ChangeTracker const& tracker, std::u32string const& reference) {
    std::u32string out;
    for (ChangeTracker::Piece const& p : tracker.pieces()) {
        if (p.inserted())
            out += p.text;
        else if (p.reference_end() <= reference.size())
            out += reference.substr(p.reference_start, p.length);
        else
            out += U"<span past the reference>";
    }
    return out;
}

// The library's structural rules, then the tracker against the full
// reference: its length, and each stored fragment's text. Empty when all
// hold.
inline std::string check_invariants(ChangeTracker const& tracker, std::u32string const& reference) {
    std::string problem = check_change_tracker(tracker);
    if (!problem.empty())
        return problem;
    std::ostringstream problems;
    if (tracker.reference_length() != reference.size())
        problems << "reference length " << tracker.reference_length() << "\n";
    auto const& fragments = tracker.reference_text().fragments();
    for (size_t i = 0; i < fragments.size(); ++i) {
        ReferenceFragment const& f = fragments[i];
        if (f.end() > reference.size() || reference.compare(f.offset, f.text.size(), f.text) != 0)
            problems << "fragment " << i << " differs from the reference\n";
    }
    return problems.str();
}

// Applies revert records from the last to the first.
inline std::u32string apply_reverts(std::u32string text, std::vector<RevertEdit> const& edits) {
    for (size_t i = edits.size(); i-- > 0;) {
        SelectionRegion const& r = edits[i].region;
        text.replace(static_cast<size_t>(r.begin()), static_cast<size_t>(r.size()), edits[i].text);
    }
    return text;
}

// The lines of a text without their line breaks, as the buffer splits them.
inline SelectionSet line_regions(std::u32string const& text) {
    SelectionSet lines;
    int64_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back(SelectionRegion(start, static_cast<int64_t>(i)));
            start = static_cast<int64_t>(i) + 1;
        }
    }
    return lines;
}

}  // namespace change_tracker_testing
