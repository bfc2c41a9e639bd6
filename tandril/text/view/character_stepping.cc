/*
 * Both steps clamp the point, move one position, widen that move by testing neighbouring
 * characters, and only then let fold_around push the result out of a fold. They read the view
 * without changing it and keep nothing between calls.
 */
#include "tandril/text/view/character_stepping.h"

#include <algorithm>

#include "core/unicode/grapheme_cluster.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/fold_data.h"

namespace {

char32_t char_or_nul(TextBuffer const& buffer, int64_t position) {
    // Lets the pair tests look one position past the text's end, where char_at has no character to
    // give.
    return position >= 0 && position < buffer.size() ? buffer.char_at(position) : 0;
}

// The folded region holding `point` strictly inside, or null.
SelectionRegion const* fold_around(TextBufferView const& view, int64_t point) {
    std::vector<SelectionRegion> const& folded = view.folds().folded.regions();
    // The search needs the folds sorted by start and disjoint: only the last one starting at or
    // before the point can hold it.
    auto after = std::upper_bound(folded.begin(), folded.end(), point,
                                  [](int64_t p, SelectionRegion const& r) { return p < r.begin(); });
    if (after == folded.begin()) return nullptr;
    SelectionRegion const& candidate = *std::prev(after);
    return candidate.begin() < point && point < candidate.end() ? &candidate : nullptr;
}

}  // namespace

int64_t step_forward(TextBufferView const& view, int64_t point) {
    TextBuffer const& buffer = *view.buffer;
    int64_t const size = buffer.size();
    int64_t q = std::clamp<int64_t>(point, 0, size);
    if (q == size) return size;
    if (are_regional_pair(char_or_nul(buffer, q), char_or_nul(buffer, q + 1))) ++q;
    ++q;
    while (q < size) {
        char32_t const c = buffer.char_at(q);
        if (is_combining(c)) {
            ++q;
        } else if (is_zwj(c)) {
            // Takes the joiner and the character after it: with a joiner at 1 between two letters,
            // a step from 0 goes to 1, then 3.
            q += 2;
        } else {
            break;
        }
    }
    // A joiner that ends the text has carried q one past the size.
    q = std::min(q, size);
    if (SelectionRegion const* fold = fold_around(view, q)) q = fold->end();
    return std::min(q, size);
}

int64_t step_backward(TextBufferView const& view, int64_t point) {
    TextBuffer const& buffer = *view.buffer;
    int64_t q = std::clamp<int64_t>(point, 0, buffer.size());
    if (q == 0) return 0;
    --q;
    if (q > 0 && are_regional_pair(char_or_nul(buffer, q - 1), buffer.char_at(q))) --q;
    while (q > 0) {
        if (is_combining(buffer.char_at(q))) {
            --q;
        } else if (is_zwj(buffer.char_at(q - 1))) {
            // Lands on the character before the joiner, which the loop tests again, so longer
            // chains unwind too.
            q = std::max<int64_t>(q - 2, 0);
        } else {
            break;
        }
    }
    if (SelectionRegion const* fold = fold_around(view, q)) q = fold->begin();
    return std::max<int64_t>(q, 0);
}
