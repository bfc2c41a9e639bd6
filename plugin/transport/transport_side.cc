/*
 * Keeps the installed transport_side in an atomic pointer, null until set; the release store pairs
 * with the acquire load.
 */
#include "plugin/transport/transport_side.h"

#include <atomic>

namespace {

std::atomic<transport_side*> installed{nullptr};

}  // namespace

int32_t g_main_thread_wait_count = 0;

void set_transport_side(transport_side* side) { installed.store(side, std::memory_order_release); }

transport_side* current_transport_side() { return installed.load(std::memory_order_acquire); }
