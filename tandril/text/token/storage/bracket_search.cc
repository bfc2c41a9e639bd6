#include "tandril/text/token/storage/bracket_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tandril/text/token/storage/run_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr int bracket_kinds = 4;

// The enabled brackets among the ASCII characters: 0 for none, else
// 1 + 2 * kind, plus 1 for a closing bracket (kinds as in bracket_mask_bits).
class bracket_table {
public:
    explicit bracket_table(uint32_t mask) : codes{} {
        char const opening[] = "([{<", closing[] = ")]}>";
        for (int kind = 0; kind < bracket_kinds; ++kind) {
            if (!(mask & (1u << kind))) continue;
            codes[static_cast<unsigned char>(opening[kind])] = static_cast<uint8_t>(1 + 2 * kind);
            codes[static_cast<unsigned char>(closing[kind])] = static_cast<uint8_t>(2 + 2 * kind);
        }
    }
    uint8_t code(char32_t c) const { return c < codes.size() ? codes[c] : 0; }
    static int kind(uint8_t code) { return (code - 1) >> 1; }
    static bool closing(uint8_t code) { return ((code - 1) & 1) != 0; }

private:
    std::array<uint8_t, 128> codes;
};

// The selector's answer for the scope of the last run asked about; runs are
// short and neighbours mostly share their scope.
class scope_counts {
public:
    explicit scope_counts(cached_selector& counts) : counts(counts) {}
    bool count(ScopeName const* scope) {
        if (!asked || scope != last) {
            last = scope;
            asked = true;
            answer = counts.match(scope);
        }
        return answer;
    }

private:
    cached_selector& counts;
    ScopeName const* last = nullptr;
    bool asked = false;
    bool answer = false;
};

// The walks below go run by run, phantom runs having no characters, and
// ask the selector only about runs that hold an enabled bracket.

// Calls found(kind, closing, position) for every counting bracket in
// [begin, end), in order, until it returns true.
template <class Found>
void brackets_forward(TokenStorage const& storage, int64_t begin, int64_t end, uint32_t mask,
                      cached_selector& counts, Found found) {
    if (begin >= end) return;
    RunPosition const at = storage.locate(begin);
    TokenBlock const* block = at.block;
    uint32_t index = at.run;
    if (!block || index >= block->run_count) return;
    bracket_table const table(mask);
    scope_counts counting(counts);
    int64_t offset = at.offset;
    int64_t position = begin;
    while (block && position < end) {
        TokenRun const* run = block->runs[index];
        int64_t const n = std::min<int64_t>(run->length - offset, end - position);
        char32_t const* characters = run->characters() + offset;
        for (int64_t i = 0; i < n; ++i) {
            uint8_t const code = table.code(characters[i]);
            if (!code) continue;
            if (counting.count(run->scope) &&
                found(bracket_table::kind(code), bracket_table::closing(code), position + i))
                return;
        }
        position += std::max<int64_t>(n, 0);
        step_forward(&block, &index);
        offset = 0;
    }
}

// The same for [begin, end) from its last character down.
template <class Found>
void brackets_backward(TokenStorage const& storage, int64_t begin, int64_t end, uint32_t mask,
                       cached_selector& counts, Found found) {
    begin = std::max<int64_t>(begin, 0);
    if (begin >= end) return;
    RunPosition const at = storage.locate(end - 1);
    TokenBlock const* block = at.block;
    uint32_t index = at.run;
    if (!block || index >= block->run_count) return;
    bracket_table const table(mask);
    scope_counts counting(counts);
    int64_t offset = at.offset;  // of the character at `position` in its run
    int64_t position = end - 1;
    while (block && position >= begin) {
        TokenRun const* run = block->runs[index];
        int64_t const n = std::min({offset + 1, static_cast<int64_t>(run->length), position - begin + 1});
        char32_t const* characters = run->characters();
        for (int64_t i = 0; i < n; ++i) {
            uint8_t const code = table.code(characters[offset - i]);
            if (!code) continue;
            if (counting.count(run->scope) &&
                found(bracket_table::kind(code), bracket_table::closing(code), position - i))
                return;
        }
        position -= std::max<int64_t>(n, 0);
        step_back(&block, &index);
        if (block) offset = static_cast<int64_t>(block->runs[index]->length) - 1;
    }
}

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
    bool opening_at_point = false, closing_before_point = false;
    brackets_forward(*storage, point, point + 1, mask, counts, [&](int, bool closing, int64_t) {
        opening_at_point = !closing;
        return true;
    });
    if (opening_at_point) {
        start = point + 1;
    } else {
        brackets_backward(*storage, point - 1, point, mask, counts, [&](int, bool closing, int64_t) {
            closing_before_point = closing;
            return true;
        });
        if (closing_before_point) start = point - 1;
    }

    int forward[bracket_kinds] = {1, 1, 1, 1};
    int64_t close = -1;
    int close_kind = -1;
    // An opening bracket only raises its count, so only a closing one can
    // bring it to 0; counting without a branch on the side keeps the walk
    // fast in bracket-dense text.
    brackets_forward(*storage, start, forward_limit, mask, counts, [&](int kind, bool closing, int64_t position) {
        forward[kind] += closing ? -1 : 1;
        if (forward[kind] != 0) return false;
        close = position;
        close_kind = kind;
        return true;
    });

    int backward[bracket_kinds] = {1, 1, 1, 1};
    int64_t open = -1;
    int open_kind = -1;
    brackets_backward(*storage, back_limit, start, mask, counts, [&](int kind, bool closing, int64_t position) {
        backward[kind] += closing ? 1 : -1;
        if (backward[kind] != 0) return false;
        open = position;
        open_kind = kind;
        return true;
    });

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
    brackets_forward(*storage, begin, end, mask, counts, [&](int, bool closing, int64_t position) {
        if (!closing) {
            openings.push_back(position);
            ++depth;
            return false;
        }
        if (!openings.empty()) openings.pop_back();
        if (--depth < lowest) {
            lowest = depth;
            lowest_closing = position;
        }
        return false;
    });
    if (depth > 0) *out = openings.back();
    if (depth < 0) *out = lowest_closing;
    return depth;
}
