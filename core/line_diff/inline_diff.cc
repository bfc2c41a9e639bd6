/*
 * Finds the changed code points between two sequences by writing each code point as a line and
 * running the line diff over the result. Line numbers then equal code-point indices, so the
 * engine's starts and counts serve directly as offsets into the original arrays. The inline form
 * takes those raw hunks, joins neighbours, and finally weighs the amount of change against a limit
 * that depends on how many hunks are left.
 */
#include "core/line_diff/inline_diff.h"

#include <algorithm>
#include <string>

#include "core/line_diff/diff_lines.h"
#include "core/line_diff/line_diff.h"
#include "core/utf_conversions.h"

namespace zgit {
namespace {

// In code points, for either side alone; a sequence of exactly this length is still compared.
constexpr unsigned long longest_compared = 65536;
// The widest run of unchanged old code points that joining two hunks may swallow.
constexpr int64_t merge_distance = 6;

// One line per code point. A line feed becomes bytes that no code point
// encodes to; a code point UTF-8 cannot encode becomes a byte UTF-8 never
// uses and its value in hexadecimal, so two of them compare equal only when
// they are the same.
std::string one_line_per_code_point(u32substring text) {
    static char const hex[] = "0123456789abcdef";
    // At most 10 bytes a line: the marker byte, 8 digits and the newline.
    std::string lines(text.length() * 10, '\0');
    char* out = lines.data();
    for (char32_t const* p = text.begin; p < text.end; ++p) {
        char32_t const c = *p;
        // A raw line feed would make two lines out of one code point and shift the index of all
        // that follow.
        if (c == U'\n') {
            out = std::copy_n("\xF0\x84\x90\x80\x80", 5, out);
        } else if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (int const n = convert_codepoint_to_utf8_return_len(static_cast<int>(c), out); n > 0) {
            out += n;
        } else {
            *out++ = '\xFF';
            // Eight digits, highest first, so the width is fixed: a value of 0x110000 written this
            // way reads 00110000.
            for (int shift = 28; shift >= 0; shift -= 4) *out++ = hex[(c >> shift) & 0xF];
        }
        *out++ = '\n';
    }
    lines.resize(static_cast<size_t>(out - lines.data()));
    return lines;
}

// Turns ranges into spans. A side with count 0 keeps its null pointers, though its start still
// tells where the change sits.
char_hunk make_hunk(u32substring old_text, u32substring new_text, line_hunk const& lines) {
    char_hunk h;
    static_cast<line_hunk&>(h) = lines;
    if (h.old_count) h.old_begin = old_text.begin + h.old_start, h.old_end = h.old_begin + h.old_count;
    if (h.new_count) h.new_begin = new_text.begin + h.new_start, h.new_end = h.new_begin + h.new_count;
    return h;
}

char_hunk whole_hunk(u32substring old_text, u32substring new_text) {
    char_hunk h;
    h.old_count = static_cast<int64_t>(old_text.length());
    h.new_count = static_cast<int64_t>(new_text.length());
    h.old_begin = old_text.begin, h.old_end = old_text.end;
    h.new_begin = new_text.begin, h.new_end = new_text.end;
    return h;
}

int collect(int64_t start1, int64_t count1, int64_t start2, int64_t count2, void* priv) {
    static_cast<std::vector<line_hunk>*>(priv)->push_back({start1, count1, start2, count2});
    return 0;
}

bool holds_line_feed(char32_t const* begin, char32_t const* end) { return std::find(begin, end, U'\n') != end; }

// Needs at least one hunk, as 0 would wrap around in the subtraction. More hunks lower the limit:
// in mode 1 a single hunk may cover 0.9 of the text, two 0.45, and four or more 0.3.
float threshold(int mode, size_t hunks) {
    static float const mode0[] = {0.9f, 0.8f, 0.75f, 0.7f};
    static float const mode1[] = {0.9f, 0.45f, 0.4f, 0.3f};
    size_t const row = std::min<size_t>(hunks, 4) - 1;
    return mode == 0 ? mode0[row] : mode1[row];
}

}  // namespace

std::vector<char_hunk> diff_code_points(u32substring old_text, u32substring new_text, diff_algorithm algorithm,
                                        bool ignore_whitespace) {
    // The engine gets pointers into these two strings, so they have to outlive the call to
    // diff_lines.
    std::string const old_lines = one_line_per_code_point(old_text);
    std::string const new_lines = one_line_per_code_point(new_text);
    std::vector<line_hunk> ranges;
    diff_output_config config;
    config.hunk_function = collect;
    diff_text const text1{old_lines.data(), static_cast<int64_t>(old_lines.size())};
    diff_text const text2{new_lines.data(), static_cast<int64_t>(new_lines.size())};
    std::vector<char_hunk> hunks;
    // The vector travels as the private pointer, which collect casts back. After a failure
    // whatever it holds is ignored.
    if (diff_lines(text1, text2, diff_params_for(algorithm, ignore_whitespace), config, {&ranges, nullptr}) < 0) {
        if (!(old_text == new_text)) hunks.push_back(whole_hunk(old_text, new_text));
        return hunks;
    }
    hunks.reserve(ranges.size());
    for (line_hunk const& r : ranges) hunks.push_back(make_hunk(old_text, new_text, r));
    return hunks;
}

std::vector<char_hunk> inline_diff(u32substring old_text, u32substring new_text, diff_algorithm algorithm,
                                   bool ignore_whitespace, int threshold_mode) {
    if (old_text.length() > longest_compared || new_text.length() > longest_compared)
        return {whole_hunk(old_text, new_text)};
    std::vector<char_hunk> merged;
    for (char_hunk const& h : diff_code_points(old_text, new_text, algorithm, ignore_whitespace)) {
        if (!merged.empty()) {
            // Refers to the element that is overwritten below; this works because make_hunk has
            // built its result from the old values before the assignment.
            char_hunk const& p = merged.back();
            int64_t const old_end = h.old_start + h.old_count;
            int64_t const new_end = h.new_start + h.new_count;
            // The gap is measured on the old side only: after a hunk over old 10 to 12, one
            // starting at 18 joins and one at 19 does not. The line feed searches cover both hunks
            // and the gap, so a hunk that itself contains a line feed is never joined.
            if (h.old_start <= p.old_start + p.old_count + merge_distance &&
                !holds_line_feed(old_text.begin + p.old_start, old_text.begin + old_end) &&
                !holds_line_feed(new_text.begin + p.new_start, new_text.begin + new_end)) {
                // The spans follow the merged counts, so a side that was
                // empty before gets its begin too.
                merged.back() = make_hunk(old_text, new_text,
                                          {p.old_start, old_end - p.old_start, p.new_start, new_end - p.new_start});
                continue;
            }
        }
        merged.push_back(h);
    }
    // Leaving on an empty list also keeps a hunk count of 0 away from threshold.
    if (merged.empty() || (threshold_mode != 0 && threshold_mode != 1)) return merged;
    int64_t changed = 0;
    // A replacement counts once, by its longer side, and swallowed gaps count as changed. With
    // lengths 10 and 12 and hunks of 3 to 5 and 4 to 4, the fraction is 9 / 12 = 0.75: two hunks
    // stay in mode 0 (limit 0.8) and collapse into one in mode 1 (limit 0.45).
    for (char_hunk const& h : merged) changed += std::max(h.old_count, h.new_count);
    float const fraction =
        static_cast<float>(changed) / static_cast<float>(std::max(old_text.length(), new_text.length()));
    if (fraction > threshold(threshold_mode, merged.size())) return {whole_hunk(old_text, new_text)};
    return merged;
}

}  // namespace zgit
