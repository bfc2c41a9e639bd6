#include "core/stack_trace.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/string_buffer.h"
#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

std::vector<std::string> split_lines(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Addresses of exported functions of the C and C++ runtime libraries, some
// inside the function (a return address shows as name+offset), and one
// address that no symbol covers. c++filt demangles the names.
TEST(format_stack_trace, names_frames_as_the_demangler_program_does) {
    if (!test_support::have_program("c++filt")) GTEST_SKIP() << "c++filt is not installed";
    char const* const symbols[] = {
        "_ZSt9terminatev",
        "_ZNSt6thread4joinEv",
        "_ZNKSt9exception4whatEv",
        "_ZNSt13runtime_errorC1EPKc",
        "qsort",
        "malloc",
    };
    std::vector<void*> frames;
    std::vector<std::string> names;
    for (int i = 0; i < int(std::size(symbols)); ++i) {
        void* address = dlsym(RTLD_DEFAULT, symbols[i]);
        ASSERT_NE(address, nullptr) << symbols[i];
        frames.push_back(static_cast<char*>(address) + (i % 2));
        // The name the dynamic linker gives the address, which may be an
        // alias (a sanitizer's interceptor) of the one looked up.
        Dl_info info;
        ASSERT_NE(dladdr(frames.back(), &info), 0);
        ASSERT_NE(info.dli_sname, nullptr);
        names.push_back(info.dli_sname);
    }
    std::string input;
    for (auto const& name : names) input += name + "\n";
    auto expected = byte_frames::lines(test_support::run_command({"c++filt"}, input).out);
    ASSERT_EQ(expected.size(), names.size());
    // A small address that no object covers.
    frames.push_back(reinterpret_cast<void*>(16));
    expected.push_back("<unknown>");

    string_buffer out;
    out.append(substring("trace:"));
    format_stack_trace(frames.data(), int(frames.size()), "  > ", &out);
    std::string const text = out.str();
    ASSERT_EQ(text.substr(0, 6), "trace:");
    auto const lines = split_lines(text.substr(6));
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "  > " + expected[i]);
    EXPECT_NE(text.back(), '\n');
}

TEST(format_stack_trace, no_frames_append_nothing) {
    string_buffer out;
    void* frames[1] = {nullptr};
    format_stack_trace(frames, 0, "\t", &out);
    format_stack_trace(frames, -3, "\t", &out);
    EXPECT_EQ(out.length, 0u);
}

// A thread of our own has no main() frame, so every captured frame is listed.
TEST(format_stack_trace_threads, lists_every_frame_of_a_thread_without_main) {
    int count = 0;
    std::string text;
    std::thread([&] {
        void* frames[64];
        count = stack_trace(frames, 64);
        string_buffer out;
        format_stack_trace(frames, count, "\t", &out);
        text = out.str();
    }).join();
    ASSERT_GT(count, 1);
    auto const lines = split_lines(text);
    ASSERT_EQ(int(lines.size()), count) << text;
    for (auto const& line : lines) {
        ASSERT_GT(line.size(), 1u);
        EXPECT_EQ(line[0], '\t');
        EXPECT_NE(line[1], '\t');
    }
}

TEST(stack_trace, stops_at_the_room_given) {
    void* frames[2] = {nullptr, nullptr};
    EXPECT_EQ(stack_trace(frames, 0), 0);
    EXPECT_EQ(stack_trace(frames, 1), 1);
    EXPECT_NE(frames[0], nullptr);
    EXPECT_EQ(frames[1], nullptr);
}

TEST(append_trace_threads, writes_a_line_break_then_tab_prefixed_frames) {
    std::string text;
    std::thread([&] {
        std::ostringstream out;
        out << "where:";
        append_trace(out);
        text = out.str();
    }).join();
    ASSERT_EQ(text.substr(0, 7), "where:\n");
    auto const lines = split_lines(text.substr(7));
    ASSERT_FALSE(lines.empty());
    for (auto const& line : lines) EXPECT_EQ(line.substr(0, 1), "\t");
}

}  // namespace
