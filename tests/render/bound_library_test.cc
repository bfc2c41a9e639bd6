/*
 * Checks that calling a bound_function while load-time work is still binding it waits for the
 * binding, and that an unbound slot tests false.
 */
#include "render/bound_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/load_time_work.h"
#include "core/thread.h"

namespace {

int seven() { return 7; }

bound_function<int()> late_slot;
std::atomic<bool> binding_released{false};

void bind_when_released() {
    while (!binding_released.load()) sleep_in_ms(1);
    late_slot.bind(reinterpret_cast<void*>(&seven));
}

TEST(bound_function_threads, a_slot_read_while_its_binding_runs_waits_for_it) {
    start_load_time_work(bind_when_released);
    // Called through the empty slot, it would jump to null.
    std::thread caller([] { EXPECT_EQ(late_slot(), 7); });
    // Gives the caller time to reach the slot while it is still unbound; without the pause,
    // binding could finish first.
    sleep_in_ms(20);
    binding_released.store(true);
    caller.join();
}

TEST(bound_function, an_optional_slot_left_empty_stays_empty) {
    bound_function<int()> missing;
    EXPECT_FALSE(missing);
}

}  // namespace
