#include "tandril/text/token/storage/bracket_search.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr int bracket_kinds = 4;
constexpr char32_t opening_of[bracket_kinds] = {U'(', U'[', U'{', U'<'};
constexpr char32_t closing_of[bracket_kinds] = {U')', U']', U'}', U'>'};

// The characters of a storage with their scopes, one at a time, phantom
// runs skipped.
class char_cursor {
public:
    // At the character at `position` (forward) or before it (backward).
    char_cursor(TokenStorage const& storage, int64_t position, bool forward) : position(position) {
        if (!forward && position <= 0) return;
        RunPosition at = storage.locate(forward ? position : position - 1);
        block = at.block;
        index = at.run;
        offset = at.offset;
        if (block && index >= block->run_count) block = nullptr;
        if (forward) {
            settle_forward();
        } else {
            settle_backward();
        }
    }

    bool done() const { return block == nullptr; }
    char32_t character() const { return block->runs[index]->characters()[offset]; }
    ScopeName const* scope() const { return block->runs[index]->scope; }

    void next() {
        ++offset;
        ++position;
        settle_forward();
    }
    void previous() {
        --offset;
        --position;
        settle_backward();
    }

    // The position of the character under the cursor (forward) or just after
    // it (backward).
    int64_t position;

private:
    void settle_forward() {
        while (block && offset >= block->runs[index]->length) {
            step_forward(&block, &index);
            offset = 0;
        }
    }
    void settle_backward() {
        while (block && offset < 0) {
            step_back(&block, &index);
            if (block) offset = static_cast<int32_t>(block->runs[index]->length) - 1;
        }
    }

    TokenBlock const* block = nullptr;
    uint32_t index = 0;
    int32_t offset = 0;
};

// The enabled kind whose opening (or closing) bracket the character is; -1
// when none.
int opening_kind(char32_t c, uint32_t mask) {
    for (int k = 0; k < bracket_kinds; ++k)
        if (c == opening_of[k] && (mask & (1u << k))) return k;
    return -1;
}
int closing_kind(char32_t c, uint32_t mask) {
    for (int k = 0; k < bracket_kinds; ++k)
        if (c == closing_of[k] && (mask & (1u << k))) return k;
    return -1;
}

bool counts_at(char_cursor const& at, cached_selector& counts) { return counts.match(at.scope()); }

}  // namespace

SelectionRegion find_enclosing_brackets(TokenStorage* storage, int64_t point, uint32_t mask, int64_t distance,
                                        cached_selector& counts) {
    int64_t const size = storage->size();
    point = std::clamp<int64_t>(point, 0, size);
    distance = std::max<int64_t>(distance, 0);
    int64_t const back_limit = point - std::min(distance, point);
    int64_t const forward_limit = point + std::min(distance, size - point);
    // The character at the point is read even when the distance is 0.
    storage->lex_up_to(std::min(std::max(forward_limit, point + 1), size));

    int64_t start = point;
    if (char_cursor at(*storage, point, true); !at.done() && opening_kind(at.character(), mask) >= 0 &&
                                                 counts_at(at, counts)) {
        start = point + 1;
    } else if (char_cursor before(*storage, point, false); !before.done() &&
                                                           closing_kind(before.character(), mask) >= 0 &&
                                                           counts_at(before, counts)) {
        start = point - 1;
    }

    int forward[bracket_kinds] = {1, 1, 1, 1};
    int64_t close = -1;
    int close_kind = -1;
    for (char_cursor at(*storage, start, true); !at.done() && at.position < forward_limit; at.next()) {
        char32_t const c = at.character();
        int const closing = closing_kind(c, mask);
        int const opening = closing < 0 ? opening_kind(c, mask) : -1;
        if ((closing < 0 && opening < 0) || !counts_at(at, counts)) continue;
        if (opening >= 0) {
            ++forward[opening];
        } else if (--forward[closing] == 0) {
            close = at.position;
            close_kind = closing;
            break;
        }
    }

    int backward[bracket_kinds] = {1, 1, 1, 1};
    int64_t open = -1;
    int open_kind = -1;
    for (char_cursor at(*storage, start, false); !at.done() && at.position > back_limit; at.previous()) {
        char32_t const c = at.character();
        int const opening = opening_kind(c, mask);
        int const closing = opening < 0 ? closing_kind(c, mask) : -1;
        if ((closing < 0 && opening < 0) || !counts_at(at, counts)) continue;
        if (closing >= 0) {
            ++backward[closing];
        } else if (--backward[opening] == 0) {
            open = at.position - 1;
            open_kind = opening;
            break;
        }
    }

    if (close_kind < 0 || close_kind != open_kind) return {0, 0};
    return {open, close + 1};
}

int32_t bracket_balance(TokenStorage* storage, SelectionRegion const& region, uint32_t mask,
                        cached_selector& counts, int64_t* out) {
    int64_t const size = storage->size();
    int64_t const begin = std::clamp<int64_t>(region.begin(), 0, size);
    int64_t const end = std::clamp<int64_t>(region.end(), 0, size);
    storage->lex_up_to(end);

    int32_t depth = 0;
    int32_t lowest = 0;
    int64_t lowest_closing = -1;
    std::vector<int64_t> openings;
    for (char_cursor at(*storage, begin, true); !at.done() && at.position < end; at.next()) {
        char32_t const c = at.character();
        bool const opening = opening_kind(c, mask) >= 0;
        bool const closing = !opening && closing_kind(c, mask) >= 0;
        if ((!opening && !closing) || !counts_at(at, counts)) continue;
        if (opening) {
            openings.push_back(at.position);
            ++depth;
            continue;
        }
        if (!openings.empty()) openings.pop_back();
        if (--depth < lowest) {
            lowest = depth;
            lowest_closing = at.position;
        }
    }
    if (depth > 0) *out = openings.back();
    if (depth < 0) *out = lowest_closing;
    return depth;
}
