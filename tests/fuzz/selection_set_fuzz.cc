// Reads selection sets from arbitrary bytes, through the binary reader or
// the value reader, and then edits them. What was read keeps the merged
// order (checked by the library's checker), and so does every merging step
// (add, subtract, erase_empty) and insertion. Erasing and clamping drop
// repeats only, so they may leave a caret on its neighbour's end, but they
// never put regions out of order or make them overlap; the merging steps
// expect a merged set, so after those only shifts and clamps follow. What was
// read writes back and reads again as the same set.
//
// Input: a byte choosing the reader, two bytes giving the length of what it
// reads, those bytes, then steps of six bytes (what, position, length, flag).

#include <cstddef>
#include <cstdint>
#include <algorithm>

#include "core/binary_stream.h"
#include "core/json_reader.h"
#include "core/value.h"
#include "tandril/text/token/selection/check_selection_set.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

void expect_ordered(SelectionSet const& set, char const* after) {
    if (!check_selection_set(set).empty()) fuzz_expect(false, after);
}

void expect_apart(SelectionSet const& set, char const* after) {
    for (size_t i = 1; i < set.size(); ++i) fuzz_expect(set[i - 1].end() <= set[i].begin(), after);
}

bool read_set(bool binary, char const* begin, char const* end, SelectionSet* set) {
    if (binary) {
        binary_input_stream in(begin, end);
        in >> *set;
        return in.ok();
    }
    value v;
    return parse_value(substring(begin, end), &v, nullptr, nullptr, nullptr) && from_value(v, set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 3) return 0;
    bool const binary = data[0] & 1;
    size_t const length = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    char const* const begin = reinterpret_cast<char const*>(data + 3);

    SelectionSet set;
    bool const read = read_set(binary, begin, begin + length, &set);
    expect_ordered(set, "a set read keeps the order");
    if (read) {
        binary_output_stream out;
        out << set;
        SelectionSet again;
        fuzz_expect(read_set(true, out.begin, out.end, &again) && again == set, "the binary form reads back");
        SelectionSet from;
        fuzz_expect(from_value(to_value(set), &from) && from == set, "the value form reads back");
    }
    // Readers of saved sets bound them by their text before editing, which
    // keeps the edits' arithmetic within range.
    SelectionSet const unclamped = set;
    set.clamp(0, int64_t(1) << 24);
    expect_apart(set, "a clamped set stays apart");
    bool moved = set != unclamped;

    for (size_t at = 3 + length; at + 6 <= size; at += 6) {
        uint8_t const what = data[at];
        int64_t const pos = int64_t(data[at + 1]) | int64_t(data[at + 2]) << 8;
        int64_t const len = int64_t(data[at + 3]) | int64_t(data[at + 4]) << 8;
        bool const flag = data[at + 5] & 1;
        // Insertions keep a merged set merged; erasures and clamps may not.
        bool const loosens = what % 6 == 1 || what % 6 == 2;
        bool const merging = what % 6 >= 3;
        if (merging && moved) continue;
        switch (what % 6) {
        case 0: set.shift_for_insert(pos, len, flag, data[at + 5] & 2); break;
        case 1: set.shift_for_erase(SelectionRegion(pos, pos + len), flag); break;
        case 2: set.clamp(std::min(pos, len), std::max(pos, len)); break;
        case 3: set.add(SelectionRegion(flag ? pos + len : pos, flag ? pos : pos + len)); break;
        case 4: set.subtract(SelectionRegion(pos, pos + len), flag, data[at + 5] & 2); break;
        case 5: set.erase_empty(); break;
        }
        moved = moved || loosens;
        expect_apart(set, "an edit keeps the regions apart");
        if (!moved) expect_ordered(set, "an insertion or a merging edit keeps the order");
    }
    return 0;
}
