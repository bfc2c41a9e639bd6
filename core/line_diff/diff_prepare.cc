/*
 * Cuts both texts into lines and gives each a class id, so later steps compare integers instead of
 * bytes. One classifier serves both files, which makes ids comparable between them and counts each
 * class per file. For Myers, the common head and tail are then set aside, and lines unlikely to
 * find a useful match are marked changed at once; the rest become the effective lines. That
 * cleanup has to wait until both texts are cut, because only then are the counts complete.
 */
#include "core/line_diff/diff_prepare.h"

#include <algorithm>
#include <cstring>

namespace zgit {
namespace {

constexpr int64_t histogram_sample = 20;
constexpr int64_t default_sample = 256;
constexpr int64_t frequency_cap = 1024;
constexpr int64_t run_window = 100;
constexpr int64_t run_factor = 4;

// One byte into the line hash, taken as a signed value.
uint64_t hash_step(uint64_t hash, char c) {
    return (hash + (hash << 5)) ^ static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
}

// The bytes the C locale calls space.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One class of equal lines.
struct line_class {
    char const* line = nullptr;
    int64_t size = 0;
    uint64_t hash = 0;
    int64_t id = 0;
    int64_t count1 = 0;
    int64_t count2 = 0;
    line_class* next = nullptr;
};

class line_classifier {
public:
    bool init(int64_t expected, uint64_t flags) {
        flags_ = flags;
        bits_ = diff_hash_bits(static_cast<uint64_t>(expected));
        store_.init(expected);
        return buckets_.allocate(int64_t{1} << bits_, true) && classes_.reserve(expected);
    }

    // Replaces the record's hash by its class id.
    bool classify(int pass, diff_record* record) {
        // The key still holds the hash here, so a record can be classified only once.
        line_class** bucket = &buckets_[static_cast<int64_t>(diff_bucket(record->key, bits_))];
        line_class* c = *bucket;
        // Equal hashes do not prove equal lines. The newline is not hashed, so a last line without
        // one shares its hash with the same line that has one, and unless whitespace is ignored
        // only the byte comparison tells them apart.
        while (c &&
               !(c->hash == record->key && diff_lines_equal(c->line, c->size, record->bytes, record->size, flags_)))
            c = c->next;
        if (!c) {
            c = store_.allocate();
            // The push comes first, so size() - 1 is the new class's own position, which by_id
            // relies on.
            if (!c || !classes_.push_back(c)) return false;
            *c = {record->bytes, record->size, record->key, classes_.size() - 1, 0, 0, *bucket};
            *bucket = c;
        }
        ++(pass == 1 ? c->count1 : c->count2);
        record->key = static_cast<uint64_t>(c->id);
        return true;
    }

    line_class const& by_id(uint64_t id) const { return *classes_[static_cast<int64_t>(id)]; }

private:
    uint64_t flags_ = 0;
    unsigned bits_ = 1;
    diff_array<line_class*> buckets_;
    chunk_store<line_class> store_;
    diff_array<line_class*> classes_;
};

bool cut_lines(int pass, diff_text text, int64_t expected, uint64_t flags, bool myers, line_classifier* classifier,
               diff_file* file) {
    file->record_store.init(expected);
    if (!file->records.reserve(expected)) return false;
    char const* cursor = text.data;
    char const* const end = text.data + text.size;
    while (cursor < end) {
        char const* const start = cursor;
        uint64_t const hash = diff_hash_line(&cursor, end, flags);
        diff_record* record = file->record_store.allocate();
        if (!record || !file->records.push_back(record)) return false;
        *record = {start, cursor - start, hash};
        if (!classifier->classify(pass, record)) return false;
    }
    int64_t const n = file->line_count();
    if (!file->changed_storage.allocate(n + 2, true)) return false;
    file->changed = file->changed_storage.data() + 1;
    if (myers && !(file->effective_index.allocate(n + 1, false) && file->effective_class.allocate(n + 1, false)))
        return false;
    // Covers the whole file; an empty one gets 0 to -1, a range without lines.
    file->trim_start = 0;
    file->trim_end = n - 1;
    return true;
}

void trim_ends(diff_file* file1, diff_file* file2) {
    int64_t const n1 = file1->line_count(), n2 = file2->line_count();
    int64_t limit = std::min(n1, n2);
    int64_t head = 0;
    while (head < limit && file1->key(head) == file2->key(head)) ++head;
    // Keeps head lines from being counted again in the tail. For lines a, a against a single a,
    // head is 1 and the limit drops to 0, which leaves one line in file 1 and none in file 2.
    limit -= head;
    int64_t tail = 0;
    while (tail < limit && file1->key(n1 - 1 - tail) == file2->key(n2 - 1 - tail)) ++tail;
    file1->trim_start = file2->trim_start = head;
    file1->trim_end = n1 - tail - 1;
    file2->trim_end = n2 - tail - 1;
}

// Line kinds for the cleanup: 0 unmatched, 1 matched, 2 frequent.
enum : char { unmatched = 0, matched = 1, frequent = 2 };

// Whether the frequent line at i sits in a run of unmatched lines.
bool in_unmatched_run(char const* kinds, int64_t i, int64_t start, int64_t end) {
    // Looks at no more than 100 lines each way, which bounds the work per frequent line.
    start = std::max(start, i - run_window);
    end = std::min(end, i + run_window);
    int64_t unmatched_before = 0, frequent_before = 1;
    for (int64_t j = i - 1; j >= start && kinds[j] != matched; --j)
        ++(kinds[j] == unmatched ? unmatched_before : frequent_before);
    // With no unmatched line on this side, the line is not inside a run and stays in the search.
    if (unmatched_before == 0) return false;
    int64_t unmatched_after = 0, frequent_after = 1;
    for (int64_t j = i + 1; j <= end && kinds[j] != matched; ++j)
        ++(kinds[j] == unmatched ? unmatched_after : frequent_after);
    if (unmatched_after == 0) return false;
    int64_t const frequents = frequent_before + frequent_after;
    // Needs more than three unmatched lines per frequent one. The line itself was counted once on
    // each side, so with no other frequent line nearby it takes 7 unmatched ones: 2 * 4 < 2 + 7.
    return frequents * run_factor < frequents + unmatched_before + unmatched_after;
}

bool keep_effective_lines(line_classifier const& classifier, int pass, diff_file* file, char* kinds) {
    // For 1000 lines the estimate is 32, so a line that occurs 32 times or more in the other file
    // is frequent.
    int64_t const limit = std::min(diff_sqrt_estimate(file->line_count()), frequency_cap);
    for (int64_t i = file->trim_start; i <= file->trim_end; ++i) {
        line_class const& c = classifier.by_id(file->key(i));
        int64_t const others = pass == 1 ? c.count2 : c.count1;
        kinds[i] = others == 0 ? unmatched : others >= limit ? frequent : matched;
    }
    int64_t count = 0;
    // Needs its own loop, because the run check reads kinds on both sides of i.
    for (int64_t i = file->trim_start; i <= file->trim_end; ++i) {
        if (kinds[i] == matched ||
            (kinds[i] == frequent && !in_unmatched_run(kinds, i, file->trim_start, file->trim_end))) {
            file->effective_index[count] = i;
            file->effective_class[count] = file->key(i);
            ++count;
        } else {
            // Marked here and left out of the effective arrays, so the search does not spend any
            // cost on it.
            file->changed[i] = 1;
        }
    }
    file->effective_count = count;
    return true;
}

bool clean_up(line_classifier const& classifier, diff_file* file1, diff_file* file2) {
    diff_array<char> kinds;
    // One buffer serves both files in turn: each call fills its trimmed range before reading it.
    if (!kinds.allocate(std::max(file1->line_count(), file2->line_count()) + 1, true)) return false;
    return keep_effective_lines(classifier, 1, file1, kinds.data()) &&
           keep_effective_lines(classifier, 2, file2, kinds.data());
}

}  // namespace

int64_t diff_guess_lines(diff_text text, int64_t sample) {
    int64_t lines = 0;
    char const* cursor = text.data;
    char const* const end = text.data + text.size;
    while (lines < sample && cursor < end) {
        ++lines;
        while (cursor < end && *cursor++ != '\n') {
        }
    }
    int64_t const sampled = cursor - text.data;
    // Applies the average line length to the whole text: 256 lines in 10240 bytes average 40, so
    // 1000000 bytes give 25000 lines. A sampled line has at least one byte, so the divisor is not
    // 0.
    if (lines && sampled) lines = text.size / (sampled / lines);
    return lines + 1;
}

// The smallest exponent whose power of two reaches n, kept between 1 and 32: 1000 gives 10, and 0
// or 1 gives 1.
unsigned diff_hash_bits(uint64_t n) {
    unsigned bits = 0;
    while (bits < 32 && (uint64_t{1} << bits) < n) ++bits;
    return bits ? bits : 1;
}

uint64_t diff_hash_line(char const** cursor, char const* end, uint64_t flags) {
    uint64_t hash = 5381;
    char const* p = *cursor;
    // Must skip the same bytes as diff_lines_equal, or lines that are equal without whitespace
    // would get different hashes and end up in different classes.
    if (flags & diff_ignore_whitespace) {
        for (; p < end && *p != '\n'; ++p)
            if (!is_space(*p)) hash = hash_step(hash, *p);
    } else {
        for (; p < end && *p != '\n'; ++p) hash = hash_step(hash, *p);
    }
    *cursor = p < end ? p + 1 : p;
    return hash;
}

bool diff_lines_equal(char const* line1, int64_t size1, char const* line2, int64_t size2, uint64_t flags) {
    if (size1 == size2 && std::memcmp(line1, line2, static_cast<size_t>(size1)) == 0) return true;
    if (!(flags & diff_ignore_whitespace)) return false;
    int64_t i1 = 0, i2 = 0;
    for (;;) {
        while (i1 < size1 && is_space(line1[i1])) ++i1;
        while (i2 < size2 && is_space(line2[i2])) ++i2;
        // Whitespace is skipped on both sides by now, so both lines must have ended together. The
        // newline counts as whitespace too, so a missing one makes no difference here.
        if (i1 == size1 || i2 == size2) return i1 == size1 && i2 == size2;
        if (line1[i1++] != line2[i2++]) return false;
    }
}

// One doubling for every two bits of n gives a power of two near the square root: 100 gives 16,
// and 0 gives 1.
int64_t diff_sqrt_estimate(int64_t n) {
    int64_t estimate = 1;
    for (; n > 0; n >>= 2) estimate <<= 1;
    return estimate;
}

int diff_prepare(diff_text text1, diff_text text2, diff_params params, diff_pair* pair) {
    *pair = diff_pair();
    uint64_t const algorithm = params.flags & diff_algorithm_bits;
    bool const myers = algorithm != diff_patience && algorithm != diff_histogram;
    int64_t const sample = algorithm == diff_histogram ? histogram_sample : default_sample;
    int64_t const expected1 = diff_guess_lines(text1, sample) + 1;
    int64_t const expected2 = diff_guess_lines(text2, sample) + 1;
    line_classifier classifier;
    bool const ok = classifier.init(expected1 + expected2 + 1, params.flags) &&
                    cut_lines(1, text1, expected1, params.flags, myers, &classifier, &pair->file1) &&
                    cut_lines(2, text2, expected2, params.flags, myers, &classifier, &pair->file2);
    if (ok && myers) trim_ends(&pair->file1, &pair->file2);
    // The pair is kept only when all steps succeeded; otherwise it is reset, so no half-built file
    // reaches the caller.
    if (ok && (!myers || clean_up(classifier, &pair->file1, &pair->file2))) return 0;
    *pair = diff_pair();
    return -1;
}

}  // namespace zgit
