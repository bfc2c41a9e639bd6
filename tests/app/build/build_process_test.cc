// A build flooding its output: the main thread gets it in slices of at
// most 64 KiB, one a turn, so work posted meanwhile (a typed key) runs
// before the next of them; every byte arrives in order and the exit comes after the
// last of them, also when the build ends while slices still wait.

#include "app/build/build_process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"

namespace {

TEST(build_process_threads, a_flood_arrives_in_slices_in_order_and_before_the_end) {
    struct row {
        char const* script;
        size_t bytes;
        int show_ms = 0;  // how long showing a slice takes
    };
    // Python writes the oracle's bytes; the reader pauses past 8 MiB waiting.
    // Output written now and then, each piece a slice, often comes while the
    // slice before it, which took all that waited, is still being shown.
    for (row const& r : {row{"import sys; sys.stdout.write(''.join(str(i % 10) for i in range(3000000)))", 3000000},
                         row{"import sys; sys.stdout.write(''.join(chr(97 + i % 26) for i in range(12000000)))",
                             12000000},
                         row{"import sys, time\n"
                             "text = ''.join(chr(97 + i % 26) for i in range(40 * 4096))\n"
                             "for at in range(0, len(text), 4096):\n"
                             "    sys.stdout.write(text[at:at + 4096]); sys.stdout.flush(); time.sleep(0.02)",
                             40 * 4096, 30},
                         row{"print('short')", 6}}) {
        std::string received;
        std::vector<size_t> slices;
        int exits = 0;
        size_t received_at_exit = 0;
        bool posted_ran_during = false;
        // Slices that came before the work posted during the one before them
        // had run: a key typed during a slice must not wait for the next.
        int slices_ahead_of_posted = 0;
        size_t posted_ran = 0;
        build_process_callbacks callbacks;
        callbacks.output = [&](std::string const& bytes) {
            if (posted_ran != slices.size()) ++slices_ahead_of_posted;
            received += bytes;
            slices.push_back(bytes.size());
            if (r.show_ms) usleep(r.show_ms * 1000);
            // Work posted now runs while more of the flood is still to come,
            // not after all of it.
            px_run_on_main_thread(
                [&] {
                    ++posted_ran;
                    posted_ran_during |= received.size() < r.bytes;
                },
                0);
        };
        callbacks.exit = [&](int status) {
            ++exits;
            received_at_exit = received.size();
            EXPECT_EQ(status, 0);
        };
        auto started = build_process::start({"python3", "-c", r.script}, false, {}, "/", std::move(callbacks));
        ASSERT_TRUE(bool(started)) << r.script;
        SP<build_process> process = started.value();
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return exits == 1; })) << r.script;

        std::string expected;
        for (size_t i = 0; i < r.bytes; ++i)
            expected += r.bytes == 6 ? "short\n"[i] : r.bytes == 3000000 ? char('0' + i % 10) : char('a' + i % 26);
        EXPECT_EQ(received.size(), expected.size()) << r.script;
        EXPECT_TRUE(received == expected) << r.script;
        EXPECT_EQ(received_at_exit, r.bytes) << "the end comes after the last byte";
        EXPECT_LE(*std::max_element(slices.begin(), slices.end()), size_t(64 << 10)) << r.script;
        if (r.bytes > (64 << 10)) {
            EXPECT_TRUE(posted_ran_during) << "nothing ran between two slices";
        }
        EXPECT_EQ(slices_ahead_of_posted, 0) << r.script;
    }
}

}  // namespace
