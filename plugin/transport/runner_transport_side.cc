#include "plugin/transport/runner_transport_side.h"

#include "core/thread.h"
#include "plugin/transport/shm_bundle.h"

bool g_is_main_thread_blocking = false;

bool is_app_blocking_while_sending(uint32_t event_id) {
    if (event_id < 4 || event_id > 71) return false;
    return event_id != 40 && event_id != 43 && event_id != 44 && event_id != 47;
}

shm_channel* send_channel(shm_bundle* bundle) {
    if (is_main_thread() && g_is_main_thread_blocking) return bundle->write_channel;
    return bundle->async_write_channel;
}
