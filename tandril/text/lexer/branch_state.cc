/*
 * Records which branch points a lexing has met, which alternative each is on and which text was
 * lexed under rejected ones. enter_branch opens a point, fail asks for its next alternative
 * through incr_next, and close_branch moves it to closed_branches, from where enter_branch or
 * rewind brings it back. A failure also sets failure_id and failure_pt, from which restart_point
 * picks the place to return to. The next enter_branch there uses up incr_next and advances the
 * index.
 */
#include "tandril/text/lexer/branch_state.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "tandril/text/lexer/lexer_state.h"

namespace {

using branch_point = BranchState::branch_point;

void insert_open(std::vector<branch_point>* open, branch_point b) {
    // upper_bound puts a point after those at the same position, so the searches from the back
    // meet the later one first.
    auto at = std::upper_bound(open->begin(), open->end(), b.pt,
                               [](int64_t pt, branch_point const& o) { return pt < o.pt; });
    open->insert(at, b);
}

void insert_sorted_once(std::vector<int64_t>* positions, int64_t pt) {
    auto at = std::lower_bound(positions->begin(), positions->end(), pt);
    if (at == positions->end() || *at != pt) positions->insert(at, pt);
}

// An index past last_index means every alternative was tried: with last_index 1, index 2 gives -1.
int alternative_or_none(branch_point const& b) { return b.index <= b.last_index ? b.index : -1; }

bool earlier(BranchState::range const& a, BranchState::range const& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
}

}  // namespace

BranchState::branch_point* BranchState::newest_open(int32_t id, int64_t before) {
    // The pointer returned goes into open_branches and is good only until that list changes.
    for (auto b = open_branches.rbegin(); b != open_branches.rend(); ++b)
        if (b->id == id && b->pt < before) return &*b;
    return nullptr;
}

int BranchState::enter_branch(int64_t pt, int32_t id, uint8_t last_index) {
    for (auto b = open_branches.rbegin(); b != open_branches.rend(); ++b) {
        if (b->pt != pt || b->id != id) continue;
        bool newest_with_id = newest_open(id, INT64_MAX) == &*b;
        // Only the newest point with the id moves on. Clearing incr_next makes one failure advance
        // one step, so the same point met again keeps its alternative.
        if (incr_next == id && newest_with_id && b->index <= b->last_index) {
            ++b->index;
            incr_next = 0;
        }
        return alternative_or_none(*b);
    }
    // A reopened point keeps the index it was closed with, and the rejected range saved by
    // close_branch goes back on the list.
    if (std::optional<closed_branch> closed = closed_branches.take(pt, id)) {
        if (closed->inferior_begin != -1) inferior_ranges.push_back({closed->inferior_begin, closed->inferior_end});
        insert_open(&open_branches, closed->point);
        return alternative_or_none(closed->point);
    }
    branch_point b{pt, id, 0, last_index};
    // With no edit origin set, an unrecorded point whose id has a pending failure starts at its
    // second alternative. If last_index is 0, index 1 is already past it and the result is -1.
    if (origin == -1 && incr_next == id) {
        b.index = 1;
        incr_next = 0;
    }
    insert_open(&open_branches, b);
    return alternative_or_none(b);
}

void BranchState::fail(int64_t pt, int64_t length, int32_t id) {
    failure_pt = pt;
    failure_id = id;
    bool already_failing = incr_next == id;
    incr_next = id;
    // A further failure of the same id, before enter_branch has taken the first, only updates
    // failure_pt and records no new range.
    if (already_failing) return;
    branch_point const* b = newest_open(id, pt);
    if (!b) return insert_sorted_once(&open_inferior_ranges, pt + length);
    // A branch at 10 rejected by a 3-character match at 25 gives {10, 28}: the failing match is
    // part of the range.
    range const rejected{b->pt, pt + length};
    inferior_ranges.push_back(rejected);
    auto at = std::lower_bound(rejected_ranges.begin(), rejected_ranges.end(), rejected, earlier);
    if (at == rejected_ranges.end() || at->begin != rejected.begin || at->end != rejected.end)
        rejected_ranges.insert(at, rejected);
}

void BranchState::close_branch(int64_t end_pt, int32_t id) {
    // Looks only at the last open point before end_pt; if that has another id, nothing is closed.
    auto b = std::find_if(open_branches.rbegin(), open_branches.rend(),
                          [&](branch_point const& o) { return o.pt < end_pt; });
    if (b == open_branches.rend() || b->id != id) return;
    closed_branch closed{*b, end_pt};
    // Rejected text whose start was open begins at this branch point.
    for (int64_t end : open_inferior_ranges)
        if (end >= b->pt) inferior_ranges.push_back({b->pt, end});
    std::erase_if(open_inferior_ranges, [&](int64_t end) { return end >= b->pt; });
    // Keeps the most recently added range that holds the branch point, so that enter_branch can
    // restore it when the point is reopened.
    for (auto r = inferior_ranges.rbegin(); r != inferior_ranges.rend(); ++r) {
        if (r->begin <= b->pt && b->pt < r->end) {
            closed.inferior_begin = r->begin;
            closed.inferior_end = r->end;
            break;
        }
    }
    // std::next(b).base() is the forward iterator to b's own element. b is invalid afterwards,
    // which is why `closed` took its copy earlier.
    open_branches.erase(std::next(b).base());
    closed_branches.insert(closed);
}

void BranchState::rewind(int64_t pt) {
    for (closed_branch const& c : closed_branches.take_holding(pt)) insert_open(&open_branches, c.point);
}

bool BranchState::is_inferior(int64_t pt) {
    // Picks the branch that open-ended rejected text belongs to: the one with a pending failure,
    // otherwise the newest that still has an alternative left.
    branch_point const* settle = incr_next ? newest_open(incr_next, INT64_MAX) : nullptr;
    for (auto b = open_branches.rbegin(); !settle && b != open_branches.rend(); ++b)
        if (b->index < b->last_index) settle = &*b;
    if (settle) {
        for (int64_t end : open_inferior_ranges)
            if (end > settle->pt) inferior_ranges.push_back({settle->pt, end});
        std::erase_if(open_inferior_ranges, [&](int64_t end) { return end > settle->pt; });
    }
    // Only the ends are compared: {10, 28} makes both 5 and 20 inferior, but not 28.
    for (range const& r : inferior_ranges)
        if (r.end > pt) return true;
    return !open_inferior_ranges.empty() && open_inferior_ranges.back() > pt;
}

void BranchState::forget_from(int64_t pt) {
    std::erase_if(open_branches, [&](branch_point const& b) { return b.pt >= pt; });
    closed_branches.erase_from(pt);
    incr_next = 0;
}

void BranchState::forget_lexed_from(int64_t pt) {
    branch_point const* retry = incr_next ? newest_open(incr_next, INT64_MAX) : nullptr;
    if (!retry) return forget_from(pt);
    // What lies before the retried branch point was recorded by the lexing
    // that met it, and is met again in the same way.
    int32_t const id = incr_next;
    // With the retried point at 40, a position of 30 becomes 41 and the point survives, while 50
    // stays 50. forget_from clears incr_next, hence the saved id.
    forget_from(std::max(pt, retry->pt + 1));
    incr_next = id;
}

void BranchState::full_reset() {
    reset();
    provisional_regions.clear();
    pending_lines.clear();
    continuations.clear();
    origin = initializing = restart_at = -1;
}

void BranchState::reset() {
    clear_failure();
    open_branches.clear();
    closed_branches.clear();
    inferior_ranges.clear();
    open_inferior_ranges.clear();
    incr_next = 0;
}

void BranchState::start_initializing() {
    origin = initializing;
    initializing = -1;
}

int64_t BranchState::take_inferior_start(int64_t from, int64_t to) {
    int64_t earliest = -1;
    // A range counts by where it ends, so its start may lie before `from`. The search has to
    // precede reset(), which empties the list.
    for (range const& r : inferior_ranges)
        if (r.end >= from && r.end <= to && (earliest == -1 || r.begin < earliest)) earliest = r.begin;
    reset();
    return earliest;
}

int64_t BranchState::take_rejected_start(int64_t from, int64_t to, int64_t delta) {
    // Most edits meet no rejected range; they need not rebuild the list.
    if (rejected_ranges.empty()) return -1;
    int64_t earliest = -1;
    std::vector<range> kept;
    // Both ends are inclusive. Replacing [20, 30] with delta 5 keeps {5, 19}, moves {31, 40} to
    // {36, 45}, and drops {15, 20}, which makes 15 a candidate for the result.
    for (range r : rejected_ranges) {
        if (r.end < from) {
            kept.push_back(r);
        } else if (r.begin > to) {
            kept.push_back({r.begin + delta, r.end + delta});
        } else if (earliest == -1 || r.begin < earliest) {
            earliest = r.begin;
        }
    }
    rejected_ranges = std::move(kept);
    return earliest;
}

void BranchState::set_origin(int64_t pt) {
    if (pt != -1 && (origin == -1 || pt < origin)) origin = pt;
}

void BranchState::set_initializing(int64_t pt) {
    if (pt == -1 || (origin != -1 && pt >= origin)) return;
    if (initializing == -1 || pt < initializing) initializing = pt;
}

void BranchState::add_pending_line(int64_t pt) { insert_sorted_once(&pending_lines, pt); }

void BranchState::clear_failure() {
    failure_id = 0;
    failure_pt = -1;
}

int64_t BranchState::restart_point() {
    if (has_failure()) {
        for (auto b = open_branches.rbegin(); b != open_branches.rend(); ++b) {
            // Skips points of other ids, points after the failure, and points that have run out of
            // alternatives, so an outer branch with the same id can take over.
            if (b->id != failure_id || b->pt > failure_pt || b->index > b->last_index) continue;
            // base() is one past b, so b itself stays as the last open branch and is the one
            // returned.
            open_branches.erase(b.base(), open_branches.end());
            return open_branches.back().pt;
        }
    }
    open_branches.clear();
    return -1;
}

bool BranchState::is_pending(int64_t pt) const {
    // The front has the smallest position, so everything from the first open branch onwards is
    // pending.
    if (!open_branches.empty() && open_branches.front().pt <= pt) return true;
    for (range const& r : provisional_regions)
        if (r.begin <= pt && pt < r.end) return true;
    return restart_at != -1 && pt < restart_at && !pending_lines.empty() && pending_lines.front() <= pt;
}

void BranchState::add_provisional_run(int64_t pt, int64_t length, bool provisional, bool first) {
    if (first) provisional_regions.clear();
    if (!provisional) return;
    // Runs that touch are joined: 5 characters at 10 and then 5 at 15 give the single region {10,
    // 20}.
    if (!provisional_regions.empty() && provisional_regions.back().end == pt)
        provisional_regions.back().end = pt + length;
    else
        provisional_regions.push_back({pt, pt + length});
}

void BranchState::advance_continuation() {
    if (has_continuation()) continuations.erase(continuations.begin());
}

void BranchState::add_continuation(int64_t pt) { insert_sorted_once(&continuations, pt); }

int64_t BranchState::latest_failed_branch_point(int64_t pt) const {
    int64_t latest = -1;
    for (branch_point const& b : open_branches)
        if (b.id == failure_id && b.pt <= pt) latest = std::max(latest, b.pt);
    // The failed branch may have been closed before the failure, so the closed points are searched
    // too.
    for (closed_branch const& c : closed_branches.in_order())
        if (c.point.id == failure_id && c.point.pt <= pt) latest = std::max(latest, c.point.pt);
    return latest;
}

bool BranchState::context_inside_failed_branch(lexer_context context) const {
    return has_failure() && context_inside_branch(context, failure_id);
}

void BranchState::after_restart(int64_t pt) {
    // What lies from the edit on is stale, but for the branch a failure of
    // this lexing sends it back to.
    if (initializing == pt && origin > pt) forget_lexed_from(origin);
    // Reaching the restart position without a failure ends the retry. With a failure still set,
    // the ranges and incr_next are kept for the next attempt.
    if (restart_at == pt && !has_failure()) {
        inferior_ranges.clear();
        incr_next = 0;
        restart_at = -1;
    }
    std::erase(pending_lines, pt);
}

std::string BranchState::debug_text() const {
    std::ostringstream out;
    out << "backtracking failed " << has_failure() << " incr next " << incr_next << " restart at " << restart_at
        << " origin " << origin << " initializing " << initializing;
    if (has_failure()) out << "\n  failure - id: " << failure_id << " pt: " << failure_pt;
    for (branch_point const& open : open_branches)
        out << "\n  open branch - id: " << open.id << " pt: " << open.pt << " index: " << int(open.index);
    for (closed_branch const& closed : closed_branches.in_order())
        out << "\n  closed branch - id: " << closed.point.id << " index: " << int(closed.point.index)
            << " pt: " << closed.point.pt << " end_pt: " << closed.end_pt << " inferior: " << closed.inferior_begin
            << ", " << closed.inferior_end;
    for (range const& inferior : inferior_ranges) out << "\n  inferior range - " << inferior.begin << ", " << inferior.end;
    for (int64_t open : open_inferior_ranges) out << "\n  open inferior range - " << open;
    return out.str();
}
