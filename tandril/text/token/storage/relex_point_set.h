#pragma once
// relex_point_set: the ascending positions where text may need lexing again.
// Every edit moves the points after it, and points pile up far from the
// place being edited, so they are kept in short sorted chunks, each with an
// offset added to all of its points: moving the points after a place
// touches one chunk's points and the later chunks' offsets only.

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
    int64_t front() const { return chunks.front().offset + chunks.front().points.front(); }
    void pop_front();
    // Adds the point unless it is there already.
    void insert(int64_t position);
    // Points above `position` move on by n >= 0.
    void shift_after(int64_t position, int64_t n);
    // Removes the points in (from, to] and moves the later ones back by
    // to - from.
    void drop(int64_t from, int64_t to);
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
        int64_t last() const { return offset + last_entry; }
        void note_last() { last_entry = points.back(); }
    };
    // The first chunk whose last point is above `position`; chunks.size()
    // when none is.
    std::size_t chunk_above(int64_t position) const;

    std::vector<chunk> chunks;
    std::size_t count = 0;

    friend std::string check_relex_point_set(relex_point_set const& set);
};

// Chunks not empty and within the limit, each chunk's copy of its last
// entry, points strictly ascending across chunks, and the count; empty when
// all hold.
std::string check_relex_point_set(relex_point_set const& set);
