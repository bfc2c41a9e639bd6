#pragma once
// relex_point_set: the ascending positions where text may need lexing again.
// Every edit moves the points after it, and points pile up far from the
// place being edited, so they are kept in short sorted chunks, each with an
// offset added to all of its points: moving the points after a place
// touches one chunk's points and the later chunks' offsets only.
//
// The later chunks' offsets are moved lazily: the shifts from one chunk on
// add up and wait, and a shift from another chunk moves only the chunks
// between the two. A line lexed again (its points dropped, the later ones
// moved on by its new length) shifts twice from the same chunk, and so do a
// keystroke and its undo; once the waiting shift has come back to nothing,
// the next edit elsewhere moves no chunk at all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class relex_point_set {
public:
    // A chunk splits in two when it would grow past this many points.
    static constexpr std::size_t chunk_limit = 64;

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    // The lowest point; the set must not be empty.
    int64_t front() const { return offset_of(0) + chunks.front().points.front(); }
    void pop_front();
    // Adds the point unless it is there already.
    void insert(int64_t position);
    // For text [from, to) replaced by n characters: removes the points in
    // (from, to] and moves the later ones on by n - (to - from).
    void replace(int64_t from, int64_t to, int64_t n);
    // Points above `position` move on by n >= 0.
    void shift_after(int64_t position, int64_t n) { replace(position, position, n); }
    // Removes the points in (from, to] and moves the later ones back by
    // to - from.
    void drop(int64_t from, int64_t to) { replace(from, to, 0); }
    void clear();
    // All points, ascending.
    std::vector<int64_t> values() const;

private:
    struct chunk {
        int64_t offset = 0;
        // A copy of points.back(), so that finding a chunk reads the chunk
        // array alone and not every chunk's points.
        int64_t last_entry = 0;
        std::vector<int64_t> points;  // ascending; each point is offset + entry
        void note_last() { last_entry = points.back(); }
    };
    // A chunk's offset with the waiting shift.
    int64_t offset_of(std::size_t k) const { return chunks[k].offset + (k >= shift_from ? waiting_shift : 0); }
    int64_t last_of(std::size_t k) const { return offset_of(k) + chunks[k].last_entry; }
    // The first chunk whose last point is above `position`; chunks.size()
    // when none is.
    std::size_t chunk_above(int64_t position) const;
    // Moves every chunk from k on by n.
    void shift_chunks(std::size_t k, int64_t n);
    void insert_chunk(std::size_t k, chunk c);
    void erase_chunk(std::size_t k);

    std::vector<chunk> chunks;
    std::size_t count = 0;
    // The chunks from shift_from on are waiting_shift further on than their
    // offsets say.
    std::size_t shift_from = 0;
    int64_t waiting_shift = 0;
    // The points of the last chunk erased, emptied: the next new chunk takes
    // them, so that a line's point dropped and added again allocates nothing.
    std::vector<int64_t> spare;
    // The chunk chunk_above found last, to try first next time.
    mutable std::size_t last_found = 0;

    friend std::string check_relex_point_set(relex_point_set const& set);
};

// Chunks not empty and within the limit, each chunk's copy of its last
// entry, points strictly ascending across chunks, the count, and the waiting
// shift's first chunk; empty when all hold.
std::string check_relex_point_set(relex_point_set const& set);
