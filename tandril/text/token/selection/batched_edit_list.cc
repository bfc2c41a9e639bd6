#include "tandril/text/token/selection/batched_edit_list.h"

void batched_edit_list::add(int64_t position, int64_t length_change, bool stay) {
    uint64_t const low_bits = static_cast<uint64_t>(length_change) & ~(uint64_t{1} << 63);
    entries_.push_back({position, low_bits | (stay ? uint64_t{1} << 63 : 0)});
    sums_before_.push_back(total_);
    total_ += length_change;
}
