/*
 * Compares shm_channel with a Unix socketpair, by round trip and by throughput. In each benchmark
 * the main thread sends and a second thread either echoes the messages or counts them in an atomic
 * that the main thread waits on. The pair of channels or sockets lives on the benchmark's stack
 * and is shared with that thread by pointer, so a finished run first ends the thread's loop, then
 * joins it, and only then lets the pair be destroyed.
 */
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shm_channel.h"
#include "core/string_buffer.h"
#include "core/thread.h"

namespace {

// Two threads of one process talk over our channel and over a Unix stream
// socketpair carrying the same framing (a u32 length and the bytes). Round
// trip: the benchmark thread sends a message, a second thread echoes it back
// whole. Throughput: the second thread only reads, and each iteration sends
// about 4 MiB and waits until all of it has been read.

// The reply-waiting spin count of the channel's users.
constexpr int spin_count = 1000;

// The process id keeps names apart between processes running at once, and the counter between
// calls in one process, as in corv_bench_1234_request_1. The counter is a plain int, so calls must
// not overlap; here the benchmark's own thread makes them.
std::string channel_name(char const* what) {
    static int counter = 0;
    return "corv_bench_" + std::to_string(getpid()) + "_" + what + "_" + std::to_string(++counter);
}

// 64-byte messages give 65,536 a batch, 64 KiB gives 64 and 1 MiB gives 4. The lower bound of one
// keeps a size above 4 MiB from yielding an empty batch.
long messages_per_batch(long size) { return std::max(1L, (4L << 20) / size); }

// ---- ours ----

struct channel_pair {
    // The names must be declared before the channels: members are initialized in order of
    // declaration, and the channels are created from these strings. The destructor needs them
    // again.
    std::string request_name = channel_name("request"), reply_name = channel_name("reply");
    shm_channel* request = create_shm_channel(request_name.c_str(), nullptr);
    shm_channel* reply = create_shm_channel(reply_name.c_str(), nullptr);
    std::atomic<long> consumed{0};

    ~channel_pair() {
        destroy_shm_channel(request, request_name.c_str());
        destroy_shm_channel(reply, reply_name.c_str());
    }
};

// Runs until a read or a write fails. The poisoning at the end of bm_round_trip_ours is there to
// bring that about.
void* echo_channel(void* arg) {
    auto* pair = static_cast<channel_pair*>(arg);
    string_buffer message;
    while (shm_read(pair->request, &message, spin_count, 0))
        if (!shm_write(pair->reply, message.data, message.length)) break;
    return nullptr;
}

void* drain_channel(void* arg) {
    auto* pair = static_cast<channel_pair*>(arg);
    string_buffer message;
    while (shm_read(pair->request, &message, spin_count, 0)) pair->consumed.fetch_add(1, std::memory_order_release);
    return nullptr;
}

void bm_round_trip_ours(benchmark::State& state) {
    channel_pair pair;
    if (!pair.request || !pair.reply) return state.SkipWithError("no channel");
    std::string const message(state.range(0), 'm');
    string_buffer answer;
    thread_handle echo = create_thread(echo_channel, &pair);
    for (auto _ : state) {
        shm_write(pair.request, message.data(), message.size());
        // Only one message is in flight at a time, so the next reply must belong to the message
        // just sent; its length is checked, not its bytes.
        if (!shm_read(pair.reply, &answer, spin_count, 0) || answer.length != message.size())
            return state.SkipWithError("lost reply");
    }
    // The echo thread has no other signal to stop, so this has to come before the join.
    poison_shm_channel(pair.request);
    join_thread(echo);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void bm_throughput_ours(benchmark::State& state) {
    channel_pair pair;
    if (!pair.request) return state.SkipWithError("no channel");
    std::string const message(state.range(0), 'm');
    long const batch = messages_per_batch(state.range(0));
    // A running total over all iterations, because consumed is not reset between them either.
    long sent = 0;
    thread_handle reader = create_thread(drain_channel, &pair);
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) shm_write(pair.request, message.data(), message.size());
        sent += batch;
        // Spins without sleeping, so no wake-up delay enters the timing. The acquire load pairs
        // with the release increment in drain_channel.
        while (pair.consumed.load(std::memory_order_acquire) != sent) {
        }
    }
    poison_shm_channel(pair.request);
    join_thread(reader);
    state.SetBytesProcessed(sent * state.range(0));
}

// ---- socketpair ----

bool write_all(int fd, void const* data, size_t n) {
    auto const* p = static_cast<char const*>(data);
    while (n > 0) {
        // A stream socket may take fewer bytes than offered, so the loop moves on by what was
        // accepted. With n at zero it makes no call and succeeds.
        ssize_t const k = write(fd, p, n);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

bool read_all(int fd, void* data, size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t const k = read(fd, p, n);
        // Zero means the other side has shut down. That is how the echo and drain threads learn
        // that the benchmark is over.
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// One writev for the length and the bytes, as a careful user would.
bool send_framed(int fd, std::string const& message) {
    uint32_t const length = uint32_t(message.size());
    // iovec holds non-const pointers because readv shares it; writev only reads through them.
    iovec parts[2] = {{const_cast<uint32_t*>(&length), sizeof length},
                      {const_cast<char*>(message.data()), message.size()}};
    ssize_t const k = writev(fd, parts, 2);
    if (k < 0) return false;
    size_t const done = size_t(k);
    // Finishes a partial writev. A 64-byte message makes 68 bytes with its length: if 2 were
    // taken, the length's last 2 bytes and then the whole message follow; if 10 were taken, 6 of
    // them belong to the message and the 58 from offset 6 remain. After a full write nothing is
    // left, and write_all returns at once.
    if (done < sizeof length) return write_all(fd, reinterpret_cast<char const*>(&length) + done, sizeof length - done) &&
                                      write_all(fd, message.data(), message.size());
    return write_all(fd, message.data() + (done - sizeof length), message.size() - (done - sizeof length));
}

bool receive_framed(int fd, std::string* message) {
    // In the machine's own byte order, which is enough as both ends are in one process.
    uint32_t length;
    if (!read_all(fd, &length, sizeof length)) return false;
    message->resize(length);
    return read_all(fd, message->data(), length);
}

struct socket_pair {
    // The -1 values remain when socketpair fails, which lets the benchmarks test ends[0] and the
    // destructor skip closing. The benchmark thread uses ends[0] and the second thread ends[1];
    // one pair carries both directions, where our side needs two channels.
    int ends[2] = {-1, -1};
    std::atomic<long> consumed{0};
    socket_pair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~socket_pair() {
        for (int fd : ends)
            if (fd >= 0) close(fd);
    }
};

void* echo_socket(void* arg) {
    auto* pair = static_cast<socket_pair*>(arg);
    std::string message;
    while (receive_framed(pair->ends[1], &message))
        if (!send_framed(pair->ends[1], message)) break;
    return nullptr;
}

void* drain_socket(void* arg) {
    auto* pair = static_cast<socket_pair*>(arg);
    std::string message;
    while (receive_framed(pair->ends[1], &message)) pair->consumed.fetch_add(1, std::memory_order_release);
    return nullptr;
}

void bm_round_trip_socketpair(benchmark::State& state) {
    socket_pair pair;
    if (pair.ends[0] < 0) return state.SkipWithError("no socketpair");
    std::string const message(state.range(0), 'm');
    std::string answer;
    thread_handle echo = create_thread(echo_socket, &pair);
    for (auto _ : state) {
        send_framed(pair.ends[0], message);
        if (!receive_framed(pair.ends[0], &answer) || answer.size() != message.size())
            return state.SkipWithError("lost reply");
    }
    // Wakes the echo thread with an end of stream while leaving the descriptor open, so the
    // destructor is still the one place that closes it.
    shutdown(pair.ends[0], SHUT_RDWR);
    join_thread(echo);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void bm_throughput_socketpair(benchmark::State& state) {
    socket_pair pair;
    if (pair.ends[0] < 0) return state.SkipWithError("no socketpair");
    std::string const message(state.range(0), 'm');
    long const batch = messages_per_batch(state.range(0));
    long sent = 0;
    thread_handle reader = create_thread(drain_socket, &pair);
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) send_framed(pair.ends[0], message);
        sent += batch;
        // The same spinning wait as in bm_throughput_ours, so both sides pay alike for learning
        // that the batch was read.
        while (pair.consumed.load(std::memory_order_acquire) != sent) {
        }
    }
    shutdown(pair.ends[0], SHUT_RDWR);
    join_thread(reader);
    state.SetBytesProcessed(sent * state.range(0));
}

// Wall time is used because part of the work happens on the second thread, and the benchmark
// thread's processor time would leave that out.
void message_sizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime(); }

BENCHMARK(bm_round_trip_ours)->Name("shm_round_trip/ours")->Apply(message_sizes);
BENCHMARK(bm_round_trip_socketpair)->Name("shm_round_trip/socketpair")->Apply(message_sizes);
BENCHMARK(bm_throughput_ours)->Name("shm_throughput/ours")->Apply(message_sizes);
BENCHMARK(bm_throughput_socketpair)->Name("shm_throughput/socketpair")->Apply(message_sizes);

}  // namespace
