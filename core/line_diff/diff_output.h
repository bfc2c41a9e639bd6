#pragma once
// What a line diff delivers, and to whom: change atoms, grouped into hunks
// and handed either to a hunk function or, as unified-diff lines, to a line
// receiver.

#include <cstdint>

namespace zgit {

// One run of changed lines. Starts are 0-based; for an empty side the start
// is the index of the line before which the change sits. Atoms ascend and
// never touch: at least one unchanged line pair lies between two of them.
struct diff_change {
    int64_t start1 = 0;
    int64_t start2 = 0;
    int64_t count1 = 0;
    int64_t count2 = 0;
};

// Bytes handed to a line receiver; they point into the caller's texts or
// into the diff's own constant texts and header.
struct diff_buffer {
    char const* data = nullptr;
    int64_t size = 0;
};

// A negative return stops the output and fails the diff.
using diff_hunk_function = int (*)(int64_t start1, int64_t count1, int64_t start2, int64_t count2, void* priv);
using diff_line_receiver = int (*)(void* priv, diff_buffer const* buffers, int count);

struct diff_output_config {
    int64_t context_lines = 0;
    int64_t inter_hunk_context_lines = 0;
    // When set, hunks go to it with 0-based starts and no line is emitted.
    diff_hunk_function hunk_function = nullptr;
};

struct diff_output {
    void* priv = nullptr;
    diff_line_receiver line_receiver = nullptr;
};

// The line a line receiver is handed after a last line without a newline.
inline constexpr char diff_no_newline_marker[] = "\n\\ No newline at end of file\n";

// Formats "@@ -a,b +c,d @@\n" for a hunk of b lines of file 1 from line a
// and d lines of file 2 from line c (1-based), as one buffer. A count of 1
// and its comma are left out; a side of 0 lines shows the line before it.
int diff_emit_hunk_header(diff_output const& output, int64_t a, int64_t b, int64_t c, int64_t d);
// Hands one line with its prefix to the receiver: two buffers, or three
// when the line has no newline.
int diff_emit_line(diff_output const& output, char const* prefix, char const* bytes, int64_t size);

}  // namespace zgit
