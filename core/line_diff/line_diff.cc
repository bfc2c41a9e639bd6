/*
 * Passes texts to the line-diff engine as byte ranges and gathers what its callbacks report. Hunks
 * with bytes are rebuilt from the engine's textual output, a header first and then its lines,
 * while bare ranges come straight from the hunk callback and a unified diff is that output
 * appended to a string. After a failure the three entry points compare the bytes themselves to
 * choose between an empty result and one change over everything.
 */
#include "core/line_diff/line_diff.h"

#include <cstring>
#include <ostream>

#include "core/line_diff/diff_lines.h"

namespace zgit {
namespace {

diff_text as_text(substring s) { return {s.begin, static_cast<int64_t>(s.length())}; }

// The test for empty comes first so that memcmp is not handed the null pointers an empty side may
// have.
bool same_bytes(substring a, substring b) {
    return a.length() == b.length() && (a.empty() || std::memcmp(a.begin, b.begin, a.length()) == 0);
}

// Null for an empty side, as the hunks' spans are.
text_hunk whole_text_hunk(substring old_text, substring new_text) {
    text_hunk h;
    h.old_count = diff_count_lines(old_text);
    h.new_count = diff_count_lines(new_text);
    if (!old_text.empty()) h.old_begin = old_text.begin, h.old_end = old_text.end;
    if (!new_text.empty()) h.new_begin = new_text.begin, h.new_end = new_text.end;
    return h;
}

// Rebuilds hunks from output calls: one buffer is a hunk header, more are a prefix followed by a
// line. The spans point into the memory the line buffers refer to and own nothing.
struct text_hunk_collector {
    std::vector<text_hunk> hunks;
    // Once a header cannot be read, the lines after it would be added to the hunk before, so
    // diff_lines drops the whole list.
    bool header_failed = false;

    static int receive(void* priv, diff_buffer const* buffers, int count) {
        auto* self = static_cast<text_hunk_collector*>(priv);
        if (count == 1) {
            text_hunk h;
            substring const header(buffers[0].data, buffers[0].data + buffers[0].size);
            if (!parse_hunk_header(header, &h.old_start, &h.old_count, &h.new_start, &h.new_count)) {
                self->header_failed = true;
                return 0;
            }
            // A header counts lines from 1, but for an empty side it names the line before the
            // change, which already is the number of lines before it. "-3,2 +2,0" therefore
            // becomes old start 2 and new start 2.
            if (h.old_count) --h.old_start;
            if (h.new_count) --h.new_start;
            self->hunks.push_back(h);
            return 0;
        }
        if (self->hunks.empty()) return 0;
        text_hunk& h = self->hunks.back();
        char const* const begin = buffers[1].data;
        char const* const end = begin + buffers[1].size;
        bool const old_side = buffers[0].size == 1 && buffers[0].data[0] == '-';
        char const*& span_begin = old_side ? h.old_begin : h.new_begin;
        // The first line of a side sets the begin and each later one only moves the end, so a span
        // covers the side's lines as long as they arrive in order and lie next to each other in
        // memory.
        if (!span_begin) span_begin = begin;
        (old_side ? h.old_end : h.new_end) = end;
        return 0;
    }
};

// Keeps the engine's starts: they are already 0-based.
int collect_line_hunk(int64_t start1, int64_t count1, int64_t start2, int64_t count2, void* priv) {
    static_cast<std::vector<line_hunk>*>(priv)->push_back({start1, count1, start2, count2});
    return 0;
}

// Joins the buffers of each call as they come, with nothing in between, so prefixes and newlines
// have to be in the buffers.
int append_buffers(void* priv, diff_buffer const* buffers, int count) {
    auto* text = static_cast<std::string*>(priv);
    for (int i = 0; i < count; ++i) text->append(buffers[i].data, static_cast<size_t>(buffers[i].size));
    return 0;
}

// Every line of a text with its prefix.
void emit_lines(diff_output const& output, substring text, char const* prefix) {
    char const* line = text.begin;
    while (line < text.end) {
        void const* newline = std::memchr(line, '\n', static_cast<size_t>(text.end - line));
        // The newline belongs to its line; a last line without one runs to the end of the text.
        char const* const end = newline ? static_cast<char const*>(newline) + 1 : text.end;
        diff_emit_line(output, prefix, line, end - line);
        line = end;
    }
}

// Reads the run of digits at or after *p; false when there is none or it
// does not fit.
bool read_number(char const** p, char const* end, int64_t* value) {
    while (*p < end && !(**p >= '0' && **p <= '9')) ++*p;
    if (*p == end) return false;
    int64_t v = 0;
    for (; *p < end && **p >= '0' && **p <= '9'; ++*p) {
        // Tests before multiplying, as signed overflow is undefined. With v at 922337203685477580,
        // a digit of 7 still fits and gives INT64_MAX, while 8 is refused.
        if (v > (INT64_MAX - (**p - '0')) / 10) return false;
        v = v * 10 + (**p - '0');
    }
    *value = v;
    return true;
}

// A count after a "," that follows at once, else 1.
bool read_count(char const** p, char const* end, int64_t* count) {
    // read_number skips the comma itself, along with anything else that is not a digit.
    if (*p < end && **p == ',') return read_number(p, end, count);
    *count = 1;
    return true;
}

}  // namespace

diff_params diff_params_for(diff_algorithm algorithm, bool ignore_whitespace) {
    uint64_t flags = 0;
    switch (algorithm) {
        case diff_algorithm::minimal: flags = diff_minimal; break;
        case diff_algorithm::patience: flags = diff_patience; break;
        case diff_algorithm::histogram: flags = diff_histogram; break;
        // Myers has no flag of its own: without algorithm bits diff_run ends up in its Myers
        // branch.
        default: break;
    }
    if (ignore_whitespace) flags |= diff_ignore_whitespace;
    return {flags};
}

int64_t diff_count_lines(substring text) {
    if (text.empty()) return 0;
    // "a\nb" has one newline and an unfinished line, so 2; "a\n" gives 1. The early return keeps
    // end[-1] from reading before an empty text.
    return static_cast<int64_t>(text.count('\n')) + (text.end[-1] != '\n' ? 1 : 0);
}

std::vector<text_hunk> diff_lines(substring old_text, substring new_text, diff_algorithm algorithm) {
    text_hunk_collector collector;
    diff_output const output{&collector, &text_hunk_collector::receive};
    if (diff_lines(as_text(old_text), as_text(new_text), diff_params_for(algorithm, false), {}, output) < 0) {
        if (same_bytes(old_text, new_text)) return {};
        return {whole_text_hunk(old_text, new_text)};
    }
    if (collector.header_failed) return {};
    return std::move(collector.hunks);
}

std::vector<line_hunk> diff_line_ranges(substring old_text, substring new_text, diff_algorithm algorithm,
                                        bool ignore_whitespace) {
    std::vector<line_hunk> hunks;
    diff_output_config config;
    config.hunk_function = collect_line_hunk;
    if (diff_lines(as_text(old_text), as_text(new_text), diff_params_for(algorithm, ignore_whitespace), config,
                   {&hunks, nullptr}) < 0) {
        if (same_bytes(old_text, new_text)) return {};
        // Only the counts and starts survive here, since the text_hunk is cut down to its
        // line_hunk base.
        return {whole_text_hunk(old_text, new_text)};
    }
    return hunks;
}

std::string unified_diff(substring old_name, substring new_name, substring old_text, substring new_text) {
    std::string body;
    diff_output const output{&body, append_buffers};
    diff_output_config config;
    config.context_lines = 3;
    config.inter_hunk_context_lines = 3;
    if (diff_lines(as_text(old_text), as_text(new_text), {}, config, output) < 0) {
        // The engine may have appended part of a diff before it failed; what follows has to start
        // from nothing.
        body.clear();
        if (!same_bytes(old_text, new_text)) {
            diff_emit_hunk_header(output, 1, diff_count_lines(old_text), 1, diff_count_lines(new_text));
            emit_lines(output, old_text, "-");
            emit_lines(output, new_text, "+");
        }
    }
    // Without a body there are no file lines either, so equal texts give an empty string whatever
    // their names.
    if (body.empty()) return body;
    std::string text;
    // Takes both an empty name and an empty text; a text without a name still gets the "a/" form.
    text += old_name.empty() && old_text.empty() ? "--- /dev/null" : "--- a/" + old_name.str();
    text += "\n";
    text += new_name.empty() && new_text.empty() ? "+++ /dev/null" : "+++ b/" + new_name.str();
    text += "\n";
    return text + body;
}

bool parse_hunk_header(substring text, int64_t* old_start, int64_t* old_count, int64_t* new_start, int64_t* new_count) {
    // Numbers are found by skipping to the next digit, so the signs and spaces between them are
    // not checked. "@@ -3,2 +5 @@" gives 3, 2, 5 and 1. The outputs are written one by one, so a
    // false result can leave some of them set.
    if (text.empty() || text.begin[0] != '@') return false;
    char const* p = text.begin + 1;
    if (!read_number(&p, text.end, old_start) || !read_count(&p, text.end, old_count) ||
        !read_number(&p, text.end, new_start) || !read_count(&p, text.end, new_count))
        return false;
    return p != text.end;
}

std::ostream& operator<<(std::ostream& out, line_hunk const& hunk) {
    return out << "{" << hunk.old_start << ", " << hunk.old_count << ", " << hunk.new_start << ", " << hunk.new_count
               << "}";
}

// Prints the starts as stored, counted from 0, unlike the headers that receive reads: a hunk {2,
// 1, 2, 1} becomes "@@ -2,1 +2,1 @@".
void hunk_header_to_text(std::ostream& out, line_hunk const& hunk) {
    out << "@@ -" << hunk.old_start << "," << hunk.old_count << " +" << hunk.new_start << "," << hunk.new_count
        << " @@\n";
}

void hunk_to_text(std::ostream& out, text_hunk const& hunk) {
    hunk_header_to_text(out, hunk);
    auto lines = [&](char const* begin, char const* end, char prefix) {
        for (char const* line = begin; line < end;) {
            void const* newline = std::memchr(line, '\n', static_cast<size_t>(end - line));
            // Stops before the newline, because the output adds its own; a last line without one
            // is thus terminated as well.
            char const* const stop = newline ? static_cast<char const*>(newline) : end;
            if (stop > line) out << prefix << std::string_view(line, static_cast<size_t>(stop - line)) << "\n";
            line = stop + 1;
        }
    };
    lines(hunk.old_begin, hunk.old_end, '-');
    lines(hunk.new_begin, hunk.new_end, '+');
}

}  // namespace zgit
