// Reads arbitrary bytes as flags, a filter and a candidate and matches them
// with the candidate's own weights and with weights taken from the input:
// nothing crashes, both forms give one score, a match marks one position
// per filter character below 192 on candidates that hold its character, the
// byte and UTF-32 forms agree on ASCII text, and the completion list's
// overlap of the same texts is a suffix of the typed text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/case_mapping.h"
#include "core/fuzzy_match.h"
#include "core/fuzzy_weights.h"
#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/view/auto_complete/completion_ranking_filter.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

void check(std::u32string const& filter, std::string const& candidate, std::vector<int8_t> const& weights,
           unsigned flags) {
    substring const w(reinterpret_cast<char const*>(weights.data()),
                      reinterpret_cast<char const*>(weights.data()) + weights.size());
    match_positions positions;
    int const score = fuzzy_match_positions(filter, candidate, w, &positions, flags);
    fuzz_expect(score == fuzzy_score(filter, candidate, w, flags), "both forms give one score");
    if (filter.empty()) fuzz_expect(score == 0 && positions.count() == 0, "an empty filter scores 0");
    if (score == fuzzy_no_match) {
        fuzz_expect(positions.count() == 0, "no match marks nothing");
    } else {
        fuzz_expect(positions.count() <= filter.size(), "at most one position per character");
        if (candidate.size() <= match_positions::capacity)
            fuzz_expect(positions.count() == filter.size(), "one position per character");
    }
    std::u32string const wide(candidate.begin(), candidate.end());
    bool const ascii = std::all_of(candidate.begin(), candidate.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) fuzz_expect(fuzzy_score(filter, wide, w, flags) == score, "bytes and UTF-32 agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    if (size < 2) return 0;
    unsigned const flags = data[0] & 0x3f;
    size_t const filter_length = std::min<size_t>(data[1], size - 2);
    std::string const filter_bytes(reinterpret_cast<char const*>(data) + 2, filter_length);
    std::string const candidate(reinterpret_cast<char const*>(data) + 2 + filter_length, size - 2 - filter_length);
    std::u32string const filter = convert_utf8_to_utf32(filter_bytes);

    std::vector<int8_t> weights(candidate.size());
    fuzzy_weights(reinterpret_cast<unsigned char const*>(candidate.data()), candidate.size(), weights.data());
    check(filter, candidate, weights, flags);
    std::vector<int8_t> raw(candidate.begin(), candidate.end());
    check(filter, candidate, raw, flags);

    std::u32string const trigger = convert_utf8_to_utf32(candidate);
    std::u32string const overlap = completion_overlap(filter, trigger);
    fuzz_expect(overlap.size() <= filter.size() && filter.ends_with(overlap), "the overlap ends the typed text");
    fuzz_expect(make_filter_tails(filter, 0).size() <= 33, "at most 33 tails");
    return 0;
}
