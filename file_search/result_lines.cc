#include "file_search/result_lines.h"

#include <algorithm>

namespace {

struct line_entry {
    uint32_t line;
    int64_t a;  // from the text's start
    int64_t b;
};

}  // namespace

bool append_result_lines(u32substring text, std::vector<u32substring> const& matches, int32_t context_lines,
                         result_size_limit const& size, std::vector<result_line>* out) {
    std::vector<int64_t> starts{0};
    for (char32_t const* p = text.begin; p != text.end; ++p)
        if (*p == U'\n') starts.push_back(p - text.begin + 1);
    auto line_of = [&](int64_t position) {
        return static_cast<uint32_t>(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1);
    };
    // Matches come in text order and do not overlap, so entries come out
    // sorted by line, a line's entries in the order found.
    std::vector<line_entry> entries;
    for (u32substring const& m : matches) {
        int64_t const a = m.begin - text.begin;
        int64_t const b = m.end - text.begin;
        for (uint32_t line = line_of(a), last = line_of(b); line <= last; ++line) entries.push_back({line, a, b});
    }
    uint32_t const line_count = static_cast<uint32_t>(starts.size());
    // The lines to write: the entered ones widened by the context, merged.
    std::vector<std::pair<int64_t, int64_t>> spans;  // inclusive
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i && entries[i].line == entries[i - 1].line) continue;
        int64_t const from = std::max<int64_t>(0, int64_t(entries[i].line) - context_lines);
        int64_t const to = int64_t(entries[i].line) + context_lines;
        if (!spans.empty() && from <= spans.back().second + 1) spans.back().second = std::max(spans.back().second, to);
        else spans.emplace_back(from, to);
    }
    size_t next_entry = 0;
    for (auto const& [from, to] : spans) {
        for (int64_t line = from; line <= to; ++line) {
            if (line >= line_count) return true;
            int64_t const begin = starts[size_t(line)];
            int64_t end = size_t(line) + 1 < starts.size() ? starts[size_t(line) + 1] - 1 : text.length();
            result_line written;
            written.line = static_cast<uint32_t>(line);
            written.text.assign(text.begin + begin, text.begin + end);
            for (; next_entry < entries.size() && entries[next_entry].line == line; ++next_entry) {
                line_entry const& e = entries[next_entry];
                if (e.a != e.b) written.regions.emplace_back(e.a - begin, e.b - begin, -1.0);
            }
            int64_t const cost = int64_t(written.text.size()) + 24 * int64_t(written.regions.size());
            out->push_back(std::move(written));
            if (size.limit >= 1 && size.used->fetch_add(cost) + cost > size.limit) return false;
        }
    }
    return true;
}
