/*
 * Gathers the stage entries of conflicted paths into one record each and derives the two status
 * letters from which sides are present.
 */
#include "zgit/index/index_entry.h"

namespace zgit {

namespace {

// A zero id means the side has no entry. With only ours present the pair is "A U"; with only the
// base present it is "D D".
char side_letter(conflict_side const& side, conflict_side const& base) {
    if (!side.id.is_zero()) return base.id.is_zero() ? 'A' : 'U';
    return base.id.is_zero() ? 'U' : 'D';
}

}  // namespace

void add_conflict_stage(index_entry const& e, std::vector<index_conflict>* conflicts) {
    if (conflicts->empty() || substring(conflicts->back().path) != e.path_text()) {
        conflicts->emplace_back();
        conflicts->back().path = e.path_text().str();
    }
    index_conflict& c = conflicts->back();
    // Whatever is not stage 1 or 2 goes to theirs, so the caller must not pass stage 0 entries.
    conflict_side* side = e.stage() == 1 ? &c.base : e.stage() == 2 ? &c.ours : &c.theirs;
    side->id = e.id;
    side->mode = e.mode;
}

std::string conflict_status_letters(index_conflict const& conflict) {
    return {side_letter(conflict.ours, conflict.base), ' ', side_letter(conflict.theirs, conflict.base)};
}

}  // namespace zgit
