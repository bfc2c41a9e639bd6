/*
 * Describes the current text as a list of pieces, which are spans of the reference or runs of
 * inserted text; a jump between the reference positions of two spans marks deleted text. insert
 * and erase find their piece with find_piece, cut or join pieces there, and leave the rest to
 * normalize, which compares inserted text with the reference text stored by earlier erasures and
 * turns matches back into spans. Two inserted pieces are never left side by side, and several
 * methods rely on that. Piece offsets are a cache valid for the first valid_count_ pieces, so a
 * change of size must be followed by invalidate_from.
 */
#include "tandril/text/token/changes/change_tracker.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/dcheck.h"
#include "tandril/text/token/changes/check_change_tracker.h"

namespace {

constexpr char32_t line_feed = U'\n';

// The full check walks every piece and fragment; amortised over the edits.
void dcheck_sound(ChangeTracker const& tracker) {
    CORVANE_DCHECK_AMORTISED(tracker.pieces().size() + tracker.reference_text().fragments().size(),
                             check_change_tracker(tracker));
}

ChangeTracker::Piece reference_span(uint64_t start, uint64_t length) {
    ChangeTracker::Piece p;
    p.kind = ChangeTracker::reference_piece;
    p.reference_start = start;
    p.length = length;
    return p;
}

ChangeTracker::Piece inserted_text(char32_t const* first, char32_t const* last) {
    ChangeTracker::Piece p;
    p.kind = ChangeTracker::inserted_piece;
    p.text = gap_text(first, last);
    return p;
}

// Neighbours already read by the caller.
class known_neighbours final : public edit_neighbours {
public:
    known_neighbours(char32_t before, char32_t after) : before_(before), after_(after) {}
    char32_t before() const override { return before_; }
    char32_t after() const override { return after_; }

private:
    char32_t before_;
    char32_t after_;
};

}  // namespace

ChangeTracker::ChangeTracker(ChangeTracker&& other) noexcept
    : pieces_(std::move(other.pieces_)),
      valid_count_(std::exchange(other.valid_count_, 0)),
      reference_length_(std::exchange(other.reference_length_, 0)),
      reference_text_(std::exchange(other.reference_text_, ReferenceTextStore())) {}

ChangeTracker& ChangeTracker::operator=(ChangeTracker&& other) noexcept {
    if (this != &other) {
        pieces_ = std::move(other.pieces_);
        valid_count_ = std::exchange(other.valid_count_, 0);
        reference_length_ = std::exchange(other.reference_length_, 0);
        reference_text_ = std::exchange(other.reference_text_, ReferenceTextStore());
    }
    return *this;
}

// Starts with the whole reference as one span and none of its characters stored; they arrive later
// through erase and record_line_feed. An empty reference gets no piece, so that no empty span
// exists.
void ChangeTracker::reset(uint64_t reference_length) {
    pieces_.clear();
    valid_count_ = 0;
    reference_length_ = reference_length;
    reference_text_ = ReferenceTextStore();
    if (reference_length > 0)
        pieces_.push_back(reference_span(0, reference_length));
    dcheck_sound(*this);
}

// Returns the first piece whose end reaches the position, or pieces_.size() if none does. A
// position on a boundary therefore belongs to the piece on its left: with pieces of 5 and 3
// characters, position 5 gives index 0 and position 6 gives index 1. Though const, it fills in the
// cached offsets as it goes.
size_t ChangeTracker::find_piece(uint64_t position) const {
    // Binary search works only inside the part whose offsets are valid, so that part must already
    // reach the position.
    if (valid_count_ > 0 && pieces_[valid_count_ - 1].end() >= position) {
        size_t low = 0, high = valid_count_ - 1;  // the answer lies in [low, high]
        while (low < high) {
            size_t const mid = low + (high - low) / 2;
            if (pieces_[mid].end() < position)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }
    // Otherwise the valid part is extended piece by piece, stopping at the answer; later pieces
    // stay uncomputed until asked for.
    uint64_t sum = valid_count_ > 0 ? pieces_[valid_count_ - 1].end() : 0;
    for (size_t i = valid_count_; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        p.offset = sum;
        valid_count_ = i + 1;
        if (p.end() >= position)
            return i;
        sum = p.end();
    }
    return pieces_.size();
}

size_t ChangeTracker::invalidate_from(size_t index) {
    // Lowers the count but never raises it: an offset depends only on the sizes before it, so
    // pieces below index stay right.
    valid_count_ = std::min<uint64_t>(valid_count_, index);
    return index;
}

uint64_t ChangeTracker::current_length() const {
    if (pieces_.empty())
        return 0;
    // No piece is expected to end that far out, so the search runs through the whole list and
    // leaves the last offset valid.
    find_piece(UINT64_MAX);
    return pieces_.back().end();
}

void ChangeTracker::insert_piece(size_t index, Piece p) {
    // The new piece carries no offset of its own and shifts those after it.
    invalidate_from(index);
    pieces_.insert(index, std::move(p));
}

void ChangeTracker::remove_piece(size_t index) {
    invalidate_from(index);
    pieces_.erase(index);
}

// Line feeds next to an insertion are kept so that line queries can tell
// whether the inserted text starts or ends at a reference line break.
void ChangeTracker::record_line_feed(char32_t c, uint64_t reference_position) {
    if (c == line_feed)
        reference_text_.add(reference_position, &c, &c + 1);
}

void ChangeTracker::insert(uint64_t position, char32_t const* first, char32_t const* last, char32_t char_before,
                           char32_t char_after) {
    insert(position, first, last, known_neighbours(char_before, char_after));
}

void ChangeTracker::insert(uint64_t position, char32_t const* first, char32_t const* last,
                           edit_neighbours const& neighbours) {
    if (first >= last)
        return;
    size_t const i = find_piece(position);
    bool const have = i < pieces_.size();
    uint64_t const a = have ? position - pieces_[i].offset : 0;

    // In a reference piece g is the reference position just after the insertion point and h the
    // one just before. When g is 0, h wraps round, but a is then 0 and before_in_reference keeps
    // it from being used.
    uint64_t g = 0, h = 0;
    bool after_in_reference = false, before_in_reference = false;
    if (have) {
        Piece const& p = pieces_[i];
        if (!p.inserted()) {
            g = p.reference_start + a;
            h = g - 1;
            after_in_reference = a < p.length;
            before_in_reference = a != 0;
        } else {
            h = i > 0 ? pieces_[i - 1].reference_end() : 0;
            g = i + 1 < pieces_.size() ? pieces_[i + 1].reference_start : 0;
            after_in_reference = a == p.size();
            before_in_reference = a == 0;
        }
    }
    // The neighbours are asked for only when the character on that side is taken to be reference
    // text.
    auto record_before = [&] {
        if (before_in_reference)
            record_line_feed(neighbours.before(), h);
    };
    auto record_after = [&] {
        if (after_in_reference)
            record_line_feed(neighbours.after(), g);
    };

    size_t current = i;
    // a is nonzero only if piece i exists, so these tests may index it. Text that falls inside or
    // at the end of an inserted piece joins that piece, which keeps inserted pieces from becoming
    // neighbours.
    if (a != 0 && pieces_[i].inserted()) {
        pieces_[i].text.insert(static_cast<size_t>(a), first, static_cast<size_t>(last - first));
        record_after();
    } else if (a != 0 && a == pieces_[i].length && i + 1 < pieces_.size() && pieces_[i + 1].inserted()) {
        // The point lies between a span and an inserted piece, so the text goes to the front of
        // the latter; the character after it is not reference text and needs no record.
        pieces_[i + 1].text.insert(0, first, static_cast<size_t>(last - first));
        current = i + 1;
        record_before();
    } else if (a != 0) {
        // Read before the span is cut and before insert_piece can move the pieces. Inserting at 4
        // in a span 0-10 leaves 0-4, the new text and 4-10.
        uint64_t const old_length = pieces_[i].length;
        uint64_t const start = pieces_[i].reference_start;
        pieces_[i].length = a;
        insert_piece(i + 1, inserted_text(first, last));
        if (a < old_length)
            insert_piece(i + 2, reference_span(start + a, old_length - a));
        current = i + 1;
        record_before();
        record_after();
    } else {
        record_before();
        if (have && pieces_[i].inserted()) {
            pieces_[i].text.insert(0, first, static_cast<size_t>(last - first));
        } else {
            record_after();
            insert_piece(i, inserted_text(first, last));
        }
    }
    // Text added to an existing piece changes its size without passing through insert_piece, so
    // the offsets are dropped here.
    invalidate_from(current);
    normalize(current);
    dcheck_sound(*this);
}

void ChangeTracker::erase(uint64_t position, uint64_t count, char32_t const* erased_first,
                          char32_t const* erased_last) {
    if (count == 0)
        return;
    size_t p = find_piece(position);
    if (p == pieces_.size())
        return;
    uint64_t a = position - pieces_[p].offset;
    invalidate_from(p);
    uint64_t remaining = count;
    // The caller may pass fewer characters than count, or none; reference text not supplied is
    // then deleted without being stored.
    uint64_t const erased_count = erased_first < erased_last ? static_cast<uint64_t>(erased_last - erased_first) : 0;
    uint64_t cursor = 0;  // index into the erased characters

    while (remaining > 0 && p < pieces_.size()) {
        Piece& piece = pieces_[p];
        // find_piece gives the left piece at a boundary, where a equals its size and nothing in it
        // is to be erased; the loop moves on to the next piece with a at 0.
        if (a >= piece.size()) {
            a -= piece.size();
            ++p;
            continue;
        }
        if (piece.inserted()) {
            uint64_t const n = std::min(piece.size() - a, remaining);
            piece.text.erase(static_cast<size_t>(a), static_cast<size_t>(n));
            cursor += n;
            remaining -= n;
            // p ends up on the piece after the erased stretch in either case, since removing a
            // piece moves the next one into its place.
            if (!piece.text.empty())
                ++p;
            else
                remove_piece(p);
            a = 0;
            continue;
        }
        // Copied because the span is cut or removed before these values are last used.
        uint64_t const start = piece.reference_start;
        uint64_t const length = piece.length;
        uint64_t const available = cursor < erased_count ? erased_count - cursor : 0;
        uint64_t const k = std::min(length - a, available);
        // Stored so that normalize can recognise the same text if it is typed again.
        reference_text_.add(start + a, erased_first + cursor, erased_first + cursor + k);
        piece.length = a;
        if (a != 0)
            ++p;
        else
            remove_piece(p);
        uint64_t const rest = length - a;
        if (remaining >= rest) {
            cursor += rest;
            remaining -= rest;
            a = 0;
        } else {
            // The erasure ends inside this span, whose tail becomes a span of its own. Erasing 3
            // at 4 from 0-10 has rest 6 and adds 7-10 after 0-4; the jump from 4 to 7 is the
            // deletion.
            insert_piece(p, reference_span(start + a + remaining, rest - remaining));
            remaining = 0;
        }
    }
    merge_after_erase(p);
    dcheck_sound(*this);
}

void ChangeTracker::merge_after_erase(size_t p) {
    // The erased range leaves one junction, at p or just before it.
    for (int pass = 0; pass < 2; ++pass) {
        // Two spans join only when they touch in the reference, as when the inserted text between
        // them was erased. Across a gap they stay apart, because the gap is the record of the
        // deletion.
        if (p > 0 && p < pieces_.size() && !pieces_[p - 1].inserted() && !pieces_[p].inserted() &&
            pieces_[p - 1].reference_end() == pieces_[p].reference_start) {
            // Piece p - 1 keeps its offset, and remove_piece drops those from p on.
            pieces_[p - 1].length += pieces_[p].length;
            remove_piece(p);
        }
        if (p > 0 && p < pieces_.size() && pieces_[p - 1].inserted() && pieces_[p].inserted()) {
            pieces_[p - 1].text.append(pieces_[p].text);
            remove_piece(p);
        }
        if (pass == 0 && p > 0)
            --p;
    }
    // Erasing can bring inserted text next to a new deletion that it partly repeats. The first
    // inserted piece found, looking from p onwards and then backwards, is normalised; p may equal
    // the size here, hence the range check.
    ptrdiff_t const candidates[] = {0, 1, 2, -1, -2};
    for (ptrdiff_t d : candidates) {
        ptrdiff_t const c = static_cast<ptrdiff_t>(p) + d;
        if (c >= 0 && c < static_cast<ptrdiff_t>(pieces_.size()) && pieces_[static_cast<size_t>(c)].inserted()) {
            normalize(static_cast<size_t>(c));
            return;
        }
    }
}

void ChangeTracker::replace(uint64_t position, uint64_t count, char32_t const* erased_first,
                            char32_t const* erased_last, char32_t const* first, char32_t const* last,
                            char32_t char_before, char32_t char_after) {
    replace(position, count, erased_first, erased_last, first, last, known_neighbours(char_before, char_after));
}

void ChangeTracker::replace(uint64_t position, uint64_t count, char32_t const* erased_first,
                            char32_t const* erased_last, char32_t const* first, char32_t const* last,
                            edit_neighbours const& neighbours) {
    // Erasing first stores the old text, so inserting the same text again cancels out. Replacing
    // 4-6 of a span 0-10 by the same two characters leaves 0-4 and 6-10, the trims give both
    // characters back, and the spans join into 0-10.
    erase(position, count, erased_first, erased_last);
    insert(position, first, last, neighbours);
}

// Normalisation turns inserted text that repeats the deleted reference
// text around it back into reference spans.
void ChangeTracker::normalize(size_t c) {
    // Each step compares with stored reference text: with none stored, as
    // while only inserting, only an emptied piece can go.
    if (reference_text_.empty()) {
        drop_if_empty(c);
        return;
    }
    // The folds run before the trims, which are what turns the folded text back into spans.
    // Removing the span before C moves C down by one.
    if (absorb_before(c))
        --c;
    absorb_after(c);
    // The end goes first, so text that fits both sides joins the later span: with "aa" deleted at
    // 4-6 and one "a" typed there, the spans become 0-4 and 5-10.
    trim_end(c);
    // True means that a new span was put in front of C, whose index grows by one.
    if (trim_front(c))
        ++c;
    drop_if_empty(c);
}

// A span B just before C whose text is stored, with a deletion in front of
// it, is folded into C so that the trims can realign it.
bool ChangeTracker::absorb_before(size_t c) {
    // Neither B nor A may be inserted text; B needs no test because it is next to C.
    if (c < 2 || pieces_[c - 2].inserted())
        return false;
    Piece const& a = pieces_[c - 2];
    Piece const& b = pieces_[c - 1];
    u32substring const t1 = reference_text_.text(b.reference_start, b.length);
    // Without B's stored characters it cannot be rewritten as inserted text.
    if (t1.empty())
        return false;
    u32substring const t2 = reference_text_.text(a.reference_end(), b.reference_start - a.reference_end());
    // Take "xaay" with "aa" deleted and one "a" typed back, which leaves spans 0-1 and 2-4.
    // Another "a" typed at 2 splits the second into 2-3 and 3-4; k is 1, B is folded in and C
    // becomes "aa", and trim_end then restores all of 0-4.
    uint64_t const k = std::min<uint64_t>(t1.length(), t2.length());
    if (!pieces_[c].text.ends_with(t1.substr(k)))
        return false;
    pieces_[c].text.insert(0, t1.begin, t1.length());
    remove_piece(c - 1);
    return true;
}

// The counterpart for the span D after C, with a deletion between D and the next span E. D's text
// goes to the end of C, and C keeps its index because the removed piece lies after it.
bool ChangeTracker::absorb_after(size_t c) {
    if (c + 2 >= pieces_.size() || pieces_[c + 2].inserted())
        return false;
    Piece const& d = pieces_[c + 1];
    Piece const& e = pieces_[c + 2];
    u32substring const t1 = reference_text_.text(d.reference_start, d.length);
    if (t1.empty())
        return false;
    u32substring const t2 = reference_text_.text(d.reference_end(), e.reference_start - d.reference_end());
    uint64_t m = 0;
    while (m < t1.length() && m < t2.length() && t2[m] == t1[t1.length() - 1 - m])
        ++m;
    if (!pieces_[c].text.begins_with(t1.substr(0, t1.length() - m)))
        return false;
    pieces_[c].text.append(t1.begin, t1.length());
    remove_piece(c + 1);
    invalidate_from(c);
    return true;
}

void ChangeTracker::trim_end(size_t c) {
    bool const has_next = c + 1 < pieces_.size();
    // r is where the reference resumes after C, so the comparison runs backwards from r - 1.
    uint64_t const r = has_next ? pieces_[c + 1].reference_start : reference_length_;
    if (r == 0)
        return;
    ReferenceFragment const* f = reference_text_.find(r - 1);
    if (!f)
        return;
    gap_text& text = pieces_[c].text;
    uint64_t j = 0;
    // Reference position r - 1 - j must lie inside the fragment.
    while (j < text.size() && r - j > f->offset && r - 1 - j < f->end() &&
           text[text.size() - 1 - j] == f->text[static_cast<size_t>(r - 1 - j - f->offset)])
        ++j;
    // No more may be given back than was deleted between the two spans, or they would overlap: if
    // the previous one ends at 4 and r is 6, j is at most 2.
    if (c > 0)
        j = std::min(j, r - pieces_[c - 1].reference_end());
    if (j == 0)
        return;
    text.truncate(text.size() - static_cast<size_t>(j));
    if (has_next) {
        pieces_[c + 1].reference_start -= j;
        pieces_[c + 1].length += j;
    } else {
        // With no span after C, a new one is made for the end of the reference: length 10 and j 2
        // give 8-10.
        insert_piece(pieces_.size(), reference_span(reference_length_ - j, j));
    }
    invalidate_from(c);
}

bool ChangeTracker::trim_front(size_t c) {
    uint64_t const p0 = c > 0 ? pieces_[c - 1].reference_end() : 0;
    ReferenceFragment const* f = reference_text_.find(p0);
    if (!f)
        return false;
    gap_text& text = pieces_[c].text;
    uint64_t j = 0;
    while (j < text.size() && p0 + j < f->end() && text[j] == f->text[static_cast<size_t>(p0 + j - f->offset)])
        ++j;
    // trim_end may already have moved the next span's start back, so this limit also keeps the
    // same reference text from being given back twice.
    if (c + 1 < pieces_.size())
        j = std::min(j, pieces_[c + 1].reference_start - p0);
    if (j == 0)
        return false;
    text.erase(0, static_cast<size_t>(j));
    // The previous span grows in place and C keeps its index; only at the very front is a new span
    // needed.
    if (c > 0) {
        pieces_[c - 1].length += j;
        invalidate_from(c - 1);
        return false;
    }
    insert_piece(0, reference_span(0, j));
    return true;
}

void ChangeTracker::drop_if_empty(size_t c) {
    if (!pieces_[c].text.empty())
        return;
    remove_piece(c);
    // Both neighbours are spans, as inserted pieces never touch. They join only if no reference
    // text is missing between them; otherwise they stay apart to mark the deletion.
    if (c > 0 && c < pieces_.size() && pieces_[c - 1].reference_end() == pieces_[c].reference_start) {
        pieces_[c - 1].length += pieces_[c].length;
        remove_piece(c);
        invalidate_from(c - 1);
    }
}

std::ostream& operator<<(std::ostream& out, ChangeTracker::Piece const& piece) {
    if (piece.inserted()) {
        out << "ins:";
        std::u32string const text = piece.text.str();
        write_quoted_text(out, u32substring(text));
    } else {
        out << "orig:" << piece.reference_start << "-" << piece.reference_end();
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, ChangeTracker const& tracker) {
    // Stored texts are shown only for short gaps and spans.
    constexpr uint64_t shown_limit = 64;
    ReferenceTextStore const& store = tracker.reference_text();
    // Starting at 0 makes text deleted before the first span show up as a gap too.
    uint64_t previous_end = 0;
    bool first = true;
    for (ChangeTracker::Piece const& piece : tracker.pieces()) {
        if (!first)
            out << ", ";
        first = false;
        if (!piece.inserted()) {
            uint64_t const gap = piece.reference_start - previous_end;
            if (gap > 0 && gap < shown_limit) {
                // Empty when the text is not stored, in which case the deletion is left out of the
                // output.
                u32substring const erased = store.text(previous_end, gap);
                if (!erased.empty()) {
                    out << " [erased:";
                    write_quoted_text(out, erased);
                    out << "] ";
                }
            }
            previous_end = piece.reference_end();
        }
        out << piece;
        if (!piece.inserted() && piece.length < shown_limit) {
            u32substring const text = store.text(piece.reference_start, piece.length);
            if (!text.empty()) {
                out << ":";
                write_quoted_text(out, text);
            }
        }
    }
    return out;
}
