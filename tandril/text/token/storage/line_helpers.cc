#include "tandril/text/token/storage/line_helpers.h"

#include <algorithm>

#include "tandril/text/token/storage/token_storage.h"

int64_t line_start(TokenStorage const& storage, int64_t p) {
    return storage.text_point(storage.row_of(p), 0, true);
}

int64_t line_end(TokenStorage const& storage, int64_t p) {
    int64_t const row = storage.row_of(p);
    if (row >= storage.line_break_count()) return storage.size();
    return storage.text_point(row + 1, 0, true) - 1;
}

bool is_line_start(TokenStorage const& storage, int64_t p) {
    return p == 0 || (p > 0 && storage.char_at(p - 1) == U'\n');
}

int64_t full_line_end(TokenStorage const& storage, int64_t p) {
    int64_t const end = line_end(storage, p);
    return end < storage.size() ? end + 1 : end;
}

SelectionRegion full_line(TokenStorage const& storage, int64_t p) {
    return {line_start(storage, p), full_line_end(storage, p)};
}

SelectionSet split_by_newlines(TokenStorage const& storage, SelectionRegion const& region) {
    int64_t const size = storage.size();
    int64_t const begin = std::clamp<int64_t>(region.begin(), 0, size);
    int64_t const end = std::clamp<int64_t>(region.end(), 0, size);
    if (begin == end) return SelectionSet(SelectionRegion(begin, end));
    // One walk over the runs: line_end finds each next row's start from its
    // block's beginning, a block's runs for every line.
    SelectionSet lines;
    RunPosition const at = storage.locate(begin);
    TokenBlock const* block = at.block;
    uint32_t i = at.run;
    int64_t run_start = begin - at.offset;
    int64_t start = begin;
    while (start < end && block) {
        if (i == block->run_count) {
            block = block->next;
            i = 0;
            continue;
        }
        TokenRun const* run = block->runs[i++];
        run_start += run->length;
        if (!run->is_line_break()) continue;
        // A line ends before the last character of its break's run.
        lines.add({start, std::min(run_start - 1, end)});
        start = run_start;
    }
    if (start < end) lines.add({start, end});
    return lines;
}
