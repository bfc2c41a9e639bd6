/*
 * Tests the value-or-error type together with the source location and error it carries. The
 * printing tests feed hand-built locations through operator<<, while a helper that fails on
 * request supplies real ones, so function and line can be compared after an error has passed into
 * a second result type. The last test follows a type that counts its live instances through
 * copies, moves and assignments that switch between value and error.
 */
#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string printed(source_code_location const& where) {
    std::ostringstream out;
    out << where;
    return out.str();
}

TEST(source_code_location, prints_the_file_from_after_its_first_src_folder) {
    // The cut needs a slash on both sides of the folder name: "/a/src/b/src/c.cc" loses everything
    // up to the first one, while "src/c.cc" has no leading slash and stays whole.
    struct {
        char const* file;
        char const* expected;
    } const cases[] = {
        {"/home/x/src/core/ipc.cc", "spawn_process: core/ipc.cc:42"},
        {"/home/x/core/ipc.cc", "spawn_process: /home/x/core/ipc.cc:42"},
        {"/a/src/b/src/c.cc", "spawn_process: b/src/c.cc:42"},
        {"src/c.cc", "spawn_process: src/c.cc:42"},
        {"", "spawn_process: :42"},
    };
    for (auto const& c : cases) EXPECT_EQ(printed({"spawn_process", c.file, 42}), c.expected) << c.file;
}

TEST(source_code_location, current_names_the_enclosing_function_and_line) {
    // Names the line right below, so the two statements must stay next to each other.
    int const line = __LINE__ + 1;
    source_code_location const here = CURRENT_SOURCE_LOCATION;
    // GoogleTest turns the body of a TEST into a member function called TestBody.
    EXPECT_STREQ(here.function, "TestBody");
    EXPECT_EQ(here.line, line);
    EXPECT_NE(std::string(here.file).find("result_test.cc"), std::string::npos);
}

TEST(basic_error, prints_the_message_then_the_location) {
    std::ostringstream out;
    out << basic_error{{"create", "/w/src/core/pipe.cc", 7}, "Unable to call pipe"};
    EXPECT_EQ(out.str(), "Unable to call pipe at create: core/pipe.cc:7");
}

result<std::unique_ptr<int>> make_value(bool succeed) {
    if (!succeed) return {CURRENT_SOURCE_LOCATION, "Unable to fork"};
    return std::make_unique<int>(5);
}

// Passing a failure on through a result of another type keeps the original
// location and message.
result<std::string> describe(bool succeed) {
    auto made = make_value(succeed);
    // The two result types hold different values, so only the error can cross from one to the
    // other.
    if (!made.ok()) return made.error();
    return std::to_string(*made.value());
}

TEST(result, holds_a_move_only_value_on_success) {
    auto made = make_value(true);
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(static_cast<bool>(made));
    // Calling value() on an rvalue lets the pointer be moved out; a unique_ptr cannot be copied.
    std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 5);
}

TEST(result, a_failure_carries_where_and_why) {
    auto made = make_value(false);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message, "Unable to fork");
    EXPECT_STREQ(made.error().location.function, "make_value");

    auto passed_on = describe(false);
    ASSERT_FALSE(passed_on.ok());
    EXPECT_EQ(passed_on.error().message, "Unable to fork");
    EXPECT_STREQ(passed_on.error().location.function, "make_value");
    // These are two separate failures, raised by the same statement of make_value().
    EXPECT_EQ(passed_on.error().location.line, made.error().location.line);

    EXPECT_EQ(describe(true).value(), "5");
}

TEST(result, a_null_message_reads_as_empty) {
    // A std::string must not be built from a null pointer, so a null message needs a case of its
    // own.
    result<int> failed(source_code_location{"f", "g", 1}, static_cast<char const*>(nullptr));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "");
}

// Counts live objects so that the storage of both alternatives is shown to
// be built and destroyed exactly once.
struct counted {
    static inline int live = 0;
    std::string text;
    explicit counted(std::string t) : text(std::move(t)) { ++live; }
    counted(counted const& other) : text(other.text) { ++live; }
    counted(counted&& other) noexcept : text(std::move(other.text)) { ++live; }
    // Assignment starts and ends no lifetime, so it leaves the count alone.
    counted& operator=(counted const&) = default;
    ~counted() { --live; }
};

TEST(result, copies_moves_and_reassignments_keep_one_live_alternative) {
    {
        result<counted> a(counted("first"));
        result<counted> b(source_code_location{"f", "g", 1}, "failed");
        EXPECT_EQ(counted::live, 1);

        result<counted> c(a);
        EXPECT_EQ(counted::live, 2);
        EXPECT_EQ(c.value().text, "first");

        // b has no counted to assign to, so one must be constructed in place of its error; a, b
        // and c now make 3.
        b = a;  // failure -> success
        EXPECT_EQ(counted::live, 3);
        EXPECT_EQ(b.value().text, "first");

        a = result<counted>(source_code_location{"f", "g", 2}, "gone");  // success -> failure
        EXPECT_EQ(counted::live, 2);
        EXPECT_EQ(a.error().message, "gone");

        result<counted> d(std::move(c));
        EXPECT_EQ(d.value().text, "first");
        // The moved-from c still held a live, emptied object. Replacing it with an error takes the
        // count from 3 to 2, for b and d.
        c = std::move(a);  // moved-from success -> failure
        EXPECT_FALSE(c.ok());
        EXPECT_EQ(c.error().message, "gone");
        EXPECT_EQ(counted::live, 2);

        auto const& same = d;
        d = same;  // self-assignment keeps the value
        EXPECT_EQ(d.value().text, "first");
    }
    EXPECT_EQ(counted::live, 0);
}

}  // namespace
