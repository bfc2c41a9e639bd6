// The questions the editor asks a change tracker: how lines differ from the
// reference, where the nearest inserted text lies, and which replacements
// put the reference text back. Only offsets are validated on the way.

#include <algorithm>

#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/selection/selection_set.h"

namespace {

constexpr char32_t line_feed = U'\n';

}  // namespace

SelectionRegion ChangeTracker::find_modification(int64_t position, bool forward) const {
    if (pieces_.empty())
        return SelectionRegion(0, 0, -1.0);
    uint64_t const pos = static_cast<uint64_t>(std::max<int64_t>(position, 0));
    size_t const n = pieces_.size();
    size_t p = find_piece(pos);
    if (!forward) {
        if (p == n) {
            p = n - 1;
            find_piece(UINT64_MAX);  // the walk back reads offsets of every piece
        } else if (pos == pieces_[p].end()) {
            size_t const next = find_piece(pos + 1);
            if (next < n && pieces_[next].offset == pos)
                p = next;
        }
        for (size_t i = p + 1; i-- > 0;) {
            if (pieces_[i].inserted())
                return SelectionRegion(static_cast<int64_t>(pieces_[i].offset),
                                       static_cast<int64_t>(pieces_[i].end()), -1.0);
        }
        return SelectionRegion(0, 0, -1.0);
    }
    if (p == n)
        return SelectionRegion(0, 0, -1.0);
    // Offsets past the valid prefix may be stale, so keep a running one.
    uint64_t offset = pieces_[p].offset;
    for (size_t i = p; i < n; offset += pieces_[i].size(), ++i) {
        if (pieces_[i].inserted())
            return SelectionRegion(static_cast<int64_t>(offset), static_cast<int64_t>(offset + pieces_[i].size()),
                                   -1.0);
    }
    return SelectionRegion(0, 0, -1.0);
}

LineChange ChangeTracker::line_change_kind(SelectionRegion const& line) const {
    uint64_t const s = static_cast<uint64_t>(line.begin());
    return walk_line(find_piece(s), s, static_cast<uint64_t>(line.size()));
}

// One line [s, s + m) starting in piece p (as find_piece(s) gives it).
LineChange ChangeTracker::walk_line(size_t p, uint64_t s, uint64_t m) const {
    ReferenceTextStore const& store = reference_text_;
    size_t const n = pieces_.size();
    bool const line_empty = m == 0;
    uint64_t f = p < n ? s - pieces_[p].offset : 0;

    // An insertion that began at a reference line start and ended with a
    // line break does not mark the line that follows it.
    bool break_before = false;
    if (p < n && pieces_[p].inserted() && f != 0)
        break_before = f != pieces_[p].size() ||
                       (p > 0 && store.char_at(pieces_[p - 1].reference_end() - 1) != line_feed);

    // h: the reference position reached, when known. Before inserted text
    // it is where the previous span ends, or 0 when nothing precedes it:
    // otherwise a line after a leading insertion would hide the deletion
    // of its own start.
    uint64_t h = 0;
    bool known = s == 0;
    if (p < n && pieces_[p].inserted()) {
        h = p > 0 ? pieces_[p - 1].reference_end() : 0;
        known = true;
    }

    bool touches = false, break_after = false, passed = false, unaligned = false;
    bool deleted_before = false, deleted_after = false;
    size_t i = p;
    for (; i < n; ++i, f = 0) {
        Piece const& q = pieces_[i];
        if (f == q.size()) {
            // The line starts at this piece's end.
            if (i + 1 < n && !q.inserted() && !pieces_[i + 1].inserted()) {
                if (store.char_at(pieces_[i + 1].reference_start - 1) == line_feed) {
                    deleted_before = true;
                } else {
                    unaligned = true;
                    h = q.reference_end();
                    known = true;
                }
            } else if (!q.inserted()) {
                h = q.reference_end();
                known = true;
            }
            continue;
        }
        if (q.inserted()) {
            bool const counts =
                line_empty || m != 0 || (store.char_at(h) != line_feed && h != reference_length_);
            if (counts) {
                touches = true;
                if (f + m < q.size() && q.text[static_cast<size_t>(f + m)] == line_feed)
                    break_after = true;
                m = m < q.size() - f ? 0 : m - (q.size() - f);
            }
            continue;
        }
        if (known && h != q.reference_start) {
            // Deleted reference text [h, reference_start) lies just before.
            if (s == 0 && i == 0 && store.char_at(q.reference_start - 1) == line_feed)
                deleted_before = true;
            else if (m != 0 || store.char_at(h) != line_feed)
                unaligned = true;
            else
                deleted_after = true;
        }
        if (m < q.length - f)
            break;
        h = q.reference_end();
        m -= q.length - f;
        known = true;
        passed = true;
    }

    if (i == n && known && h != reference_length_) {
        // The reference tail was deleted.
        if (store.char_at(h) != line_feed || unaligned)
            return LineChange::modified;
        deleted_after = true;
    } else if (unaligned) {
        return LineChange::modified;
    }

    if (touches && (passed || deleted_before || deleted_after))
        return LineChange::modified;
    if (break_before && break_after)
        return LineChange::line_inserted;
    if (break_before)
        return LineChange::break_inserted_before;
    if (break_after)
        return LineChange::break_inserted_after;
    if (touches)
        return LineChange::modified;
    if (deleted_before)
        return LineChange::deleted_before;
    if (deleted_after)
        return LineChange::deleted_after;
    return LineChange::unchanged;
}

std::vector<LineChange> ChangeTracker::line_change_kinds(SelectionSet const& lines) const {
    std::vector<LineChange> kinds;
    kinds.reserve(lines.size());
    if (lines.empty())
        return kinds;
    // Validate once up to the last line; each line then resumes from the
    // piece the previous one started in.
    find_piece(static_cast<uint64_t>(lines[lines.size() - 1].end()));
    size_t const n = pieces_.size();
    size_t p = 0;
    for (SelectionRegion const& line : lines) {
        uint64_t const s = static_cast<uint64_t>(line.begin());
        if (p > 0 && pieces_[p - 1].end() >= s)
            p = find_piece(s);
        while (p < n && pieces_[p].end() < s)
            ++p;
        kinds.push_back(walk_line(p, s, static_cast<uint64_t>(line.size())));
    }

    smooth_line_changes(&kinds, lines);
    return kinds;
}

std::vector<RevertEdit> ChangeTracker::revert_edits(SelectionSet const& regions) const {
    std::vector<RevertEdit> edits;
    uint64_t const total = current_length();
    size_t const n = pieces_.size();
    // Neighbouring regions can reach the same deletion; it is put back once.
    uint64_t last_deletion_start = UINT64_MAX;

    auto record_inserted = [&](uint64_t start, uint64_t end) {
        if (!edits.empty()) {
            SelectionRegion& last = edits.back().region;
            if (last.a == static_cast<int64_t>(start) && last.b == static_cast<int64_t>(end))
                return;
            if (last.b == static_cast<int64_t>(start)) {
                last.b = static_cast<int64_t>(end);
                return;
            }
        }
        edits.push_back({SelectionRegion(static_cast<int64_t>(start), static_cast<int64_t>(end), -1.0), {}});
    };
    auto record_deletion = [&](uint64_t x, uint64_t y, uint64_t position) {
        if (x == last_deletion_start)
            return;
        u32substring const text = reference_text_.text(x, y - x);
        if (text.empty())
            return;
        last_deletion_start = x;
        if (!edits.empty() && edits.back().region.end() == static_cast<int64_t>(position)) {
            edits.back().text.append(text.begin, text.length());
            return;
        }
        edits.push_back({SelectionRegion(static_cast<int64_t>(position), static_cast<int64_t>(position), -1.0),
                         text.str()});
    };

    for (SelectionRegion const& region : regions) {
        uint64_t const s = static_cast<uint64_t>(region.begin());
        uint64_t left = static_cast<uint64_t>(region.size());
        size_t p = find_piece(s);
        uint64_t h = p < n ? pieces_[p].offset : 0;
        uint64_t a = s - h;
        uint64_t t = 0;
        bool known = s == 0;
        if (p < n && pieces_[p].inserted()) {
            t = p > 0 ? pieces_[p - 1].reference_end() : 0;
            known = true;
        }
        // Set when the region ends exactly at a reference span's end: the
        // deletion right after the span is still part of the region.
        bool at_region_end = false;
        bool stopped = false;
        for (; p < n; ++p) {
            Piece const& q = pieces_[p];
            if (q.inserted()) {
                if (at_region_end) {
                    stopped = true;
                    break;
                }
                record_inserted(h, h + q.size());
            } else {
                if (known && t != q.reference_start)
                    record_deletion(t, q.reference_start, h);
                t = q.reference_end();
                known = true;
                if (at_region_end) {
                    stopped = true;
                    break;
                }
            }
            uint64_t const w = q.size();
            if (a != w) {
                if (w - a < left) {
                    left -= w - a;
                } else if (q.inserted()) {
                    left = 0;
                } else if (w - a > left) {
                    stopped = true;
                    break;
                } else {
                    left = 0;
                    at_region_end = true;
                }
            }
            h += w;
            a = 0;
        }
        if (!stopped && known && t != reference_length_)
            record_deletion(t, reference_length_, total);
    }
    return edits;
}
