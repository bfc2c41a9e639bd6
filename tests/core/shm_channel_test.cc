/*
 * Tests a one-way message channel made of a ring in shared memory and two semaphores, where a
 * message travels as a 4-byte length followed by its bytes. Some tests write and read through the
 * creator's object alone; others add an opener, a second mapping that damages the ring, names made
 * by another user, or a Python process. A read time-out, a bad index or an oversized incoming
 * length poisons a channel for good, while an oversized outgoing message is merely refused. Names
 * stay in /dev/shm until unlinked, so created_channel and the foreign-name fixture clear them when
 * a test ends.
 */
#include "core/shm_channel.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/md5.h"
#include "core/string_buffer.h"
#include "tests/support/oracle.h"
#include "tests/support/test_user.h"

namespace {

// The ring's size in bytes, 524032 in the Python peer below. Indices run from 0 to C - 1 and equal
// indices mean empty, so one byte stays unused and at most C - 1 bytes can wait.
constexpr unsigned long C = lock_free_ring_buffer::capacity;

std::string fresh_name(char const* what) {
    static std::atomic<int> counter{0};
    return "corv_test_" + std::to_string(getpid()) + "_" + what + "_" + std::to_string(++counter);
}

bool exists(std::string const& path) { return access(path.c_str(), F_OK) == 0; }

// A created channel, destroyed (names unlinked) at the end of the test.
struct created_channel {
    explicit created_channel(char const* what) : name(fresh_name(what)) {
        std::string error;
        channel = create_shm_channel(name.c_str(), &error);
        // ASSERT cannot be used in a constructor, so a failed creation is only recorded here and
        // channel stays null.
        EXPECT_NE(channel, nullptr) << error;
    }
    ~created_channel() { destroy_shm_channel(channel, name.c_str()); }
    created_channel(created_channel const&) = delete;
    created_channel& operator=(created_channel const&) = delete;

    std::string name;
    shm_channel* channel = nullptr;
};

int semaphore_value(sem_t* s) {
    int value = -1;
    sem_getvalue(s, &value);
    return value;
}

std::string random_bytes(std::mt19937& rng, unsigned long n) {
    std::string out(n, '\0');
    for (unsigned long i = 0; i < n; i += 4) {
        uint32_t const word = rng();
        // The last word is cut to what is left: with n = 6 the steps copy 4 and then 2 bytes.
        std::memcpy(&out[i], &word, std::min(n - i, 4UL));
    }
    return out;
}

// Lengths for random messages: empty, small and medium ones, and one in
// `large_every` larger than the ring, which then passes in pieces.
unsigned long random_length(std::mt19937& rng, int index, int large_every) {
    // With large_every = 40 this picks index 20, 60, 100 and so on, by position and not by chance.
    // Lengths run from C - 10 to 3C - 11, so a few of the shortest may still fit the ring.
    if (index % large_every == large_every / 2) return C - 10 + rng() % (2 * C);
    unsigned const kind = rng() % 10;
    if (kind == 0) return 0;
    if (kind < 7) return 1 + rng() % 200;
    return rng() % 65536;
}

std::string md5_of(std::string const& bytes) {
    unsigned char digest[16];
    md5(bytes.data(), int(bytes.size()), digest);
    return std::string(reinterpret_cast<char*>(digest), 16);
}

TEST(shm_channel, creation_makes_owner_only_names_and_the_opener_removes_the_semaphore_names) {
    created_channel side("names");
    ASSERT_NE(side.channel, nullptr);
    for (char const* suffix : {":r", ":w"}) {
        struct stat info;
        ASSERT_EQ(stat(("/dev/shm/sem." + side.name + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0077, 0u) << suffix;
    }
    // Nothing is there to read yet, so a wait on read_signal sleeps; there is room, so the first
    // wait on write_signal passes at once.
    EXPECT_EQ(semaphore_value(side.channel->read_signal), 0);
    EXPECT_EQ(semaphore_value(side.channel->write_signal), 1);

    std::string error;
    shm_channel* peer = open_shm_channel(side.name.c_str(), &error);
    ASSERT_NE(peer, nullptr) << error;
    EXPECT_FALSE(exists("/dev/shm/sem." + side.name + ":r"));
    EXPECT_FALSE(exists("/dev/shm/sem." + side.name + ":w"));
    EXPECT_TRUE(exists("/dev/shm/" + side.name)) << "the opener unlinks the segment itself";
    unlink_shared_memory(side.name.c_str());
    close_shm_channel(peer);
}

TEST(shm_channel, names_are_checked_before_anything_is_made) {
    std::string error;
    // The longest name whose semaphore names the system still accepts.
    std::string const longest = fresh_name("max") + std::string(shm_channel_max_name_length, 'x');
    // The x padding alone is as long as the limit, so the cuts here and below land exactly on the
    // limit and one past it, whatever the process id.
    std::string const fits = longest.substr(0, shm_channel_max_name_length);
    shm_channel* channel = create_shm_channel(fits.c_str(), &error);
    ASSERT_NE(channel, nullptr) << error;
    destroy_shm_channel(channel, fits.c_str());

    std::string const leading_slash = "/" + fresh_name("slash");
    struct {
        std::string name;
        char const* text;
    } const cases[] = {
        {longest.substr(0, shm_channel_max_name_length + 1), "Name too long"},
        {"", "Invalid name"},
        {"has/slash", "Invalid name"},
        // Made, it could never be opened, not even by its owner.
        {leading_slash, "Invalid name"},
    };
    for (auto const& c : cases) {
        error.clear();
        EXPECT_EQ(create_shm_channel(c.name.c_str(), &error), nullptr) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
        // The name already brings its slash for the path. glibc drops a leading slash from a
        // semaphore name and puts "sem." before the rest, hence substr(1).
        if (!c.name.empty() && c.name[0] == '/') {
            EXPECT_NE(access(("/dev/shm" + c.name).c_str(), F_OK), 0) << "a segment was made for " << c.name;
            EXPECT_NE(access(("/dev/shm/sem." + c.name.substr(1) + ":r").c_str(), F_OK), 0) << c.name;
        }
        error.clear();
        EXPECT_EQ(open_shm_channel(c.name.c_str(), &error), nullptr) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
    }
    error.clear();
    EXPECT_EQ(open_shm_channel(fresh_name("absent").c_str(), &error), nullptr);
    EXPECT_EQ(error, "Does not exist");
}

TEST(shm_channel, the_opener_of_a_segment_without_semaphores_is_refused) {
    std::string const name = fresh_name("nosem");
    std::string error;
    shm_handle bare = create_shared_memory(name.c_str(), shm_channel_segment_size, &error);
    ASSERT_NE(bare.address, nullptr) << error;
    EXPECT_EQ(open_shm_channel(name.c_str(), &error), nullptr);
    EXPECT_EQ(error, "Failed to create semaphore");
    close_shared_memory(bare);
    unlink_shared_memory(name.c_str());
}

// Another user may make the names a channel is about to be opened by. The
// segment and semaphores are made in a child, as that user or as us, with
// the modes given; the names go at the end of the test.
class foreign_channel_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { user = test_support::make_test_user("corvshm").release(); }
    static void TearDownTestSuite() {
        if (!user) return;
        EXPECT_TRUE(test_support::remove_test_user(*user)) << "the test user " << user->name << " is left";
        delete user;
        user = nullptr;
    }
    void TearDown() override { remove_names(); }
    // Runs after each case as well as at the end, since the O_EXCL calls in make fail on a name
    // that still exists. Unlinking an absent name just returns an error, ignored here.
    void remove_names() {
        shm_unlink(("/" + name).c_str());
        sem_unlink(("/" + name + ":r").c_str());
        sem_unlink(("/" + name + ":w").c_str());
    }

    struct part {
        bool theirs;
        mode_t mode;
    };
    void make(part segment, part semaphores) {
        for (int step = 0; step < 2; ++step) {
            part const p = step == 0 ? segment : semaphores;
            // A fork for each step keeps the change of user and umask in the child, so the segment
            // and the semaphores can have different owners and the test process stays who it is.
            pid_t const pid = fork();
            if (pid == 0) {
                // _exit ends the child without running exit handlers or flushing stdio buffers
                // copied from the test process. The code tells apart a failed user change (2),
                // segment (3) and semaphore (4).
                if (p.theirs && !test_support::become(*user)) _exit(2);
                // With a umask of 022, mode 0666 would become 0644 and 0606 would become 0604, and
                // the cases would not test the modes they list.
                umask(0);
                if (step == 0) {
                    int const fd = shm_open(("/" + name).c_str(), O_CREAT | O_EXCL | O_RDWR, p.mode);
                    if (fd < 0 || ftruncate(fd, off_t(shm_channel_segment_size)) != 0) _exit(3);
                    _exit(0);
                }
                for (char const* side : {":r", ":w"}) {
                    // The last argument is the starting count: 1 for :w and 0 for :r, as in a
                    // channel made by create_shm_channel.
                    sem_t* s = sem_open(("/" + name + side).c_str(), O_CREAT | O_EXCL, p.mode, side[1] == 'w');
                    if (s == SEM_FAILED) _exit(4);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
        }
    }

    static test_support::test_user* user;
    std::string const name = fresh_name("foreign");
};

test_support::test_user* foreign_channel_test::user = nullptr;

TEST_F(foreign_channel_test, a_segment_or_semaphore_others_may_reach_is_not_our_channel) {
    if (!user) GTEST_SKIP() << "needs root and useradd to make a test user (running as uid " << geteuid() << ")";
    struct foreign_case {
        part segment;
        part semaphores;
        bool opens;
    };
    // The last case is the control: the same helper with our own names at mode 0600 gives a
    // channel that opens. Root can open files of any mode, so permission bits alone would not
    // bring about the six refusals.
    foreign_case const cases[] = {
        {{true, 0666}, {true, 0666}, false},   // another user's, open to all
        {{true, 0600}, {false, 0600}, false},  // another user's, private to them
        {{false, 0666}, {false, 0600}, false}, // ours, but open to all
        {{false, 0640}, {false, 0600}, false}, // ours, readable by the group
        {{false, 0600}, {true, 0666}, false},  // ours, with another user's semaphores
        {{false, 0600}, {false, 0606}, false}, // ours, with semaphores open to all
        {{false, 0600}, {false, 0600}, true},
    };
    for (foreign_case const& c : cases) {
        // Modes show in decimal in the trace: 0600 appears as 384 and 0666 as 438.
        SCOPED_TRACE(std::to_string(c.segment.theirs) + " " + std::to_string(c.segment.mode) + " / " +
                     std::to_string(c.semaphores.theirs) + " " + std::to_string(c.semaphores.mode));
        make(c.segment, c.semaphores);
        std::string error;
        shm_channel* channel = open_shm_channel(name.c_str(), &error);
        EXPECT_EQ(channel != nullptr, c.opens) << error;
        if (!c.opens) {
            EXPECT_EQ(error, "Not our channel");
        }
        // After a refusal this passes null, so close_shm_channel has to accept it.
        close_shm_channel(channel);
        remove_names();
    }
}

// A crashed process leaves its segment and semaphores behind, and a new
// process with the same id makes the same names. Creation replaces them.
TEST(shm_channel, names_left_by_a_killed_process_do_not_stop_creation) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::string const name = fresh_name("stale");
    // The leftovers differ from a fresh channel wherever the checks below look: counts 5 and 0
    // instead of 0 and 1, and 0xff in all 524288 bytes, so both indices would read as 2^64 - 1.
    // SIGKILL cannot be caught, so the process cannot clean up.
    auto const killed = test_support::run_command({"python3", "-c", R"(
import ctypes, os, signal, sys
name = sys.argv[1]
libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
for suffix, value in ((':r', 5), (':w', 0)):
    if not libc.sem_open(('/' + name + suffix).encode(), os.O_CREAT, 0o600, value):
        sys.exit(2)
with open('/dev/shm/' + name, 'wb') as f:
    f.write(b'\xff' * 524288)
os.kill(os.getpid(), signal.SIGKILL)
)", name});
    ASSERT_EQ(killed.exit_status, 128 + SIGKILL);
    ASSERT_TRUE(exists("/dev/shm/sem." + name + ":r"));

    std::string error;
    shm_channel* channel = create_shm_channel(name.c_str(), &error);
    ASSERT_NE(channel, nullptr) << error;
    EXPECT_EQ(semaphore_value(channel->read_signal), 0);
    EXPECT_EQ(semaphore_value(channel->write_signal), 1);
    EXPECT_EQ(channel->ring->write_index.load(), 0u);
    EXPECT_EQ(channel->ring->read_index.load(), 0u);
    EXPECT_EQ(channel->ring->data[C - 1], 0) << "the old segment's bytes are gone";

    ASSERT_TRUE(shm_write(channel, "after", 5));
    string_buffer out;
    ASSERT_TRUE(shm_read(channel, &out, 0, 1000));
    EXPECT_EQ(out.str(), "after");
    destroy_shm_channel(channel, name.c_str());
    EXPECT_FALSE(exists("/dev/shm/" + name));
    EXPECT_FALSE(exists("/dev/shm/sem." + name + ":r"));
    EXPECT_FALSE(exists("/dev/shm/sem." + name + ":w"));
}

TEST(shm_channel, messages_pass_from_creator_to_opener_including_empty_ones) {
    created_channel side("pass");
    std::string error;
    shm_channel* peer = open_shm_channel(side.name.c_str(), &error);
    ASSERT_NE(peer, nullptr) << error;
    unlink_shared_memory(side.name.c_str());

    string_buffer out;
    // Old content makes the empty message visible: if a read of length 0 did not reset the buffer,
    // its length would still be 9.
    out = substring("left over");
    ASSERT_TRUE(shm_write(side.channel, nullptr, 0));
    ASSERT_TRUE(shm_write(side.channel, "hello", 5));
    EXPECT_EQ(side.channel->ring->write_index.load(), 4u + 4u + 5u) << "a length and the bytes, nothing more";
    ASSERT_TRUE(shm_read(peer, &out, 0, 1000));
    EXPECT_EQ(out.length, 0u);
    ASSERT_TRUE(shm_read(peer, &out, 0, 1000));
    EXPECT_EQ(out.str(), "hello");
    close_shm_channel(peer);
}

// The opener takes up the positions the creator has reached.
TEST(shm_channel, an_opener_reads_what_was_written_before_it_opened) {
    created_channel side("early");
    std::mt19937 rng(11);
    std::string const first = random_bytes(rng, 1000), second = random_bytes(rng, 300);
    ASSERT_TRUE(shm_write(side.channel, first.data(), first.size()));
    string_buffer out;
    // Takes the read index to 1004 (4 + 1000) before the peer opens. A peer that started at 0
    // would return first again instead of second.
    ASSERT_TRUE(shm_read(side.channel, &out, 0, 1000));
    ASSERT_TRUE(shm_write(side.channel, second.data(), second.size()));

    std::string error;
    shm_channel* peer = open_shm_channel(side.name.c_str(), &error);
    ASSERT_NE(peer, nullptr) << error;
    ASSERT_TRUE(shm_read(peer, &out, 0, 1000));
    EXPECT_EQ(out.str(), second);
    close_shm_channel(peer);
}

// Several writer threads and one reader on one channel object: every
// message arrives whole, in each writer's order, never interleaved with
// another writer's, messages larger than the ring included.
TEST(shm_channel_threads, concurrent_writers_never_interleave_and_the_reader_gets_every_message) {
    created_channel side("threads");
    constexpr int writers = 3, per_writer = 150;
    // The text depends on writer and seq alone, so the reader can rebuild what it should get
    // without sharing data with the writers. Seeds stay distinct while seq is below 100000.
    auto message = [](int writer, int seq) {
        std::mt19937 rng(writer * 100000 + seq);
        std::string body = random_bytes(rng, random_length(rng, seq, 40));
        return std::to_string(writer) + ":" + std::to_string(seq) + ":" + body;
    };
    std::vector<std::thread> threads;
    std::atomic<int> failed_writes{0};
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int seq = 0; seq < per_writer; ++seq) {
                std::string const m = message(w, seq);
                if (!shm_write(side.channel, m.data(), m.size())) failed_writes.fetch_add(1);
            }
        });
    }
    // The sequence number expected next from each writer. Order is checked within a writer;
    // messages of different writers may arrive in any mix.
    int next[writers] = {};
    string_buffer out;
    for (int i = 0; i < writers * per_writer; ++i) {
        // The last argument is the time limit in milliseconds, and 0 waits without one. The third
        // alternates so that both settings, 0 and 1000, get their turn under load.
        ASSERT_TRUE(shm_read(side.channel, &out, i % 2 ? 1000 : 0, 0)) << i;
        std::string const got = out.str();
        int const w = got.empty() ? -1 : got[0] - '0';
        ASSERT_TRUE(w >= 0 && w < writers) << "message " << i << " has no writer tag";
        ASSERT_EQ(got, message(w, next[w])) << "writer " << w << " message " << next[w];
        ++next[w];
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed_writes.load(), 0);
}

TEST(shm_channel_threads, poisoning_from_another_thread_wakes_a_parked_reader) {
    created_channel side("poison_reader");
    std::atomic<int> outcome{-1};
    std::thread reader([&] {
        string_buffer out;
        outcome.store(shm_read(side.channel, &out, 0, 0) ? 1 : 0);
    });
    // The pause makes it likely that the reader is asleep by now. A slower reader changes nothing
    // in the result: it would find the channel already poisoned and fail as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcome.load(), -1) << "nothing was written, so the reader waits";
    poison_shm_channel(side.channel);
    reader.join();
    EXPECT_EQ(outcome.load(), 0);
    EXPECT_FALSE(shm_write(side.channel, "x", 1)) << "a poisoned channel stays poisoned";
    string_buffer out;
    EXPECT_FALSE(shm_read(side.channel, &out, 0, 0));
}

TEST(shm_channel_threads, poisoning_wakes_a_writer_parked_on_a_full_ring) {
    created_channel side("poison_writer");
    std::string const big(2 * C, 'b');
    std::atomic<int> outcome{-1};
    std::thread writer([&] { outcome.store(shm_write(side.channel, big.data(), big.size()) ? 1 : 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcome.load(), -1) << "nobody reads, so the writer waits for room";
    poison_shm_channel(side.channel);
    writer.join();
    EXPECT_EQ(outcome.load(), 0);
}

TEST(shm_channel, a_read_that_times_out_fails_and_poisons_the_channel) {
    created_channel side("timeout");
    string_buffer out;
    int64_t const before = time_now_nanoseconds();
    EXPECT_FALSE(shm_read(side.channel, &out, 10, 40));
    // 40 ms in nanoseconds. Just the lower bound is checked, since a busy machine may wake the
    // thread late.
    EXPECT_GE(time_now_nanoseconds() - before, int64_t(40) * 1000000);
    EXPECT_TRUE(side.channel->poisoned.load());
    EXPECT_FALSE(shm_write(side.channel, "late", 4));
}

TEST(shm_channel_threads, a_message_that_arrives_within_the_time_out_is_read) {
    created_channel side("in_time");
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shm_write(side.channel, "in time", 7);
    });
    string_buffer out;
    EXPECT_TRUE(shm_read(side.channel, &out, 0, 10000));
    EXPECT_EQ(out.str(), "in time");
    writer.join();
}

TEST(shm_channel, a_writer_refuses_messages_over_the_cap_without_touching_the_ring) {
    created_channel side("cap");
    side.channel->max_message_length = 1000;
    std::string const fits(1000, 'f'), over(1001, 'o');
    EXPECT_FALSE(shm_write(side.channel, over.data(), over.size()));
    EXPECT_EQ(side.channel->ring->write_index.load(), 0u);
    EXPECT_FALSE(side.channel->poisoned.load());
    ASSERT_TRUE(shm_write(side.channel, fits.data(), fits.size()));
    string_buffer out;
    ASSERT_TRUE(shm_read(side.channel, &out, 0, 1000));
    EXPECT_EQ(out.str(), fits);

    // The length field holds 32 bits; a longer message must not be sent cut.
    side.channel->max_message_length = 0xFFFFFFFFUL;
    // Cut to 32 bits these lengths would be 0 and 5. The buffer holds just 1000 bytes, so the
    // refusal has to come before the data is touched; the index stays at 1004 from the message
    // before.
    EXPECT_FALSE(shm_write(side.channel, fits.data(), 1UL << 32));
    EXPECT_FALSE(shm_write(side.channel, fits.data(), (1UL << 32) + 5));
    EXPECT_EQ(side.channel->ring->write_index.load(), 1004u);
}

// A peer that damages the segment: our channel object is the reader or the
// writer, the "peer" writes the segment through a mapping of its own.
struct damaged_peer : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(side.channel, nullptr);
        std::string error;
        raw = open_shared_memory(side.name.c_str(), shm_channel_segment_size, &error);
        ASSERT_NE(raw.address, nullptr) << error;
        // The ring sits at the start of the segment: write index at byte 0, read index at 128,
        // data from 256, as the Python peer below spells out.
        ring = static_cast<lock_free_ring_buffer*>(raw.address);
    }
    void TearDown() override { close_shared_memory(raw); }

    // Frames a message the way a peer does, with whatever length it claims.
    void peer_writes(uint32_t claimed_length, std::string const& body) {
        // The cursor starts from the shared indices at each call, so a second call appends: after
        // a 1000-byte message it begins at 1004. The asserts ask for whole writes, so length and
        // body together must fit the free room.
        ring_cursor producer{ring->write_index.load(), ring->read_index.load()};
        ASSERT_EQ(ring->write_bytes(&producer, &claimed_length, 4).bytes, 4u);
        ASSERT_EQ(ring->write_bytes(&producer, body.data(), body.size()).bytes, body.size());
        sem_post(side.channel->read_signal);
    }

    created_channel side{"damaged"};
    shm_handle raw;
    lock_free_ring_buffer* ring = nullptr;
};

TEST_F(damaged_peer, a_write_index_outside_the_ring_poisons_the_reader) {
    // C is the first index out of range. Put into (w - r + C) % C with r = 0 it gives 0, the same
    // as an empty ring, so only a look at the index itself reveals it.
    ring->write_index.store(C);
    string_buffer out;
    EXPECT_FALSE(shm_read(side.channel, &out, 0, 1000));
    EXPECT_TRUE(side.channel->poisoned.load());
    EXPECT_EQ(out.length, 0u);
}

TEST_F(damaged_peer, a_wild_write_index_poisons_the_reader) {
    // In 64 bits this is 2^64 - 1, and with r = 0 the sum w - r + C wraps to C - 1, which would
    // pass for a full ring of waiting bytes. The read below has no time limit, so the index check
    // has to end it.
    ring->write_index.store(~uint64_t(0));
    string_buffer out;
    EXPECT_FALSE(shm_read(side.channel, &out, 1000, 0));
    EXPECT_TRUE(side.channel->poisoned.load());
}

TEST_F(damaged_peer, a_read_index_outside_the_ring_poisons_the_writer) {
    ring->read_index.store(C + 7);
    // The writer loads the reader's index once it needs more room than it
    // last saw, at the latest when a ring's worth has gone in.
    std::string const body(C, 'd');
    EXPECT_FALSE(shm_write(side.channel, body.data(), body.size()));
    EXPECT_TRUE(side.channel->poisoned.load());
    EXPECT_LT(ring->write_index.load(), C);
}

// The fixture again, under the name that labels its tests as threaded.
using damaged_peer_threads = damaged_peer;

TEST_F(damaged_peer_threads, a_write_index_damaged_mid_message_stops_the_reader) {
    std::string const body(C + 100, 'm');
    // The length claims C + 100 but C - 10 bytes follow. With the 4 length bytes that is C - 6,
    // which fits the ring; the reader takes it all and waits for 110 more.
    peer_writes(uint32_t(body.size()), body.substr(0, C - 10));
    std::thread damage([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // With the reader at C - 6, (3C - (C - 6) + C) % C gives 6, so unchecked arithmetic would
        // hand it 6 stale bytes. The post after the store wakes the reader to look again.
        ring->write_index.store(C * 3);
        sem_post(side.channel->read_signal);
    });
    string_buffer out;
    EXPECT_FALSE(shm_read(side.channel, &out, 0, 0));
    EXPECT_TRUE(side.channel->poisoned.load());
    damage.join();
}

TEST_F(damaged_peer, a_length_over_the_cap_poisons_the_reader_before_it_allocates) {
    side.channel->max_message_length = 1000;
    // peer_writes goes to the ring directly and so past the writer's own cap. The first message
    // sits exactly on the cap and must pass; the second is refused for its one extra byte.
    peer_writes(1000, std::string(1000, 'a'));
    peer_writes(1001, std::string(1001, 'b'));
    string_buffer out;
    ASSERT_TRUE(shm_read(side.channel, &out, 0, 1000));
    EXPECT_EQ(out.str(), std::string(1000, 'a'));
    EXPECT_FALSE(shm_read(side.channel, &out, 0, 1000));
    EXPECT_TRUE(side.channel->poisoned.load());
}

TEST_F(damaged_peer, a_huge_length_poisons_the_reader_at_the_default_cap) {
    // The claim is 4294967295 bytes with 13 behind it. A reader that believed it would reserve 4
    // GiB and then wait for the rest.
    peer_writes(0xFFFFFFFFu, "not that much");
    string_buffer out;
    EXPECT_FALSE(shm_read(side.channel, &out, 0, 1000));
    EXPECT_TRUE(side.channel->poisoned.load());
    EXPECT_EQ(out.capacity, string_buffer::inline_capacity) << "nothing was allocated for it";
}

TEST_F(damaged_peer, an_opener_refuses_positions_outside_the_ring) {
    ring->read_index.store(C);
    std::string error;
    shm_channel* peer = open_shm_channel(side.name.c_str(), &error);
    ASSERT_NE(peer, nullptr) << error;
    // Opening succeeds but gives a poisoned channel, so a non-null result does not yet mean a
    // usable one. Unchecked, read index C with write index 0 would count as C - 1 free bytes.
    EXPECT_TRUE(peer->poisoned.load());
    EXPECT_FALSE(shm_write(peer, "x", 1));
    close_shm_channel(peer);
}

// An independent peer process in Python that knows only the segment layout,
// the semaphore names and the framing: it opens both channels as an opener
// does, and answers each message with its MD5 and the message itself.
constexpr char python_peer[] = R"(
import ctypes, hashlib, mmap, os, signal, struct, sys

# Never outlive a test that has given up on us.
signal.alarm(60)

C = 524032
libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int]
libc.sem_wait.argtypes = [ctypes.c_void_p]
libc.sem_post.argtypes = [ctypes.c_void_p]
libc.sem_unlink.argtypes = [ctypes.c_char_p]

def open_semaphore(name):
    s = libc.sem_open(name.encode(), 0)
    if not s:
        sys.exit('no semaphore ' + name)
    libc.sem_unlink(name.encode())
    return s

def wait(s):
    while libc.sem_wait(s) != 0:
        pass

class channel:
    def __init__(self, name):
        fd = os.open('/dev/shm/' + name, os.O_RDWR)
        self.m = mmap.mmap(fd, 524288)
        os.close(fd)
        os.unlink('/dev/shm/' + name)
        self.r = open_semaphore('/' + name + ':r')
        self.w = open_semaphore('/' + name + ':w')
        # The indices are read and written whole, as single 8-byte accesses;
        # byte-wise access would let the other side see a torn value.
        self.write_index = ctypes.c_uint64.from_buffer(self.m, 0)
        self.read_index = ctypes.c_uint64.from_buffer(self.m, 128)
        self.wi = self.write_index.value
        self.ri = self.read_index.value

    def write_bytes(self, data):
        view, spins = memoryview(data), 0
        while len(view):
            n = min(len(view), (self.read_index.value - self.wi + C - 1) % C)
            if n:
                first = min(C - self.wi, n)
                self.m[256 + self.wi:256 + self.wi + first] = view[:first]
                if n > first:
                    self.m[256:256 + n - first] = view[first:n]
                self.wi = (self.wi + n) % C
                self.write_index.value = self.wi
                view, spins = view[n:], 0
            elif spins < 1000:
                spins += 1
            else:
                libc.sem_post(self.r)
                wait(self.w)

    def read_bytes(self, count):
        out, spins = bytearray(), 0
        while len(out) < count:
            n = min(count - len(out), (self.write_index.value - self.ri + C) % C)
            if n:
                first = min(C - self.ri, n)
                out += self.m[256 + self.ri:256 + self.ri + first]
                if n > first:
                    out += self.m[256:256 + n - first]
                self.ri = (self.ri + n) % C
                self.read_index.value = self.ri
                spins = 0
            elif spins < 1000:
                spins += 1
            else:
                libc.sem_post(self.w)
                wait(self.r)
        return bytes(out)

    def write_message(self, data):
        self.write_bytes(struct.pack('<I', len(data)))
        self.write_bytes(data)
        libc.sem_post(self.r)

    def read_message(self):
        data = self.read_bytes(struct.unpack('<I', self.read_bytes(4))[0])
        libc.sem_post(self.w)
        return data

inbound, outbound = channel(sys.argv[1]), channel(sys.argv[2])
for _ in range(int(sys.argv[3])):
    message = inbound.read_message()
    outbound.write_message(hashlib.md5(message).digest() + message)
print('done')
)";

// The peer posts the other side's semaphore before it sleeps on its own. A message larger than the
// ring depends on that: the usual post comes after the last byte, so without an early one a
// sleeping reader would not learn of the part already there, and both would wait. A wake-up is
// only a hint, since counts can be left from earlier posts, so the peer's loops work out the
// distance between the indices again each time.
TEST(shm_channel_threads, random_messages_pass_both_ways_with_an_independent_peer_process) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    created_channel to_peer("to_peer"), from_peer("from_peer");
    ASSERT_NE(to_peer.channel, nullptr);
    ASSERT_NE(from_peer.channel, nullptr);

    constexpr int count = 2500;
    std::vector<std::string> messages;
    std::mt19937 rng(7);
    bool saw_large = false, saw_empty = false;
    for (int i = 0; i < count; ++i) {
        messages.push_back(random_bytes(rng, random_length(rng, i, 250)));
        saw_large |= messages.back().size() > C;
        saw_empty |= messages.back().empty();
    }
    // Index 125, 375 and so on, ten of 2500, are drawn from the large range. This guards against a
    // change to the seed or the lengths that would leave the hard cases out.
    ASSERT_TRUE(saw_large && saw_empty);

    test_support::command_output peer;
    // run_command returns when the peer has ended, so it needs a thread of its own. The result is
    // read after join, which orders the thread's writes before those reads.
    std::thread peer_process([&] {
        peer = test_support::run_command(
            {"python3", "-c", python_peer, to_peer.name, from_peer.name, std::to_string(count)});
    });
    // Writing has to run beside reading. The peer answers each message before it takes the next,
    // so if this thread wrote everything first, replies would fill their ring, the peer would stop
    // reading, and the write would then block for good.
    std::thread writer([&] {
        for (auto const& m : messages)
            if (!shm_write(to_peer.channel, m.data(), m.size())) return;
    });

    string_buffer reply;
    int matched = 0;
    for (; matched < count; ++matched) {
        // A generous limit, so a peer that died fails the test instead of
        // hanging it.
        if (!shm_read(from_peer.channel, &reply, 1000, 20000)) break;
        std::string const got = reply.str();
        std::string const& sent = messages[matched];
        // A reply is 16 digest bytes and then the message. The digest shows what the peer
        // received, the echo what came back, and the size test rules out extra or lost bytes.
        if (got.size() != sent.size() + 16 || got.compare(0, 16, md5_of(sent)) != 0 || got.compare(16, sent.size(), sent) != 0) {
            ADD_FAILURE() << "reply " << matched << " does not match the message of " << sent.size() << " bytes";
            break;
        }
    }
    poison_shm_channel(to_peer.channel);  // frees the writer should the peer have stopped reading
    writer.join();
    peer_process.join();
    EXPECT_EQ(matched, count);
    EXPECT_EQ(peer.exit_status, 0);
    EXPECT_EQ(peer.out, "done\n");
}

}  // namespace
