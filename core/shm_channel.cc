#include "core/shm_channel.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/clock.h"
#include "core/sanitizers.h"
#include "core/spin_lock.h"
#include "core/string_buffer.h"

#if defined(CORVANE_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Empty tries of a writer facing a full ring before it parks.
constexpr int write_spin_limit = 1000;

// The writer publishes its index at least this often, so the reader copies
// a large message out while the rest is still being copied in; one copy of
// the whole ring before the first publication leaves the reader idle
// meanwhile (measured: a 1 MiB round trip takes three times as long).
constexpr unsigned long write_piece = 32768;

constexpr char semaphore_error[] = "Failed to create semaphore";

// Messages up to this size, with their length, are framed on the stack.
using small_message = char[512];


std::string semaphore_name(char const* channel_name, char side) {
    return std::string("/") + channel_name + ':' + side;
}

bool check_name(char const* name, std::string* error) {
    char const* text = nullptr;
    // The system drops a leading slash from segment and semaphore names, so
    // a name with one would be made under another name than it is checked
    // by; one inside a name is refused anyway.
    if (!name || !*name || std::strchr(name, '/')) text = "Invalid name";
    else if (std::strlen(name) > shm_channel_max_name_length) text = "Name too long";
    if (text && error) *error = text;
    return !text;
}

// Unlinks a left-over of the same name first: names are built from process
// ids, which the system reuses after a crash.
sem_t* create_semaphore(std::string const& name, unsigned int value) {
    sem_unlink(name.c_str());
    sem_t* s = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, value);
    return s == SEM_FAILED ? nullptr : s;
}

// Null with *foreign set when the semaphore is another user's or others may
// reach it: its file (where the system keeps named semaphores) is checked
// once it is open, so a file swapped in before the check is caught too.
sem_t* open_semaphore(std::string const& name, bool* foreign) {
    sem_t* s = sem_open(name.c_str(), 0);
    if (s == SEM_FAILED) return nullptr;
    struct stat info;
    std::string const file = "/dev/shm/sem." + name.substr(1);
    if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !is_ours_alone(info)) {
        sem_close(s);
        *foreign = true;
        return nullptr;
    }
    sem_unlink(name.c_str());
    return s;
}

void post(sem_t* s) {
    if (s) sem_post(s);
}

void release(shm_channel* channel) {
    if (channel->read_signal) sem_close(channel->read_signal);
    if (channel->write_signal) sem_close(channel->write_signal);
    close_shared_memory(channel->memory);
    delete channel;
}

}  // namespace

bool shm_channel::write_message(char const* data, unsigned long len) {
    if (len > max_message_length || len > UINT32_MAX) return false;
    uint32_t const length = uint32_t(len);
    {
        lock_guard hold(&write_lock);
        if (len <= sizeof(small_message) - sizeof length) {
            // One copy into the ring and one publication of the index.
            small_message framed;
            std::memcpy(framed, &length, sizeof length);
            if (len > 0) std::memcpy(framed + sizeof length, data, len);
            write_bytes(framed, sizeof length + len, false);
        } else if (write_bytes(&length, sizeof length, true)) {
            write_bytes(data, len, false);
        }
    }
    signal_reader();
    return !poisoned.load(std::memory_order_acquire);
}

bool shm_channel::read_message(string_buffer* out, int spin_count, long timeout_ms) {
    timespec deadline;
    timespec const* limit = nullptr;
    if (timeout_ms > 0) {
        time_now(&deadline);
        deadline = timespec_after_milliseconds(deadline, timeout_ms > long(UINT_MAX) ? UINT_MAX : unsigned(timeout_ms));
        limit = &deadline;
    }
    uint32_t length;
    bool ok = read_bytes(&length, sizeof length, spin_count, limit) && length <= max_message_length;
    if (ok) {
        out->resize(length);
        ok = read_bytes(out->data, length, spin_count, nullptr);
    }
    if (!ok) {
        poison_channel();
        return false;
    }
    signal_writer();
    return true;
}

void shm_channel::poison_channel() {
    poisoned.store(true, std::memory_order_release);
    signal_writer();
    signal_reader();
}

void shm_channel::wait_write_signal() { sem_wait(write_signal); }

bool shm_channel::wait_read_signal(timespec const* deadline) {
    int const result = deadline ? sem_clockwait(read_signal, CLOCK_MONOTONIC, deadline) : sem_wait(read_signal);
#if defined(CORVANE_THREAD_SANITIZER)
    // The thread sanitizer does not know sem_clockwait; a unit taken orders
    // us after the post that gave it.
    if (deadline && result == 0) __tsan_acquire(read_signal);
#endif
    return result == 0 || errno == EINTR;
}

void shm_channel::signal_reader() { post(read_signal); }

void shm_channel::signal_writer() { post(write_signal); }

// Besides the posts the waiting rules need, a side posts the other's
// semaphore when it finds the ring empty (writer, with more of the message
// to come) or full (reader): the other side may be parked there, and waking
// it at once keeps both copying while a large message streams through.

bool shm_channel::write_bytes(void const* data, unsigned long len, bool message_continues) {
    auto const* next = static_cast<char const*>(data);
    unsigned long left = len;
    int spins = 0;
    while (left > 0) {
        if (poisoned.load(std::memory_order_acquire)) return false;
        ring_transfer const t = ring->write_bytes(&producer, next, std::min(left, write_piece));
        if (t.corrupt) {
            poison_channel();
            return false;
        }
        if (t.bytes > 0) {
            next += t.bytes;
            left -= t.bytes;
            spins = 0;
            if (t.used_before == 0 && (left > 0 || message_continues)) signal_reader();
        } else if (spins < write_spin_limit) {
            ++spins;
            spin_wait_hint();
        } else {
            // Full: the consumer may be parked. Once parked, every further
            // empty try parks again at once.
            signal_reader();
            wait_write_signal();
        }
    }
    return true;
}

bool shm_channel::read_bytes(void* buffer, unsigned long len, int spin_count, timespec const* deadline) {
    auto* next = static_cast<char*>(buffer);
    unsigned long left = len;
    int spins = 0;
    while (left > 0) {
        if (poisoned.load(std::memory_order_acquire)) return false;
        ring_transfer const t = ring->read_bytes(&consumer, next, left);
        if (t.corrupt) return false;
        if (t.bytes > 0) {
            next += t.bytes;
            left -= t.bytes;
            spins = 0;
            if (t.used_before == lock_free_ring_buffer::capacity - 1) signal_writer();
        } else if (spins < spin_count) {
            ++spins;
            spin_wait_hint();
        } else {
            // Empty: the producer may be parked on a full ring.
            signal_writer();
            if (!wait_read_signal(deadline)) return false;
        }
    }
    return true;
}

shm_channel* create_shm_channel(char const* name, std::string* error) {
    if (!check_name(name, error)) return nullptr;
    unlink_shared_memory(name);
    shm_handle memory = create_shared_memory(name, shm_channel_segment_size, error);
    if (!memory.address) return nullptr;
    // A segment made with O_EXCL and sized by ftruncate reads as zeros, so
    // both indices start at 0 and the reserved bytes are clear.
    auto* channel = new shm_channel;
    channel->memory = memory;
    channel->ring = static_cast<lock_free_ring_buffer*>(memory.address);
    std::string const read_name = semaphore_name(name, 'r');
    std::string const write_name = semaphore_name(name, 'w');
    channel->read_signal = create_semaphore(read_name, 0);
    channel->write_signal = create_semaphore(write_name, 1);
    if (!channel->read_signal || !channel->write_signal) {
        if (channel->read_signal) sem_unlink(read_name.c_str());
        if (channel->write_signal) sem_unlink(write_name.c_str());
        unlink_shared_memory(name);
        release(channel);
        if (error) *error = semaphore_error;
        return nullptr;
    }
    return channel;
}

shm_channel* open_shm_channel(char const* name, std::string* error) {
    if (!check_name(name, error)) return nullptr;
    shm_handle memory = open_shared_memory(name, shm_channel_segment_size, error);
    if (!memory.address) return nullptr;
    auto* channel = new shm_channel;
    channel->memory = memory;
    channel->ring = static_cast<lock_free_ring_buffer*>(memory.address);
    bool foreign = false;
    channel->read_signal = open_semaphore(semaphore_name(name, 'r'), &foreign);
    channel->write_signal = open_semaphore(semaphore_name(name, 'w'), &foreign);
    if (!channel->read_signal || !channel->write_signal) {
        release(channel);
        if (error) *error = foreign ? not_our_channel : semaphore_error;
        return nullptr;
    }
    // The creator may already have written; take up both positions where
    // they stand, and refuse positions outside the ring.
    uint64_t const written = channel->ring->write_index.load(std::memory_order_acquire);
    uint64_t const read = channel->ring->read_index.load(std::memory_order_acquire);
    if (written < lock_free_ring_buffer::capacity && read < lock_free_ring_buffer::capacity) {
        channel->producer = {written, read};
        channel->consumer = {read, written};
    } else {
        channel->poison_channel();
    }
    return channel;
}

bool shm_write(shm_channel* channel, void const* data, unsigned long len) {
    return channel->write_message(static_cast<char const*>(data), len);
}

bool shm_read(shm_channel* channel, string_buffer* out, int spin_count, long timeout_ms) {
    return channel->read_message(out, spin_count, timeout_ms);
}

void poison_shm_channel(shm_channel* channel) { channel->poison_channel(); }

void close_shm_channel(shm_channel* channel) {
    if (channel) release(channel);
}

void destroy_shm_channel(shm_channel* channel, char const* name) {
    if (!channel) return;
    unlink_shared_memory(name);
    sem_unlink(semaphore_name(name, 'r').c_str());
    sem_unlink(semaphore_name(name, 'w').c_str());
    close_shm_channel(channel);
}
