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

// Every structural rule the tracker keeps after a public operation; the
// result lists the broken ones (empty when all hold).
inline std::string check_invariants(ChangeTracker const& tracker, std::u32string const& reference) {
    std::ostringstream problems;
    auto const& pieces = tracker.pieces();
    auto const& fragments = tracker.reference_text().fragments();
    if (tracker.reference_length() != reference.size())
        problems << "reference length " << tracker.reference_length() << "\n";

    uint64_t sum = 0;
    uint64_t previous_reference_end = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        ChangeTracker::Piece const& p = pieces[i];
        if (p.size() == 0)
            problems << "piece " << i << " is empty\n";
        if (i < tracker.valid_count() && p.offset != sum)
            problems << "piece " << i << " has offset " << p.offset << " instead of " << sum << "\n";
        if (i > 0 && p.inserted() && pieces[i - 1].inserted())
            problems << "inserted pieces " << i - 1 << " and " << i << " are neighbours\n";
        if (!p.inserted()) {
            if (p.reference_start < previous_reference_end)
                problems << "piece " << i << " goes back in the reference\n";
            if (i > 0 && !pieces[i - 1].inserted() && pieces[i - 1].reference_end() >= p.reference_start)
                problems << "reference pieces " << i - 1 << " and " << i << " touch\n";
            if (p.reference_end() > reference.size())
                problems << "piece " << i << " ends past the reference\n";
            previous_reference_end = p.reference_end();
        }
        sum += p.size();
    }
    if (tracker.valid_count() > pieces.size())
        problems << "valid count " << tracker.valid_count() << " beyond " << pieces.size() << " pieces\n";

    for (size_t i = 0; i < fragments.size(); ++i) {
        ReferenceFragment const& f = fragments[i];
        if (f.text.empty())
            problems << "fragment " << i << " is empty\n";
        if (i > 0 && fragments[i - 1].end() >= f.offset)
            problems << "fragments " << i - 1 << " and " << i << " overlap or touch\n";
        if (f.end() > reference.size() || reference.compare(f.offset, f.text.size(), f.text) != 0)
            problems << "fragment " << i << " differs from the reference\n";
    }

    // Every stretch of the reference that no span covers lies inside one
    // fragment.
    auto check_gap = [&](uint64_t from, uint64_t to) {
        if (from >= to)
            return;
        ReferenceFragment const* f = tracker.reference_text().find(from);
        if (!f || f->end() < to)
            problems << "deleted reference [" << from << "," << to << ") is not stored\n";
    };
    uint64_t reached = 0;
    for (ChangeTracker::Piece const& p : pieces) {
        if (p.inserted())
            continue;
        check_gap(reached, p.reference_start);
        reached = p.reference_end();
    }
    check_gap(reached, reference.size());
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
