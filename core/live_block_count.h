#pragma once
// The live blocks of a region that hands its blocks out one after another
// and goes with the last of them, freed on whichever thread frees it. While
// the region still hands out blocks its count holds a bias, so blocks freed
// meanwhile never bring it to zero.

#include <atomic>
#include <cstdint>

class live_block_count {
public:
    // Stops handing out after handed_out blocks; true when none of them is
    // live, so the region goes now.
    bool close(uint64_t handed_out) {
        uint64_t const unused = open_bias - handed_out;
        return live_.fetch_sub(unused, std::memory_order_acq_rel) == unused;
    }
    // Blocks freed; true when the region is closed and these were its last.
    bool release(uint64_t blocks = 1) { return live_.fetch_sub(blocks, std::memory_order_acq_rel) == blocks; }

private:
    static constexpr uint64_t open_bias = uint64_t{1} << 62;
    std::atomic<uint64_t> live_{open_bias};
};
