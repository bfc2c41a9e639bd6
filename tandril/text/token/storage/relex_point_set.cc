#include "tandril/text/token/storage/relex_point_set.h"

#include <algorithm>

namespace {

// The first of n indices where `above` holds, n when none, for an `above`
// that holds from some index on. The searches land anywhere, so that a
// branch on each comparison would mispredict half the time: there is none.
template <class Above>
std::size_t first_above(std::size_t n, Above above) {
    if (n == 0) return 0;
    std::size_t base = 0;
    while (n > 1) {
        std::size_t const half = n / 2;
        base = above(base + half - 1) ? base : base + half;
        n -= half;
    }
    return base + (above(base) ? 0 : 1);
}

// The first entry above `value`.
std::vector<int64_t>::iterator first_entry_above(std::vector<int64_t>& entries, int64_t value) {
    std::size_t const i = first_above(entries.size(), [&](std::size_t j) { return entries[j] > value; });
    return entries.begin() + static_cast<std::ptrdiff_t>(i);
}

}  // namespace

std::size_t relex_point_set::chunk_above(int64_t position) const {
    // An edit moves, drops and adds points at one place: the chunk found
    // last is tried first.
    std::size_t const k = last_found;
    if (k < chunks.size() && last_of(k) > position && (k == 0 || last_of(k - 1) <= position)) return k;
    last_found = first_above(chunks.size(), [&](std::size_t i) { return last_of(i) > position; });
    return last_found;
}

void relex_point_set::shift_chunks(std::size_t k, int64_t n) {
    if (n == 0) return;
    // A shift past the last chunk waits too, so that its undo cancels it.
    k = std::min(k, chunks.size());
    // The waiting shift moves to k: the chunks between take it, or give it
    // back.
    if (waiting_shift != 0 && k > shift_from) {
        for (std::size_t i = shift_from; i < k; ++i) chunks[i].offset += waiting_shift;
    } else if (waiting_shift != 0) {
        for (std::size_t i = k; i < shift_from; ++i) chunks[i].offset -= waiting_shift;
    }
    shift_from = k;
    waiting_shift += n;
}

void relex_point_set::insert_chunk(std::size_t k, chunk c) {
    // The new chunk's offset is the one it would have before the waiting
    // shift's first chunk.
    if (k <= shift_from && waiting_shift != 0) ++shift_from;
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(k), std::move(c));
}

void relex_point_set::erase_chunk(std::size_t k) {
    if (k < shift_from) --shift_from;
    spare = std::move(chunks[k].points);
    spare.clear();
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(k));
    if (chunks.empty()) shift_from = 0, waiting_shift = 0;
}

void relex_point_set::pop_front() {
    std::vector<int64_t>& first = chunks.front().points;
    first.erase(first.begin());
    if (first.empty()) erase_chunk(0);
    --count;
}

void relex_point_set::insert(int64_t position) {
    if (chunks.empty()) {
        spare.push_back(position);
        chunks.push_back({0, position, std::move(spare)});
        count = 1;
        shift_from = 0;
        waiting_shift = 0;
        return;
    }
    // Past the last point it joins the last chunk.
    std::size_t const k = std::min(chunk_above(position - 1), chunks.size() - 1);
    chunk& c = chunks[k];
    int64_t const entry = position - offset_of(k);
    auto at = first_entry_above(c.points, entry - 1);
    if (at != c.points.end() && *at == entry) return;
    c.points.insert(at, entry);
    c.note_last();
    ++count;
    if (c.points.size() <= chunk_limit) return;
    chunk upper{c.offset, c.last_entry, std::vector<int64_t>(c.points.begin() + chunk_limit / 2, c.points.end())};
    c.points.resize(chunk_limit / 2);
    c.note_last();
    insert_chunk(k + 1, std::move(upper));
}

void relex_point_set::replace(int64_t from, int64_t to, int64_t n) {
    int64_t const moved = n - (to - from);
    std::size_t k = chunk_above(from);
    // Chunks wholly inside (from, to] go; the ones at either end lose their
    // points there.
    while (k < chunks.size()) {
        chunk& c = chunks[k];
        int64_t const offset = offset_of(k);
        auto first = first_entry_above(c.points, from - offset);
        // Mostly a line's points, none or one: walked rather than searched.
        auto last = first;
        while (last != c.points.end() && *last <= to - offset) ++last;
        for (auto p = last; p != c.points.end(); ++p) *p += moved;
        count -= static_cast<std::size_t>(last - first);
        bool const reaches_past = last != c.points.end();
        c.points.erase(first, last);
        if (c.points.empty()) {
            erase_chunk(k);
        } else {
            c.note_last();
            ++k;
        }
        if (reaches_past) break;
    }
    shift_chunks(k, moved);
}

void relex_point_set::clear() {
    chunks.clear();
    count = 0;
    shift_from = 0;
    waiting_shift = 0;
}

std::vector<int64_t> relex_point_set::values() const {
    std::vector<int64_t> out;
    out.reserve(count);
    for (std::size_t k = 0; k < chunks.size(); ++k)
        for (int64_t entry : chunks[k].points) out.push_back(offset_of(k) + entry);
    return out;
}

std::string check_relex_point_set(relex_point_set const& set) {
    std::size_t seen = 0;
    bool have_previous = false;
    int64_t previous = 0;
    if (set.shift_from > set.chunks.size())
        return "re-lex point shift waits from chunk " + std::to_string(set.shift_from) + " of " +
               std::to_string(set.chunks.size());
    for (std::size_t k = 0; k < set.chunks.size(); ++k) {
        relex_point_set::chunk const& c = set.chunks[k];
        if (c.points.empty()) return "re-lex point chunk " + std::to_string(k) + " is empty";
        if (c.points.size() > relex_point_set::chunk_limit)
            return "re-lex point chunk " + std::to_string(k) + " holds " + std::to_string(c.points.size()) +
                   " points";
        if (c.last_entry != c.points.back())
            return "re-lex point chunk " + std::to_string(k) + " notes " + std::to_string(c.last_entry) +
                   " as its last entry, not " + std::to_string(c.points.back());
        for (int64_t entry : c.points) {
            int64_t const point = set.offset_of(k) + entry;
            if (have_previous && point <= previous)
                return "re-lex point " + std::to_string(point) + " follows " + std::to_string(previous);
            previous = point;
            have_previous = true;
        }
        seen += c.points.size();
    }
    if (seen != set.count)
        return "re-lex point count " + std::to_string(set.count) + ", chunks hold " + std::to_string(seen);
    return {};
}
