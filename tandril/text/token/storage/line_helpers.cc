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
    SelectionSet lines;
    for (int64_t start = begin; start < end;) {
        int64_t const stop = std::min(line_end(storage, start), end);
        lines.add({start, stop});
        start = stop + 1;
    }
    return lines;
}
