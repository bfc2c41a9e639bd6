/*
 * Tests the log functions against their two outputs: standard output, which is captured, and
 * registered listeners, which record what they get. g_print_debug_output switches the console side
 * alone, and force_log_message writes there regardless, so the two outputs are checked separately.
 * The console header is compared with a Python formula over many names and numbers; header_for
 * then reuses the real formatter to build expected console lines. The listener tests cover order,
 * repeats, calls made from inside a listener and several threads at once.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/substring.h"
#include "tests/core/byte_frames.h"
#include "tests/core/recording_log_listener.h"
#include "tests/support/oracle.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Sets the global g_print_debug_output for one scope and puts the earlier value back in the
// destructor, so a test that leaves early through an ASSERT does not change the setting for the
// next.
struct console_logging_scope {
    explicit console_logging_scope(bool on) : before(g_print_debug_output) { g_print_debug_output = on; }
    ~console_logging_scope() { g_print_debug_output = before; }
    bool before;
};

std::string header_for(char const* function, char const* file, int line) {
    char header[128];
    int const length = log_format_header(function, file, line, header, sizeof header);
    // The reported length can pass what the buffer holds: a location cut to 127 bytes plus its
    // closing space makes 128, while the buffer keeps 127 and the NUL.
    return std::string(header, size_t(std::min(length, 127)));
}

// Names without NUL bytes: ASCII letters and punctuation, spaces, slashes and
// some UTF-8, with lengths across the 127-byte cut.
std::string random_name(std::mt19937& rng, int max_length, bool with_slashes) {
    // "%" exposes a name used as a format string, and the two- and three-byte pieces let the
    // 127-byte cut fall inside a character.
    static char const* const pieces[] = {"a", "Z", "_", ":", " ", ".", "~", "<", ">", "(", ")", "%", "\xc3\xa9", "\xe2\x82\xac"};
    std::uniform_int_distribution<int> length(0, max_length);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> slash(0, 7);
    std::string out;
    // n counts bytes, and the last piece may overshoot it by up to two: at n - 1 a three-byte
    // piece gives n + 2. When slashes are allowed, about one piece in eight is one.
    for (int n = length(rng); int(out.size()) < n;) out += with_slashes && slash(rng) == 0 ? "/" : pieces[piece(rng)];
    return out;
}

TEST(log_format_header, matches_python_printf_formatting_for_many_locations) {
    std::mt19937 rng(147);
    int const lines[] = {0, 7, -1, 42, 99, 100, 999, 1000, 65536, INT_MAX, INT_MIN};
    std::vector<std::string> files = {"a/b/c.cc", "c.cc", "", "dir/", "/", "/abs/path/x.h", "//x"};
    std::vector<std::string> functions = {"f", "", "log_message_router::log", std::string(200, 'g')};
    while (files.size() < 160) files.push_back(random_name(rng, 170, true));
    while (functions.size() < files.size()) functions.push_back(random_name(rng, 150, false));

    struct location {
        std::string file, function;
        int line;
    };
    std::vector<location> cases;
    std::vector<std::string> frames;
    for (size_t i = 0; i < files.size(); ++i) {
        cases.push_back({files[i], functions[i], lines[i % std::size(lines)]});
        frames.push_back(cases.back().file);
        frames.push_back(cases.back().function);
        frames.push_back(std::to_string(cases.back().line));
    }
    // The expected header, worked out independently: for "a/b/c.cc", 7 and "f" the location is
    // "c.cc:7   f", 10 bytes, padded to 65 and closed by a space, 66 in all. Hex output brings
    // every byte back intact, even half of a character split by the cut.
    std::string const script = std::string(byte_frames::read_frames_py) +
                               "for k in range(0, len(items), 3):\n"
                               "    file, function, line = items[k], items[k + 1], int(items[k + 2])\n"
                               "    base = file.rsplit(b'/', 1)[-1]\n"
                               "    location = (b'%s:%-3d %s' % (base, line, function))[:127]\n"
                               "    print((b'%-65s ' % location).hex())\n";
    auto const expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(frames)));
    // The loop below indexes expected by case, so a short answer must stop the test here.
    ASSERT_EQ(expected.size(), cases.size());

    // Size 1 leaves room for the NUL alone. For a 66-byte header, 66 drops the closing space and
    // 67 is the first size that holds it whole.
    int const sizes[] = {128, 1, 2, 10, 66, 67, 200};
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string full;
        for (size_t k = 0; k < expected[i].size(); k += 2) full += char(std::stoi(expected[i].substr(k, 2), nullptr, 16));
        for (int size : sizes) {
            // Eight spare bytes of '#' behind the stated size make a write past it visible.
            std::string out(size_t(size) + 8, '#');
            int const length =
                log_format_header(cases[i].function.c_str(), cases[i].file.c_str(), cases[i].line, out.data(), size);
            std::string const kept = full.substr(0, size_t(size - 1));
            // The length is that of the whole header whatever the size, as with snprintf.
            EXPECT_EQ(length, int(full.size())) << "case " << i;
            // c_str() ends at the first NUL, so a missing terminator fails too. With size 10 the
            // header above keeps its first nine bytes and loses the "f".
            EXPECT_EQ(std::string(out.c_str()), kept) << "case " << i << " size " << size;
            EXPECT_EQ(out[size_t(size)], '#') << "wrote past size " << size;
        }
    }
}

TEST(log_format_header, size_zero_writes_nothing_and_reports_the_length) {
    char out = '#';
    EXPECT_EQ(log_format_header("f", "a/b/c.cc", 7, &out, 0), 66);
    // Still '#', so not even a NUL was stored.
    EXPECT_EQ(out, '#');
}

TEST(log_message, console_line_is_header_text_and_line_break) {
    console_logging_scope console(true);
    // The explicit 8 keeps the bytes after the NUL; the log call must go by length too.
    std::string const text("with\0nul", 8);
    CaptureStdout();
    log_message("f", "a/b/c.cc", 7, text.data(), text.size());
    log_message("g", "x.h", 12345, "second", 6);
    std::string const out = GetCapturedStdout();
    EXPECT_EQ(out, header_for("f", "a/b/c.cc", 7) + text + "\n" + header_for("g", "x.h", 12345) + "second\n");
    // Spelled out by hand because header_for calls the code under test: 10 bytes of location and
    // 56 spaces.
    EXPECT_EQ(header_for("f", "a/b/c.cc", 7), "c.cc:7   f" + std::string(66 - 10, ' '));
}

TEST(log_message, listeners_get_the_bare_text_and_location_with_console_logging_off) {
    console_logging_scope console(false);
    recording_log_listener recorder;
    // Declared after the recorder and so destroyed before it; the other tests keep the same order.
    scoped_log_listener registration(&recorder);
    CaptureStdout();
    log_message("f", "a/b/c.cc", 7, "hello there", 5);
    EXPECT_EQ(GetCapturedStdout(), "");
    auto const lines = recorder.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "hello");
    EXPECT_EQ(lines[0].function, "f");
    // Listeners get the whole path; only the console header shortens it to c.cc.
    EXPECT_EQ(lines[0].file, "a/b/c.cc");
    EXPECT_EQ(lines[0].line, 7);
    EXPECT_FALSE(lines[0].partial);
}

TEST(log_message, null_or_empty_arguments_log_nothing) {
    console_logging_scope console(true);
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    CaptureStdout();
    log_message("f", "c.cc", 1, "text", 0);
    log_message(nullptr, "c.cc", 1, "text", 4);
    log_message("f", nullptr, 1, "text", 4);
    log_message("f", "c.cc", 1, nullptr, 4);
    log_partial_message("text", 0);
    log_partial_message(nullptr, 4);
    // This function adds a line break of its own, so an empty capture also rules out a lone break.
    force_log_message(nullptr, 4);
    dprintf(nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(log_partial_message, goes_out_as_it_is_and_is_marked_partial) {
    console_logging_scope console(true);
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    CaptureStdout();
    log_partial_message("progress...", 11);
    EXPECT_EQ(GetCapturedStdout(), "progress...");
    auto const lines = recorder.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "progress...");
    EXPECT_EQ(lines[0].function, "");
    EXPECT_EQ(lines[0].file, "");
    EXPECT_EQ(lines[0].line, -1);
    EXPECT_TRUE(lines[0].partial);
}

TEST(force_log_message, writes_with_console_logging_off_and_adds_a_line_break) {
    console_logging_scope console(false);
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    CaptureStdout();
    force_log_message("must be seen", 12);
    EXPECT_EQ(GetCapturedStdout(), "must be seen\n");
    auto const lines = recorder.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "must be seen\n");
    EXPECT_EQ(lines[0].line, -1);
    EXPECT_TRUE(lines[0].partial);
}

TEST(dprintf, formats_and_cuts_at_4095_bytes) {
    console_logging_scope console(true);
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    std::string long_text;
    // Counting up as "0,1,2,..." avoids long repeats, so a skipped or shifted piece shows.
    for (int i = 0; long_text.size() < 5000; ++i) long_text += std::to_string(i) + ",";
    CaptureStdout();
    dprintf("Failed to open %s\n", "en_US.dic");
    dprintf("%s", long_text.c_str());
    std::string const out = GetCapturedStdout();
    // dprintf adds neither a header nor a line break; the break here comes from the format.
    EXPECT_EQ(out, "Failed to open en_US.dic\n" + long_text.substr(0, 4095));
    auto const lines = recorder.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Failed to open en_US.dic\n");
    EXPECT_EQ(lines[1].text, long_text.substr(0, 4095));
    EXPECT_EQ(lines[1].line, -1);
    EXPECT_FALSE(lines[1].partial);
}

TEST(dprintf, writes_nothing_to_the_console_with_console_logging_off) {
    console_logging_scope console(false);
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    CaptureStdout();
    dprintf("%d files", 3);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"3 files"});
}

TEST(log_listeners, registering_twice_delivers_once_and_deregistering_stops_delivery) {
    recording_log_listener recorder;
    register_log_listener(&recorder);
    register_log_listener(&recorder);
    register_log_listener(nullptr);
    log_message("", "", 0, "once", 4);
    // One call stops delivery although the listener was registered twice; the second call below
    // finds nothing to remove and must do no harm.
    deregister_log_listener(&recorder);
    log_message("", "", 0, "gone", 4);
    deregister_log_listener(&recorder);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"once"});
}

TEST(log_listeners, are_called_in_registration_order) {
    struct ordered_listener : log_listener {
        ordered_listener(std::string* order, char name) : order(order), name(name) {}
        void log(log_location const&, char const*, unsigned long) override { *order += name; }
        std::string* order;
        char name;
    };
    std::string order;
    ordered_listener a(&order, 'a'), b(&order, 'b'), c(&order, 'c');
    scoped_log_listener ra(&a), rb(&b), rc(&c);
    // Registering again puts b at the end: a, b, c becomes a, c and then a, c, b.
    deregister_log_listener(&b);
    register_log_listener(&b);
    log_message("", "", 0, "x", 1);
    EXPECT_EQ(order, "acb");
}

// The registry's lock is not held while listeners run: a listener that logs
// and registers another listener from inside log() must not deadlock, and the
// new listener only sees later messages.
TEST(log_listeners, a_listener_may_log_and_register_listeners_while_it_is_called) {
    recording_log_listener late;
    struct reentrant_listener : log_listener {
        explicit reentrant_listener(log_listener* late) : late(late) {}
        void log(log_location const&, char const* text, unsigned long len) override {
            // Without this check the nested message would log another one, and so on without end.
            if (std::string(text, len) != "first") return;
            register_log_listener(late);
            // late is registered by now, so this nested delivery reaches it, while the outer one
            // for "first" never does.
            log_message("", "", 0, "nested", 6);
        }
        log_listener* late;
    };
    reentrant_listener reentrant(&late);
    scoped_log_listener registration(&reentrant);
    log_message("", "", 0, "first", 5);
    log_message("", "", 0, "second", 6);
    // late was registered by hand, so it is taken out by hand before it is destroyed.
    deregister_log_listener(&late);
    EXPECT_EQ(late.texts(), (std::vector<std::string>{"nested", "second"}));
}

TEST(log_helper, streams_pieces_into_one_line_with_its_location) {
    recording_log_listener recorder;
    scoped_log_listener registration(&recorder);
    // The pieces gather in a temporary that logs them when the statement ends, as a single line.
    log_helper() << "indexing: " << 3 << " files in " << substring("a/b");
    log_helper("scan", "core/scan.cc", 12) << "done";
    log_helper();  // nothing streamed: nothing logged
    auto const lines = recorder.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "indexing: 3 files in a/b");
    EXPECT_EQ(lines[0].function, "");
    EXPECT_EQ(lines[0].file, "");
    EXPECT_EQ(lines[0].line, 0);
    EXPECT_FALSE(lines[0].partial);
    EXPECT_EQ(lines[1].function, "scan");
    EXPECT_EQ(lines[1].file, "core/scan.cc");
    EXPECT_EQ(lines[1].line, 12);
}

// Threads log, register and deregister at once; every thread's own lines
// reach a listener that stays registered, whole and in that thread's order.
TEST(log_listeners_threads, many_threads_log_while_listeners_come_and_go) {
    recording_log_listener steady;
    scoped_log_listener registration(&steady);
    constexpr int thread_count = 4, per_thread = 200;
    // Outlive the threads: another thread's delivery may still reach a
    // listener just after it was deregistered.
    std::vector<recording_log_listener> transients(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([t, transient = &transients[size_t(t)]] {
            for (int i = 0; i < per_thread; ++i) {
                // Each transient is registered at messages 0, 50, 100 and 150 and taken out 25
                // messages later, so from 175 on it is gone and no thread ends with its listener
                // registered.
                if (i % 50 == 0) register_log_listener(transient);
                log_helper() << t << ":" << i;
                if (i % 50 == 25) deregister_log_listener(transient);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<int> next(thread_count, 0);
    for (auto const& text : steady.texts()) {
        int const t = std::stoi(text.substr(0, text.find(':')));
        // A line "3:17" passes only if thread 3 has had exactly 17 lines before it; other threads'
        // lines may come in between.
        EXPECT_EQ(text, std::to_string(t) + ":" + std::to_string(next[size_t(t)]));
        ++next[size_t(t)];
    }
    EXPECT_EQ(next, std::vector<int>(thread_count, per_thread));
}

}  // namespace
