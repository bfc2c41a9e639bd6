/*
 * Reads a tracker through its const accessors and turns the first inconsistency it meets into a
 * message. Three passes run in turn, over the pieces, over the stored fragments, and over both
 * together, and each runs only if the one before found nothing. The last pass relies on that
 * order: it takes the gaps between reference pieces as deleted text, which makes sense only once
 * the pieces are known to go forward.
 */
#include "tandril/text/token/changes/check_change_tracker.h"

#include <sstream>

#include "tandril/text/token/changes/change_tracker.h"

namespace {

std::string check_pieces(ChangeTracker const& tracker) {
    std::ostringstream problem;
    auto const& pieces = tracker.pieces();
    if (tracker.valid_count() > pieces.size()) {
        problem << "valid count " << tracker.valid_count() << " beyond " << pieces.size() << " pieces";
        return problem.str();
    }
    uint64_t sum = 0;
    // Carried across inserted pieces, so spans on both sides of an insertion are compared too.
    // After a span [0,5), a next span starting at 3 goes back; one starting at 5 is accepted only
    // with an insertion between them, and one starting at 6 is accepted either way.
    uint64_t previous_reference_end = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        ChangeTracker::Piece const& p = pieces[i];
        if (p.size() == 0)
            problem << "piece " << i << " is empty";
        else if (i < tracker.valid_count() && p.offset != sum)
            problem << "piece " << i << " has offset " << p.offset << " instead of " << sum;
        else if (i > 0 && p.inserted() && pieces[i - 1].inserted())
            problem << "inserted pieces " << i - 1 << " and " << i << " are neighbours";
        else if (!p.inserted() && p.reference_start < previous_reference_end)
            problem << "piece " << i << " goes back in the reference";
        else if (!p.inserted() && i > 0 && !pieces[i - 1].inserted() &&
                 pieces[i - 1].reference_end() >= p.reference_start)
            problem << "reference pieces " << i - 1 << " and " << i << " touch";
        else if (!p.inserted() && p.reference_end() > tracker.reference_length())
            problem << "piece " << i << " ends past the reference";
        if (!problem.str().empty()) return problem.str();
        if (!p.inserted()) previous_reference_end = p.reference_end();
        // Summed from sizes alone, so it stays right past the valid prefix, where stored offsets
        // may be stale and are not compared.
        sum += p.size();
    }
    return {};
}

std::string check_fragments(ChangeTracker const& tracker) {
    std::ostringstream problem;
    auto const& fragments = tracker.reference_text().fragments();
    for (size_t i = 0; i < fragments.size(); ++i) {
        ReferenceFragment const& f = fragments[i];
        if (f.text.empty())
            problem << "fragment " << i << " is empty";
        else if (i > 0 && fragments[i - 1].end() >= f.offset)
            problem << "fragments " << i - 1 << " and " << i << " overlap or touch";
        else if (f.end() > tracker.reference_length())
            problem << "fragment " << i << " ends past the reference";
        if (!problem.str().empty()) return problem.str();
    }
    return {};
}

std::string check_deleted_text_is_stored(ChangeTracker const& tracker) {
    std::ostringstream problem;
    // An empty stretch passes, since nothing was deleted there. Otherwise a single fragment has to
    // reach `to`.
    auto stored = [&](uint64_t from, uint64_t to) {
        if (from >= to) return true;
        ReferenceFragment const* f = tracker.reference_text().find(from);
        if (f && f->end() >= to) return true;
        problem << "deleted reference [" << from << "," << to << ") is not stored";
        return false;
    };
    uint64_t reached = 0;
    for (ChangeTracker::Piece const& p : tracker.pieces()) {
        if (p.inserted()) continue;
        if (!stored(reached, p.reference_start)) return problem.str();
        reached = p.reference_end();
    }
    // The tail has no piece after it to trigger the check. With length 10 and spans [0,4) and
    // [6,8), the loop checks [4,6) and this call [8,10). A failure is left in `problem`, so the
    // result is not needed.
    stored(reached, tracker.reference_length());
    return problem.str();
}

}  // namespace

std::string check_change_tracker(ChangeTracker const& tracker) {
    std::string problem = check_pieces(tracker);
    if (problem.empty()) problem = check_fragments(tracker);
    if (problem.empty()) problem = check_deleted_text_is_stored(tracker);
    return problem;
}
