/*
 * Writes a change script as unified diff text, or reports only its hunk ranges to a callback. Both
 * ways group atoms with diff_hunk_end and resume after the last atom of each hunk. Text goes to
 * the line receiver in small arrays of buffers, and a negative result from it ends the output at
 * once with -1. Line positions count from zero in the script and from one in the unified headers.
 */
#include "core/line_diff/diff_emit.h"

#include <algorithm>
#include <cstring>

#include "core/line_diff/diff_change_script.h"

namespace zgit {
namespace {

// Decimal, with "-" before a negative value.
int format_number(char* out, int64_t value) {
    char digits[24];
    int n = 0;
    // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit the
    // signed type.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int length = 0;
    if (value < 0) out[length++] = '-';
    while (n) out[length++] = digits[--n];
    return length;
}

int append(char* out, char const* text) {
    size_t const n = std::strlen(text);
    std::memcpy(out, text, n);
    return static_cast<int>(n);
}

int emit_record(diff_output const& output, diff_file const& f, int64_t line, char const* prefix) {
    diff_record const* r = f.records[line];
    return diff_emit_line(output, prefix, r->bytes, r->size);
}

}  // namespace

int diff_emit_hunk_header(diff_output const& output, int64_t a, int64_t b, int64_t c, int64_t d) {
    // Four numbers of at most 20 characters and 12 characters of punctuation make 92, so 128 is
    // enough.
    char header[128];
    int n = append(header, "@@ -");
    // An empty side names the line before it, and a count of 1 is left out: the arguments 1, 0, 1,
    // 3 give "@@ -0,0 +1,3 @@".
    n += format_number(header + n, b ? a : a - 1);
    if (b != 1) {
        n += append(header + n, ",");
        n += format_number(header + n, b);
    }
    n += append(header + n, " +");
    n += format_number(header + n, d ? c : c - 1);
    if (d != 1) {
        n += append(header + n, ",");
        n += format_number(header + n, d);
    }
    n += append(header + n, " @@\n");
    diff_buffer const buffer{header, n};
    return output.line_receiver(output.priv, &buffer, 1) < 0 ? -1 : 0;
}

int diff_emit_line(diff_output const& output, char const* prefix, char const* bytes, int64_t size) {
    diff_buffer const buffers[3] = {{prefix, static_cast<int64_t>(std::strlen(prefix))},
                                    {bytes, size},
                                    {diff_no_newline_marker, sizeof diff_no_newline_marker - 1}};
    // An empty line gets no marker, since it has no last byte to test.
    int const count = size > 0 && bytes[size - 1] != '\n' ? 3 : 2;
    return output.line_receiver(output.priv, buffers, count) < 0 ? -1 : 0;
}

int diff_emit_hunks(diff_array<diff_change> const& script, diff_output_config const& config, void* priv) {
    for (int64_t first = 0; first < script.size();) {
        int64_t const last = diff_hunk_end(script, first, config);
        diff_change const& f = script[first];
        diff_change const& l = script[last];
        // The range runs from the first atom to the end of the last, including the unchanged lines
        // between them but no context around them; the starts stay zero-based.
        if (config.hunk_function(f.start1, l.start1 + l.count1 - f.start1, f.start2, l.start2 + l.count2 - f.start2,
                                 priv) < 0)
            return -1;
        first = last + 1;
    }
    return 0;
}

int diff_emit_unified(diff_pair const& pair, diff_array<diff_change> const& script, diff_output_config const& config,
                      diff_output const& output) {
    diff_file const& file1 = pair.file1;
    diff_file const& file2 = pair.file2;
    int64_t const context = config.context_lines;
    for (int64_t first = 0; first < script.size();) {
        int64_t const last = diff_hunk_end(script, first, config);
        diff_change const& f = script[first];
        diff_change const& l = script[last];
        int64_t const s1 = std::max<int64_t>(f.start1 - context, 0);
        int64_t s2 = std::max<int64_t>(f.start2 - context, 0);
        // With 10 lines, a last atom ending at 8 and 3 context lines, only 2 can follow. One
        // shared count keeps the trailing context equal on both sides.
        int64_t const trailing =
            std::min({context, file1.line_count() - (l.start1 + l.count1), file2.line_count() - (l.start2 + l.count2)});
        int64_t const e1 = l.start1 + l.count1 + trailing;
        int64_t const e2 = l.start2 + l.count2 + trailing;
        if (diff_emit_hunk_header(output, s1 + 1, e1 - s1, s2 + 1, e2 - s2) < 0) return -1;
        // Context is printed from file 2, whose text can differ from file 1 when whitespace is
        // ignored.
        for (; s2 < f.start2; ++s2)
            if (emit_record(output, file2, s2, " ") < 0) return -1;
        int64_t p1 = f.start1, p2 = f.start2;
        for (int64_t i = first; i <= last; ++i) {
            diff_change const& atom = script[i];
            // The unchanged lines between this atom and the one before.
            for (; p1 < atom.start1 && p2 < atom.start2; ++p1, ++p2)
                if (emit_record(output, file2, p2, " ") < 0) return -1;
            for (int64_t k = 0; k < atom.count1; ++k)
                if (emit_record(output, file1, atom.start1 + k, "-") < 0) return -1;
            for (int64_t k = 0; k < atom.count2; ++k)
                if (emit_record(output, file2, atom.start2 + k, "+") < 0) return -1;
            p1 = atom.start1 + atom.count1;
            p2 = atom.start2 + atom.count2;
        }
        for (int64_t k = l.start2 + l.count2; k < e2; ++k)
            if (emit_record(output, file2, k, " ") < 0) return -1;
        first = last + 1;
    }
    return 0;
}

}  // namespace zgit
