/*
 * Prepares two texts into a pair and lets one of three algorithms mark its changed lines. The
 * fallback sends a slice of both texts down the same path with the algorithm bits cleared, which
 * selects Myers, and copies the resulting marks into the outer pair.
 */
#include "core/line_diff/diff_run.h"

#include <cstring>

#include "core/line_diff/diff_histogram.h"
#include "core/line_diff/diff_myers.h"
#include "core/line_diff/diff_patience.h"
#include "core/line_diff/diff_prepare.h"

namespace zgit {
namespace {

// The bytes of lines [line, line + count), numbered from 1.
diff_text line_range(diff_file const& file, int64_t line, int64_t count) {
    diff_record const* first = file.records[line - 1];
    diff_record const* last = file.records[line + count - 2];
    return {first->bytes, last->bytes + last->size - first->bytes};
}

}  // namespace

int diff_run(diff_text text1, diff_text text2, diff_params params, diff_pair* pair) {
    if (diff_prepare(text1, text2, params, pair) < 0) return -1;
    uint64_t const algorithm = params.flags & diff_algorithm_bits;
    int64_t const n1 = pair->file1.line_count(), n2 = pair->file2.line_count();
    int result;
    if (algorithm == diff_histogram)
        result = diff_histogram_range(pair, params.flags, 1, n1, 1, n2);
    else if (algorithm == diff_patience)
        result = diff_patience_range(pair, params.flags, 1, n1, 1, n2);
    else
        result = diff_myers(pair, (params.flags & diff_minimal) != 0);
    if (result < 0) *pair = diff_pair();
    return result;
}

int diff_fall_back(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2, int64_t count2) {
    diff_pair part;
    if (diff_run(line_range(pair->file1, line1, count1), line_range(pair->file2, line2, count2),
                 {flags & ~diff_algorithm_bits}, &part) < 0)
        return -1;
    // The part numbers its lines from its own start: with line1 = 5 and count1 = 3, its marks 0 to
    // 2 land on marks 4 to 6 here. A failed run returns before this, leaving the outer marks as
    // they were.
    std::memcpy(pair->file1.changed + line1 - 1, part.file1.changed, static_cast<size_t>(count1));
    std::memcpy(pair->file2.changed + line2 - 1, part.file2.changed, static_cast<size_t>(count2));
    return 0;
}

}  // namespace zgit
