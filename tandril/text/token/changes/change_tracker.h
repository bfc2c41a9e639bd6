#pragma once
// ChangeTracker: a buffer's current text described as pieces measured
// against a reference text: spans of the reference that are still present
// and runs of text inserted since. The tracker never holds the whole
// reference; it keeps its length, the surviving spans, and a store of the
// reference fragments it has seen (erased text, and line feeds next to
// insertions), which is enough to mark changed lines and to put deleted
// text back.
//
// Piece offsets in the current text are a cache: an edit invalidates them
// from the first piece that may have moved, and a lookup validates them
// only as far as it needs, so edits and queries near one place stay cheap
// however long the text is.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tandril/text/token/changes/gap_text.h"
#include "tandril/text/token/changes/gap_vector.h"
#include "tandril/text/token/changes/line_change.h"
#include "tandril/text/token/changes/reference_text_store.h"
#include "tandril/text/token/selection/selection_region.h"

class SelectionSet;

// Replacing `region` of the current text by `text` restores the reference
// there.
struct RevertEdit {
    SelectionRegion region;
    std::u32string text;
};

// The text's characters just before and at an insertion's position, as
// they were before it (0 outside the text). The tracker reads them only
// when it keeps one, which spares most edits the reads.
class edit_neighbours {
public:
    virtual char32_t before() const = 0;
    virtual char32_t after() const = 0;

protected:
    ~edit_neighbours() = default;
};

class ChangeTracker {
public:
    enum PieceKind : uint32_t { reference_piece = 0, inserted_piece = 1 };

    struct Piece {
        uint32_t kind = reference_piece;
        uint64_t offset = 0;           // start in the current text, when valid
        uint64_t reference_start = 0;  // reference pieces only
        uint64_t length = 0;           // reference pieces only
        gap_text text;                 // inserted pieces only

        bool inserted() const { return kind == inserted_piece; }
        uint64_t size() const { return inserted() ? text.size() : length; }
        uint64_t end() const { return offset + size(); }
        uint64_t reference_end() const { return reference_start + length; }
    };

    ChangeTracker() = default;
    // The source is left as the empty tracker.
    ChangeTracker(ChangeTracker&& other) noexcept;
    ChangeTracker& operator=(ChangeTracker&& other) noexcept;
    ChangeTracker(ChangeTracker const&) = delete;
    ChangeTracker& operator=(ChangeTracker const&) = delete;

    // Forgets every change: the text is the whole reference of n characters.
    void reset(uint64_t reference_length);

    // The characters [first, last) were inserted at `position`;
    // char_before and char_after are the text's characters just before and
    // at `position` before the insertion (0 outside the text).
    void insert(uint64_t position, char32_t const* first, char32_t const* last, char32_t char_before,
                char32_t char_after);
    void insert(uint64_t position, char32_t const* first, char32_t const* last, edit_neighbours const& neighbours);
    // `count` characters at `position`, [erased_first, erased_last), were
    // erased.
    void erase(uint64_t position, uint64_t count, char32_t const* erased_first, char32_t const* erased_last);
    // erase() then insert(); char_before and char_after are the characters
    // before and after the replaced region.
    void replace(uint64_t position, uint64_t count, char32_t const* erased_first, char32_t const* erased_last,
                 char32_t const* first, char32_t const* last, char32_t char_before, char32_t char_after);
    void replace(uint64_t position, uint64_t count, char32_t const* erased_first, char32_t const* erased_last,
                 char32_t const* first, char32_t const* last, edit_neighbours const& neighbours);

    // Index of the first piece whose end is >= position (a boundary belongs
    // to the earlier piece); the piece count when none.
    size_t find_piece(uint64_t position) const;
    size_t invalidate_from(size_t index);
    uint64_t current_length() const;

    // The nearest inserted piece from `position` in the given direction;
    // {0, 0} when there is none.
    SelectionRegion find_modification(int64_t position, bool forward) const;
    // The kind of one line; `line` excludes its line break.
    LineChange line_change_kind(SelectionRegion const& line) const;
    // The kinds of consecutive lines, smoothed across neighbours.
    std::vector<LineChange> line_change_kinds(SelectionSet const& lines) const;
    // Replacements, in position order, that give the regions their
    // reference text back; apply them from the last to the first.
    std::vector<RevertEdit> revert_edits(SelectionSet const& regions) const;

    gap_vector<Piece> const& pieces() const { return pieces_; }
    uint64_t valid_count() const { return valid_count_; }
    uint64_t reference_length() const { return reference_length_; }
    ReferenceTextStore const& reference_text() const { return reference_text_; }

private:
    // Both keep offsets of the pieces before `index` valid.
    void insert_piece(size_t index, Piece p);
    void remove_piece(size_t index);
    void record_line_feed(char32_t c, uint64_t reference_position);
    // Joins the pieces that meet where erased text was, then normalises.
    void merge_after_erase(size_t p);
    // The steps of normalising around the inserted piece c; absorb_before
    // moves it one place back and trim_front one place on when they return
    // true.
    void normalize(size_t c);
    bool absorb_before(size_t c);
    bool absorb_after(size_t c);
    void trim_end(size_t c);
    bool trim_front(size_t c);
    void drop_if_empty(size_t c);

    LineChange walk_line(size_t p, uint64_t s, uint64_t m) const;

    // Edits come in runs at one place, so the pieces keep their free space
    // there. Offsets are validated by const lookups, so they are mutable.
    mutable gap_vector<Piece> pieces_;
    mutable uint64_t valid_count_ = 0;
    uint64_t reference_length_ = 0;
    ReferenceTextStore reference_text_;
};

std::ostream& operator<<(std::ostream& out, ChangeTracker::Piece const& piece);
std::ostream& operator<<(std::ostream& out, ChangeTracker const& tracker);
