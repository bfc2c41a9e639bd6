#include "tandril/text/token/storage/relex_point_set.h"

#include <algorithm>

std::size_t relex_point_set::chunk_above(int64_t position) const {
    auto found = std::partition_point(chunks.begin(), chunks.end(),
                                      [position](chunk const& c) { return c.last() <= position; });
    return static_cast<std::size_t>(found - chunks.begin());
}

void relex_point_set::pop_front() {
    std::vector<int64_t>& first = chunks.front().points;
    first.erase(first.begin());
    if (first.empty()) chunks.erase(chunks.begin());
    --count;
}

void relex_point_set::insert(int64_t position) {
    if (chunks.empty()) {
        chunks.push_back({0, position, {position}});
        count = 1;
        return;
    }
    // Past the last point it joins the last chunk.
    std::size_t const k = std::min(chunk_above(position - 1), chunks.size() - 1);
    chunk& c = chunks[k];
    int64_t const entry = position - c.offset;
    auto at = std::lower_bound(c.points.begin(), c.points.end(), entry);
    if (at != c.points.end() && *at == entry) return;
    c.points.insert(at, entry);
    c.note_last();
    ++count;
    if (c.points.size() <= chunk_limit) return;
    chunk upper{c.offset, c.last_entry, std::vector<int64_t>(c.points.begin() + chunk_limit / 2, c.points.end())};
    c.points.resize(chunk_limit / 2);
    c.note_last();
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(upper));
}

void relex_point_set::shift_after(int64_t position, int64_t n) {
    std::size_t const k = chunk_above(position);
    if (k == chunks.size()) return;
    chunk& c = chunks[k];
    for (auto p = std::upper_bound(c.points.begin(), c.points.end(), position - c.offset); p != c.points.end(); ++p)
        *p += n;
    c.note_last();
    for (std::size_t i = k + 1; i < chunks.size(); ++i) chunks[i].offset += n;
}

void relex_point_set::drop(int64_t from, int64_t to) {
    std::size_t k = chunk_above(from);
    // Chunks wholly inside (from, to] go; the ones at either end lose their
    // points there.
    while (k < chunks.size()) {
        chunk& c = chunks[k];
        auto first = std::upper_bound(c.points.begin(), c.points.end(), from - c.offset);
        auto last = std::upper_bound(first, c.points.end(), to - c.offset);
        for (auto p = last; p != c.points.end(); ++p) *p -= to - from;
        count -= static_cast<std::size_t>(last - first);
        bool const reaches_past = last != c.points.end();
        c.points.erase(first, last);
        if (c.points.empty()) {
            chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            c.note_last();
            ++k;
        }
        if (reaches_past) break;
    }
    for (std::size_t i = k; i < chunks.size(); ++i) chunks[i].offset -= to - from;
}

void relex_point_set::clear() {
    chunks.clear();
    count = 0;
}

std::vector<int64_t> relex_point_set::values() const {
    std::vector<int64_t> out;
    out.reserve(count);
    for (chunk const& c : chunks)
        for (int64_t entry : c.points) out.push_back(c.offset + entry);
    return out;
}

std::string check_relex_point_set(relex_point_set const& set) {
    std::size_t seen = 0;
    bool have_previous = false;
    int64_t previous = 0;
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
            int64_t const point = c.offset + entry;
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
