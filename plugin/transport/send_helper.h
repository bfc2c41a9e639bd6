#pragma once
// Outgoing calls and their replies. A call is a message whose id is not 0:
//   with a result   u32 message id, u32 reply id, the arguments
//   void            u32 message id, the arguments
// and a reply is u32 0, u32 reply id, the result, each value in its wire
// form. Which ids have a result both sides know from the catalogues.
//
// A call or reply of up to 512 bytes is encoded on the stack, without the
// heap.

#include <cstdint>
#include <optional>
#include <type_traits>

#include "core/binary_stream.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"
#include "plugin/transport/wire_containers.h"

// Writes the encoded bytes as one message; false when the channel is null
// or poisoned, or the message is too long to frame (logged).
bool write_encoded(shm_channel* channel, binary_output_stream const& out);
// Logs a message that does not decode to what its id says, which is then
// refused.
void log_refused_message(char const* what, uint64_t bundle_index, uint32_t message_id);

// Waits for the reply of the entry's call. On the main thread it reads the
// bundle's read channel itself, serving the peer's calls that arrive
// meanwhile (through the transport side), and keeps replies meant for the
// waits further out; `incoming` is its receive buffer. Other threads wait
// on the entry's semaphore. True with the reply's result bytes in *result,
// which point into the entry or into `incoming`.
bool await_reply_bytes(shm_bundle* bundle, reply_entry* entry, string_buffer* incoming, substring* result);

// The result bytes must be exactly one T; otherwise *out is reset to the
// zero value and the reply is refused.
template <typename T>
bool decode_reply(substring bytes, T* out, uint64_t bundle_index, uint32_t message_id) {
    binary_input_stream in(bytes.begin, bytes.end);
    in >> *out;
    if (in.ok() && in.cur == in.end) return true;
    *out = T{};
    log_refused_message("reply", bundle_index, message_id);
    return false;
}

// True when a reply was decoded into *out.
template <typename T>
bool wait_for_reply(shm_bundle* bundle, reply_entry* entry, T* out) {
    string_buffer incoming;
    substring bytes;
    if (!await_reply_bytes(bundle, entry, &incoming, &bytes)) return false;
    return decode_reply(bytes, out, bundle->index, entry->message_id);
}

// One outgoing call with a result of type T, built on the caller's stack.
template <typename T>
struct send_helper {
    uint32_t message_id;
    uint64_t bundle_index;
    reply_entry entry;
    // Sends even while the connection is not enabled (the editor's blocking
    // reload and unload).
    bool force_send = false;

    send_helper(uint32_t message_id, uint64_t bundle_index) : message_id(message_id), bundle_index(bundle_index) {}

    // Empty when the call was not sent or could not be written; otherwise
    // the reply's value, or T's zero value when the wait ended without one.
    template <typename... Args>
    std::optional<T> send_message(Args const&... args) {
        shm_bundle* bundle = shm_bundle::fetch(bundle_index);
        transport_side* side = current_transport_side();
        if (!force_send && !side->connection_enabled(bundle_index)) return std::nullopt;
        bundle->setup_reply_entry(&entry, message_id);
        // Not in the entry's storage: off the main thread the reply may land
        // there while the call is still being written.
        char storage[512];
        binary_output_stream out(storage, sizeof storage, false);
        out << message_id << entry.reply_id;
        ((out << args), ...);
        if (!write_encoded(side->call_channel(bundle), out)) {
            bundle->deregister_reply_entry(&entry);
            return std::nullopt;
        }
        std::optional<T> result(std::in_place);
        wait_for_reply(bundle, &entry, &*result);
        return result;
    }
};

// A void call: nothing is awaited and the peer sends no reply.
template <>
struct send_helper<void> {
    uint32_t message_id;  // first, so that a call without arguments is these four bytes
    uint64_t bundle_index;

    send_helper(uint32_t message_id, uint64_t bundle_index) : message_id(message_id), bundle_index(bundle_index) {}

    // True when the call was written.
    template <typename... Args>
    bool send_message(Args const&... args) {
        shm_bundle* bundle = shm_bundle::fetch(bundle_index);
        shm_channel* channel = current_transport_side()->call_channel(bundle);
        if constexpr (sizeof...(Args) == 0) {
            return channel && shm_write(channel, &message_id, sizeof message_id);
        } else {
            char storage[512];
            binary_output_stream out(storage, sizeof storage, false);
            out << message_id;
            ((out << args), ...);
            return write_encoded(channel, out);
        }
    }
};
