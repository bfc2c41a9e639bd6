/*
 * Splits two line ranges around a shared region and compares what lies on either side of it in the
 * same way. The index holds the classes of file 1's range; file 2 is scanned against it, and a
 * candidate replaces the best so far when it is longer or rests on a rarer line. Lines of the
 * chosen region stay unmarked, while ranges with nothing in common are marked changed. Since lines
 * are numbered from 1, 0 can stand for none throughout.
 */
#include "core/line_diff/diff_histogram.h"

#include <algorithm>

#include "core/line_diff/chunk_store.h"
#include "core/line_diff/diff_prepare.h"
#include "core/line_diff/diff_run.h"

namespace zgit {
namespace {

// Serves as two limits: the classes one bucket may chain, and the occurrence count above which a
// common line is too frequent to anchor a region.
constexpr int64_t max_chain_length = 64;

// One class of file 1's range: its first line and its occurrence count.
struct histogram_entry {
    int64_t line = 0;
    int64_t count = 0;
    histogram_entry* next = nullptr;
};

// A common region, lines [begin, end] on each side; begin1 = 0 when none.
struct region {
    int64_t begin1 = 0, end1 = 0;
    int64_t begin2 = 0, end2 = 0;
};

class histogram_index {
public:
    histogram_index(diff_pair const& pair, int64_t line1, int64_t count1, int64_t line2, int64_t count2)
        : pair_(pair), line1_(line1), end1_(line1 + count1 - 1), line2_(line2), end2_(line2 + count2 - 1) {}

    // 0 when no common line was found or the region is `best`; 1 when every
    // common line is too frequent; -1 on failure.
    int find_region(region* best) {
        int64_t const count1 = end1_ - line1_ + 1;
        bits_ = diff_hash_bits(static_cast<uint64_t>(count1));
        store_.init(count1);
        if (!buckets_.allocate(int64_t{1} << bits_, true) || !line_entries_.allocate(count1, false) ||
            !next_lines_.allocate(count1, true) || !scan_file1())
            return -1;
        // Starting at 65 lets a one-line region win only with a count of 64 or less.
        lowest_count_ = max_chain_length + 1;
        for (int64_t b = line2_; b <= end2_;) b = try_region(best, b);
        return has_common_ && lowest_count_ > max_chain_length ? 1 : 0;
    }

private:
    uint64_t key1(int64_t line) const { return pair_.file1.key(line - 1); }
    uint64_t key2(int64_t line) const { return pair_.file2.key(line - 1); }
    histogram_entry*& bucket(uint64_t key) { return buckets_[static_cast<int64_t>(diff_bucket(key, bits_))]; }
    int64_t& next_line(int64_t line) { return next_lines_[line - line1_]; }
    int64_t count_of(int64_t line) const { return line_entries_[line - line1_]->count; }

    bool scan_file1() {
        for (int64_t line = end1_; line >= line1_; --line) {
            histogram_entry*& chain = bucket(key1(line));
            int64_t length = 0;
            histogram_entry* e = chain;
            for (; e && key1(e->line) != key1(line); e = e->next) ++length;
            if (e) {
                next_line(line) = e->line;
                e->line = line;
                ++e->count;
            } else {
                // Only entries of other classes were counted, so further lines of a known class do
                // not fail here.
                if (length == max_chain_length) return false;
                e = store_.allocate();
                if (!e) return false;
                *e = {line, 1, chain};
                chain = e;
            }
            line_entries_[line - line1_] = e;
        }
        return true;
    }

    // Examines the regions through line b of file 2; returns the next line
    // of file 2 to look at.
    int64_t try_region(region* best, int64_t b) {
        int64_t b_next = b + 1;
        for (histogram_entry* e = bucket(key2(b)); e; e = e->next) {
            if (e->count > lowest_count_) {
                // Without this note, ranges that share nothing but very frequent lines would be
                // marked changed throughout instead of falling back.
                if (!has_common_) has_common_ = key1(e->line) == key2(b);
                continue;
            }
            int64_t as = e->line;
            if (key1(as) != key2(b)) continue;
            has_common_ = true;
            for (;;) {
                // Read before `as` moves back. Later occurrences up to `ae` are skipped below, as
                // they lie inside the region just grown.
                int64_t next = next_line(as);
                int64_t bs = b, ae = as, be = b;
                int64_t count = e->count;
                while (line1_ < as && line2_ < bs && key1(as - 1) == key2(bs - 1)) {
                    --as, --bs;
                    // A region is as rare as its rarest line: growing from a line with count 5
                    // over one with count 2 gives 2. At 1 it cannot drop further.
                    if (count > 1) count = std::min(count, count_of(as));
                }
                while (ae < end1_ && be < end2_ && key1(ae + 1) == key2(be + 1)) {
                    ++ae, ++be;
                    if (count > 1) count = std::min(count, count_of(ae));
                }
                // Lines of file 2 inside a grown region are not tried again as starting points.
                if (b_next <= be) b_next = be + 1;
                if (best->end1 - best->begin1 < ae - as || count < lowest_count_) {
                    *best = {as, ae, bs, be};
                    lowest_count_ = count;
                }
                while (next != 0 && next <= ae) next = next_line(next);
                if (next == 0) break;
                as = next;
            }
        }
        return b_next;
    }

    diff_pair const& pair_;
    int64_t const line1_, end1_, line2_, end2_;
    unsigned bits_ = 1;
    diff_array<histogram_entry*> buckets_;
    diff_array<histogram_entry*> line_entries_;
    diff_array<int64_t> next_lines_;  // the next occurrence of a line's class, 0 for none
    chunk_store<histogram_entry> store_;
    int64_t lowest_count_ = 0;
    bool has_common_ = false;
};

}  // namespace

int diff_histogram_range(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2,
                         int64_t count2) {
    // The part after each region loops here; the part before it recurses.
    for (;;) {
        if (count1 == 0 || count2 == 0) {
            pair->file1.mark_changed(line1, count1);
            pair->file2.mark_changed(line2, count2);
            return 0;
        }
        region best;
        // The index is a temporary and is gone before the recursion below, so nested ranges do not
        // pile up indexes.
        int const found = histogram_index(*pair, line1, count1, line2, count2).find_region(&best);
        if (found < 0) return -1;
        if (found > 0) return diff_fall_back(pair, flags, line1, count1, line2, count2);
        if (best.begin1 == 0 && best.begin2 == 0) {
            pair->file1.mark_changed(line1, count1);
            pair->file2.mark_changed(line2, count2);
            return 0;
        }
        // The region has at least one line, so both remaining parts are smaller than this range
        // and the recursion ends.
        if (diff_histogram_range(pair, flags, line1, best.begin1 - line1, line2, best.begin2 - line2) < 0) return -1;
        count1 = line1 + count1 - 1 - best.end1;
        line1 = best.end1 + 1;
        count2 = line2 + count2 - 1 - best.end2;
        line2 = best.end2 + 1;
    }
}

}  // namespace zgit
