#include "file_search/result_lines.h"

#include <algorithm>

namespace {

struct line_entry {
    uint32_t line;
    int64_t line_start;
    int64_t a;  // from the text's start
    int64_t b;
};

// The position of the break ending the line that starts at `start`, or the
// text's length for the last line.
int64_t line_end(u32substring text, int64_t start) {
    return std::find(text.begin + start, text.end, U'\n') - text.begin;
}

// The start of the line before the one starting at `start` (not 0).
int64_t previous_line_start(u32substring text, int64_t start) {
    char32_t const* p = text.begin + start - 1;  // the break ending it
    while (p != text.begin && p[-1] != U'\n') --p;
    return p - text.begin;
}

// Walks the lines forward from the text's start, reading no further than
// the positions asked for need.
class line_cursor {
public:
    explicit line_cursor(u32substring text) : text(text), end(line_end(text, 0)) {}

    bool at_last_line() const { return end >= int64_t(text.length()); }
    void next() {
        ++line;
        start = end + 1;
        end = line_end(text, start);
    }
    // To the line holding `position`, which must not lie before this line;
    // the position after a break is on the next line.
    void move_to(int64_t position) {
        while (position > end && !at_last_line()) next();
    }

    u32substring const text;
    uint32_t line = 0;
    int64_t start = 0;
    int64_t end;
};

}  // namespace

bool append_result_lines(u32substring text, std::vector<u32substring> const& matches, int32_t context_lines,
                         result_size_limit const& size, std::vector<result_line>* out) {
    // Matches come in text order and do not overlap, so the cursor only
    // moves forward, and entries come out sorted by line, a line's entries
    // in the order found.
    line_cursor cursor(text);
    std::vector<line_entry> entries;
    for (u32substring const& m : matches) {
        int64_t const a = m.begin - text.begin;
        int64_t const b = m.end - text.begin;
        cursor.move_to(a);
        entries.push_back({cursor.line, cursor.start, a, b});
        while (b > cursor.end && !cursor.at_last_line()) {
            cursor.next();
            entries.push_back({cursor.line, cursor.start, a, b});
        }
    }
    // The lines to write: the entered ones widened by the context, merged;
    // each span starts from the first entry in it.
    struct span {
        int64_t from, to;  // inclusive
        size_t first_entry;
    };
    std::vector<span> spans;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i && entries[i].line == entries[i - 1].line) continue;
        int64_t const from = std::max<int64_t>(0, int64_t(entries[i].line) - context_lines);
        int64_t const to = int64_t(entries[i].line) + context_lines;
        if (!spans.empty() && from <= spans.back().to + 1) spans.back().to = std::max(spans.back().to, to);
        else spans.push_back({from, to, i});
    }
    size_t next_entry = 0;
    for (span const& s : spans) {
        int64_t begin = entries[s.first_entry].line_start;
        for (int64_t line = entries[s.first_entry].line; line > s.from; --line) begin = previous_line_start(text, begin);
        for (int64_t line = s.from; line <= s.to; ++line) {
            int64_t const end = line_end(text, begin);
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
            // Context past the last line is not there.
            if (end >= int64_t(text.length())) return true;
            begin = end + 1;
        }
    }
    return true;
}
