#pragma once
// spin_lock: a lock for sections of a few instructions, with exponential
// back-off and then yielding while it is held elsewhere.

#include <atomic>
#include <cstdint>

// Tells the processor the caller is spinning (pause / wfe), so a busy wait
// yields pipeline and power to the thread it waits for.
void spin_wait_hint();

class spin_lock {
public:
    bool try_lock() {
        uint32_t expected = 0;
        return state.compare_exchange_strong(expected, 1, std::memory_order_seq_cst);
    }
    void lock();
    void unlock() { state.store(0, std::memory_order_seq_cst); }

private:
    std::atomic<uint32_t> state{0};
};
