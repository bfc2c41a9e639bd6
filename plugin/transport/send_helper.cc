#include "plugin/transport/send_helper.h"

#include "core/log.h"
#include "core/thread.h"

namespace {

// Empty tries of a main-thread wait before it parks: the reply usually
// follows at once.
constexpr int wait_spin_count = 1000;

bool main_thread_wait(shm_bundle* bundle, reply_entry* entry, string_buffer* incoming, substring* result) {
    transport_side* side = current_transport_side();
    for (;;) {
        side->wait_read_starts(*bundle, *entry);
        bool const read = shm_read(bundle->read_channel, incoming, wait_spin_count, 0);
        side->wait_read_ends();
        if (!read) {
            bundle->poison_shm_channels();
            return false;
        }
        binary_input_stream in(incoming->data, incoming->data + incoming->length);
        uint32_t const message_id = read_primitive<uint32_t>(in);
        if (!in.ok()) {
            log_refused_message("empty message", bundle->index, 0);
            continue;
        }
        if (message_id != 0) {
            side->handle_protocol_message(bundle->index, *incoming);
            // A wait nested inside that call may have read our reply.
            if (entry->state == reply_received) {
                *result = substring(entry->reply.data, entry->reply.data + entry->reply.length);
                return true;
            }
            continue;
        }
        uint32_t const reply_id = read_primitive<uint32_t>(in);
        if (!in.ok()) {
            log_refused_message("reply without an id", bundle->index, 0);
            continue;
        }
        substring const bytes(in.cur, in.end);
        if (reply_id == entry->reply_id) {
            *result = bytes;
            return true;
        }
        if (reply_entry* outer = bundle->find_main_wait(reply_id)) {
            outer->reply.resize(0);
            outer->reply.append(bytes);
            outer->state = reply_received;
            continue;
        }
        bundle->recv_reply(reply_id, bytes);
    }
}

}  // namespace

bool write_encoded(shm_channel* channel, binary_output_stream const& out) {
    unsigned long const length = static_cast<unsigned long>(out.end - out.begin);
    if (!channel) return false;
    if (length > channel->max_message_length) {
        CORVANE_LOG_HERE << "plugin transport: a message of " << length << " bytes is too long to send";
        return false;
    }
    return shm_write(channel, out.begin, length);
}

void log_refused_message(char const* what, uint64_t bundle_index, uint32_t message_id) {
    CORVANE_LOG_HERE << "plugin transport: refused a malformed " << what << " (message " << message_id
                     << ") from peer " << bundle_index;
}

bool await_reply_bytes(shm_bundle* bundle, reply_entry* entry, string_buffer* incoming, substring* result) {
    if (!is_main_thread()) {
        entry->signal->wait();
        if (entry->state != reply_received) return false;
        *result = substring(entry->reply.data, entry->reply.data + entry->reply.length);
        return true;
    }
    entry->state = reply_waiting;
    ++g_main_thread_wait_count;
    bundle->main_waits.push_back(entry);
    bool const replied = main_thread_wait(bundle, entry, incoming, result);
    bundle->main_waits.pop_back();
    --g_main_thread_wait_count;
    return replied;
}
