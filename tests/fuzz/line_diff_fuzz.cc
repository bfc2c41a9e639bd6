// Two texts and a flags word from the fuzzer's bytes, through the line-diff
// engine and every wrapper: hunks must turn the old text into the new one,
// and every header of the unified output must parse back to counts that its
// lines agree with.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/line_diff/diff_lines.h"
#include "core/line_diff/inline_diff.h"
#include "core/line_diff/line_diff.h"
#include "core/utf_conversions.h"
#include "tests/support/line_starts.h"

namespace {

// Drives one input through the buffer-based diff, the hunk wrappers, the unified writer and the
// code point diffs, aborting at the first broken promise. Ten leading bytes hold the flags and the
// split point; the two split bytes also pick context sizes, the algorithm and the inline diff's
// last argument, so one input fixes the whole run. Hunks are judged by replaying them on the old
// text, and unified output by counting its lines against its headers.
void require(bool condition) {
    if (!condition) std::abort();
}

// Applies line ranges, taking the new lines from the new text.
std::string applied(std::string const& old_text, std::string const& new_text,
                    std::vector<zgit::line_hunk> const& hunks) {
    std::vector<size_t> const old_starts = line_starts(old_text), new_starts = line_starts(new_text);
    std::string out;
    size_t at = 0;
    for (zgit::line_hunk const& h : hunks) {
        require(h.old_start >= 0 && h.old_count >= 0 && h.new_start >= 0 && h.new_count >= 0);
        // The index just past the hunk must be an entry too, because its offset is where copying
        // resumes.
        require(static_cast<size_t>(h.old_start + h.old_count) < old_starts.size());
        require(static_cast<size_t>(h.new_start + h.new_count) < new_starts.size());
        size_t const begin = old_starts[static_cast<size_t>(h.old_start)];
        // Hunks must be in order and not overlap; otherwise begin - at would wrap and copy the
        // rest of the old text.
        require(begin >= at);
        out.append(old_text, at, begin - at);
        size_t const from = new_starts[static_cast<size_t>(h.new_start)];
        // With line starts 0, 2, 4 in both "a\nb\n" and "a\nc\n", a hunk of one line at index 1
        // keeps "a\n", takes bytes 2 to 4 of the new text and resumes at 4.
        out.append(new_text, from, new_starts[static_cast<size_t>(h.new_start + h.new_count)] - from);
        at = old_starts[static_cast<size_t>(h.old_start + h.old_count)];
    }
    return out.append(old_text, at);
}

// The hunks carry pointers to their new characters, so the text they point into must outlive this
// call.
std::u32string applied(std::u32string const& old_text, std::vector<zgit::char_hunk> const& hunks) {
    std::u32string out;
    int64_t at = 0;
    for (zgit::char_hunk const& h : hunks) {
        require(h.old_start >= at && h.old_start + h.old_count <= static_cast<int64_t>(old_text.size()));
        out.append(old_text, static_cast<size_t>(at), static_cast<size_t>(h.old_start - at));
        // A pure deletion has no new characters, so its pointers are not read.
        if (h.new_count) out.append(h.new_begin, h.new_end);
        at = h.old_start + h.old_count;
    }
    return out.append(old_text, static_cast<size_t>(at));
}

// Here priv is the std::string that collects the output; sizes are explicit, so NUL bytes in the
// texts survive.
int append_buffers(void* priv, zgit::diff_buffer const* buffers, int count) {
    for (int i = 0; i < count; ++i) static_cast<std::string*>(priv)->append(buffers[i].data, buffers[i].size);
    return 0;
}

// Each header's counts match the context, "-" and "+" lines after it.
void check_unified(std::string const& body) {
    std::istringstream lines(body);
    std::string line;
    int64_t old_left = 0, new_left = 0;
    while (std::getline(lines, line)) {
        if (line.compare(0, 2, "@@") == 0) {
            // The previous hunk must be used up before another starts. A header of "-1,2 +1,3" is
            // settled by one context line, one "-" and two "+".
            require(old_left == 0 && new_left == 0);
            int64_t a, b, c, d;
            require(zgit::parse_hunk_header(line, &a, &b, &c, &d));
            old_left = b, new_left = d;
        } else if (line.compare(0, 1, "\\") == 0) {
        } else if (!line.empty() && line[0] == ' ') {
            --old_left, --new_left;
        } else if (!line.empty() && line[0] == '-') {
            --old_left;
        } else if (!line.empty() && line[0] == '+') {
            --new_left;
        }
    }
    require(old_left == 0 && new_left == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 10) return 0;
    uint64_t flags;
    std::memcpy(&flags, data, sizeof flags);
    // Clamped so that both texts stay inside the input: with 20 bytes and a stored 4, the old text
    // gets 4 bytes and the new one 6.
    size_t const split = std::min<size_t>(size - 10, (data[8] << 8 | data[9]));
    std::string const old_text(reinterpret_cast<char const*>(data) + 10, split);
    std::string const new_text(reinterpret_cast<char const*>(data) + 10 + split, size - 10 - split);
    bool const same = old_text == new_text;

    zgit::diff_text const text1{old_text.data(), static_cast<int64_t>(old_text.size())};
    zgit::diff_text const text2{new_text.data(), static_cast<int64_t>(new_text.size())};
    zgit::diff_output_config config;
    config.context_lines = data[8] % 4;
    config.inter_hunk_context_lines = data[9] % 4;
    std::string body;
    if (zgit::diff_lines(text1, text2, {flags}, config, {&body, append_buffers}) == 0) {
        check_unified(body);
        // Differing texts may give no output only when whitespace is ignored.
        require(!body.empty() || same || (flags & zgit::diff_ignore_whitespace));
    }

    auto const algorithm = static_cast<zgit::diff_algorithm>(data[9] % 5);
    bool const ignore_whitespace = (flags & zgit::diff_ignore_whitespace) != 0;
    std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(old_text, new_text, algorithm);
    require(applied(old_text, new_text, {hunks.begin(), hunks.end()}) == new_text);
    require(hunks.empty() == same);
    std::ostringstream text;
    for (zgit::text_hunk const& h : hunks) zgit::hunk_to_text(text, h);

    std::vector<zgit::line_hunk> const ranges =
        zgit::diff_line_ranges(old_text, new_text, algorithm, ignore_whitespace);
    // Ranges that ignore whitespace can leave old lines in place, so replaying them need not give
    // the new text.
    if (!ignore_whitespace) require(applied(old_text, new_text, ranges) == new_text);

    std::string const unified = zgit::unified_diff("a", "b", old_text, new_text);
    require(unified.empty() == same);
    // The two file header lines begin with "-" and "+" and would be counted as changes, so
    // checking starts after the second newline.
    if (!unified.empty()) check_unified(unified.substr(unified.find('\n', unified.find('\n') + 1) + 1));

    std::u32string const old_points = convert_utf8_to_utf32(old_text);
    std::u32string const new_points = convert_utf8_to_utf32(new_text);
    // Both sides are compared after conversion, so the check doesn't depend on the bytes being
    // valid UTF-8.
    require(applied(old_points, zgit::diff_code_points(old_points, new_points, algorithm, false)) == new_points);
    require(applied(old_points, zgit::inline_diff(old_points, new_points, algorithm, false, data[8] % 3)) ==
            new_points);
    return 0;
}
