// The future forms of the file system, checked against its callback forms
// and the synchronous functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/default_file_system.h"
#include "core/file_operations.h"
#include "core/tempfile.h"
#include "core/thread.h"
#include "tests/core/current_thread_name.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"

namespace {

// What a callback-form read delivered on the requester's side.
class read_into final : public read_file_callback {
public:
    // The caller owns the target and must keep it in place until the request has been delivered,
    // as the result is written through this pointer.
    explicit read_into(std::optional<std::optional<std::string>>* out) : out(out) {}
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring, char const* data, size_t size) override {
        // The outer optional says that an answer came, the inner one that it holds data. A failed
        // read therefore ends as an engaged outer optional around nullopt, which the waiting loop
        // can tell from no answer yet.
        out->emplace();
        if (data) out->value().emplace(data, size);
    }

private:
    std::optional<std::optional<std::string>>* out;
};

class stat_into final : public stat_file_callback {
public:
    explicit stat_into(std::optional<std::optional<file_info>>* out) : out(out) {}
    void on_worker(substring, bool, file_info const*) override {}
    // Assigning a std::optional<file_info> engages the outer optional even when that value is
    // nullopt, so a failed stat also counts as delivered. `info` is read only when `ok` is true.
    void on_requester(substring, bool ok, file_info const* info) override {
        *out = ok ? std::optional<file_info>(*info) : std::nullopt;
    }

private:
    std::optional<std::optional<file_info>>* out;
};

class resolve_into final : public resolve_path_callback {
public:
    explicit resolve_into(std::optional<std::string>* out) : out(out) {}
    void on_worker(substring, bool, substring) override {}
    // Drops the success flag, because the future form hands over nothing but the text. Failures
    // are compared by the path they return.
    void on_requester(substring, bool, substring resolved) override { *out = resolved.str(); }

private:
    std::optional<std::string>* out;
};

// Compares field by field and requires an empty path in `got`; the path in `expected` is ignored.
// A fatal failure here leaves only this function, so the calling test carries on with its next
// check.
void expect_same_stat(std::optional<file_info> const& got, std::optional<file_info> const& expected) {
    // Both must be present or both absent. Without this early exit a mismatch would go on to
    // dereference an empty optional.
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (!got) return;
    EXPECT_TRUE(got->path.empty());
    EXPECT_EQ(got->size, expected->size);
    EXPECT_EQ(got->write_time, expected->write_time);
    EXPECT_EQ(got->change_time, expected->change_time);
    EXPECT_EQ(got->inode, expected->inode);
    EXPECT_EQ(got->device, expected->device);
    EXPECT_EQ(got->flags, expected->flags);
}

class default_file_system_future_test : public ::testing::Test {
protected:
    void SetUp() override {
        // When no folder could be made, the assertion ends SetUp before file() dereferences `dir`,
        // and gtest then skips the test body.
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        write_bytes(file("text"), "hello\nworld\n");
        // The explicit length keeps all four bytes. Built from the literal alone, the string would
        // stop at the NUL and hold just "a".
        write_bytes(file("binary"), std::string("a\0b\xff", 4));
        write_bytes(file("empty"), "");
        write_bytes(file("large"), std::string(100, 'x'));
        std::filesystem::create_directory(file("folder"));
        // The links differ in what following them finds: a file, a folder, or, for "dangling", a
        // path that is never created.
        std::filesystem::create_symlink(file("text"), file("link"));
        std::filesystem::create_directory_symlink(file("folder"), file("folder_link"));
        std::filesystem::create_symlink(file("missing"), file("dangling"));
    }
    std::string file(std::string const& name) const { return std::string(dir->path()) + "/" + name; }

    std::unique_ptr<tempfile> dir;
    // Tests end their default_file_system in an inner block, while this queue still exists,
    // because the file system was given a pointer to it.
    work_queue queue;
};

// The fixture again, under the name that labels its tests as threaded.
using default_file_system_future_threads = default_file_system_future_test;

// Sends each path twice to the same file system, once per form. With two workers the answers may
// come in any order, so each is stored under the index of its case.
TEST_F(default_file_system_future_threads, read_file_delivers_what_the_callback_form_delivers) {
    struct read_case {
        std::string path;
        unsigned long max_size;
    };
    std::vector<read_case> const cases = {
        {file("text"), 1 << 20}, {file("binary"), 1 << 20},  {file("empty"), 1 << 20}, {file("large"), 100},
        {file("large"), 99},     {file("missing"), 1 << 20}, {file("folder"), 1 << 20}, {file("link"), 1 << 20},
    };
    // Sized once and not grown afterwards: the callbacks keep pointers to these elements, and the
    // continuations index the vectors by reference.
    std::vector<std::optional<std::optional<std::string>>> by_callback(cases.size());
    std::vector<std::optional<std::optional<std::string>>> by_future(cases.size());
    std::vector<int> future_threads(cases.size());
    {
        default_file_system files(&queue, 2);
        for (size_t i = 0; i < cases.size(); ++i) {
            files.read_file(cases[i].path, new read_into(&by_callback[i]), cases[i].max_size, 0);
            // `i` is captured by value, since the loop has moved on by the time the continuation
            // runs. The vectors are captured by reference and must still exist then.
            files.read_file(cases[i].path, cases[i].max_size)
                .then(&queue, [&, i](std::optional<std::string> const& bytes) {
                    by_future[i] = bytes;
                    future_threads[i] = current_thread_id();
                });
        }
        // Looks at the outer optionals only, so the reads that fail end the wait just as the
        // others do.
        ASSERT_TRUE(run_until(&queue, [&] {
            for (size_t i = 0; i < cases.size(); ++i)
                if (!by_callback[i] || !by_future[i]) return false;
            return true;
        }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path + " limit " + std::to_string(cases[i].max_size));
        EXPECT_EQ(*by_future[i], *by_callback[i]);
        // The continuation was attached with the queue, so it has to run on the thread that drives
        // the queue, which is this one.
        EXPECT_EQ(future_threads[i], current_thread_id());
    }
    EXPECT_EQ(*by_future[0], "hello\nworld\n");
    EXPECT_EQ(*by_future[2], "");  // empty, but read
    EXPECT_EQ(*by_future[3], std::string(100, 'x'));
    // The file has 100 bytes and the limit is 99: a file over the limit gives no data at all, not
    // its first 99 bytes.
    EXPECT_FALSE(by_future[4]->has_value());
    EXPECT_FALSE(by_future[5]->has_value());
}

// stat_symlink is checked against the synchronous function of that name, as no callback form of it
// is used here. The other two forms are checked against each other.
TEST_F(default_file_system_future_threads, stats_deliver_what_the_callback_form_and_lstat_deliver) {
    std::vector<std::string> const paths = {file("text"), file("folder"), file("link"), file("folder_link"),
                                            file("dangling"), file("missing")};
    std::vector<std::optional<std::optional<file_info>>> by_callback(paths.size());
    std::vector<std::optional<std::optional<file_info>>> by_future(paths.size());
    std::vector<std::optional<std::optional<file_info>>> links_by_future(paths.size());
    {
        default_file_system files(&queue, 2);
        for (size_t i = 0; i < paths.size(); ++i) {
            files.stat_file(paths[i], new stat_into(&by_callback[i]), 0);
            files.stat_file(paths[i]).then(&queue, [&, i](std::optional<file_info> const& info) { by_future[i] = info; });
            files.stat_symlink(paths[i]).then(
                &queue, [&, i](std::optional<file_info> const& info) { links_by_future[i] = info; });
        }
        ASSERT_TRUE(run_until(&queue, [&] {
            for (size_t i = 0; i < paths.size(); ++i)
                if (!by_callback[i] || !by_future[i] || !links_by_future[i]) return false;
            return true;
        }));
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        // The callback's file_info names the request's path; the future's none.
        std::optional<file_info> expected = *by_callback[i];
        if (expected) expected->path = substring();
        expect_same_stat(*by_future[i], expected);

        file_info link;
        // `link` is used below only if this succeeds; otherwise nullopt is what the future must
        // hold.
        bool const ok = ::stat_symlink(paths[i].c_str(), &link);
        expect_same_stat(*links_by_future[i], ok ? std::optional<file_info>(link) : std::nullopt);
    }
    EXPECT_EQ((*by_future[1])->flags, file_info::directory);
    // Index 2 is "link", which leads to a plain file. The symlink flag shows that the link itself
    // was examined and not its target.
    EXPECT_EQ((*links_by_future[2])->flags, file_info::symlink);
    EXPECT_FALSE(by_future[4]->has_value());       // a dangling link cannot be followed
    EXPECT_TRUE(links_by_future[4]->has_value());  // but is there itself
    EXPECT_FALSE(links_by_future[5]->has_value());
}

TEST_F(default_file_system_future_threads, resolve_path_delivers_what_the_callback_form_delivers) {
    std::vector<std::string> const paths = {file("folder_link"), file("folder/../link/."), file("link"),
                                            file("missing/x")};
    std::vector<std::optional<std::string>> by_callback(paths.size());
    std::vector<std::optional<std::string>> by_future(paths.size());
    {
        default_file_system files(&queue, 1);
        for (size_t i = 0; i < paths.size(); ++i) {
            files.resolve_path(paths[i], new resolve_into(&by_callback[i]), 0);
            files.resolve_path(paths[i]).then(&queue, [&, i](std::string const& resolved) { by_future[i] = resolved; });
        }
        ASSERT_TRUE(run_until(&queue, [&] {
            for (size_t i = 0; i < paths.size(); ++i)
                if (!by_callback[i] || !by_future[i]) return false;
            return true;
        }));
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(by_future[i], by_callback[i]);
    }
    // The temporary folder may itself be reached through a symlink, so the expected paths are
    // built from its canonical form and not from dir->path().
    std::string const real = std::filesystem::canonical(dir->path()).string();
    EXPECT_EQ(*by_future[0], real + "/folder");
    EXPECT_EQ(*by_future[2], real + "/text");
    // A path that cannot be resolved comes back as it was given.
    EXPECT_EQ(*by_future[3], paths[3]);
}

// Without a queue the continuation runs where the value is set: on the worker.
// A read that finishes before the continuation is attached runs it at once on
// the attaching thread instead, so the test repeats until the worker won the
// race at least once, and never sees a third thread.
TEST_F(default_file_system_future_threads, continuation_without_a_queue_runs_on_the_worker) {
    std::string const main_name = current_thread_name();
    bool ran_on_worker = false;
    for (int attempt = 0; attempt < 200 && !ran_on_worker; ++attempt) {
        std::optional<std::string> thread_name;
        {
            default_file_system files(&queue, 1);
            files.read_file(file("text"), 1 << 20).then([&](std::optional<std::string> const& bytes) {
                EXPECT_EQ(bytes, "hello\nworld\n");
                std::string name = current_thread_name();
                // The name travels to the test thread through the queue instead of being stored
                // straight from the continuation. So `thread_name` is written and polled on one
                // thread and needs no lock.
                queue.push([&thread_name, name] { thread_name = name; });
            });
            ASSERT_TRUE(run_until(&queue, [&] { return thread_name.has_value(); }));
        }
        if (*thread_name != main_name) {
            EXPECT_EQ(thread_name, "io_worker");
        }
        ran_on_worker = *thread_name == "io_worker";
    }
    // Fails if the attaching thread won all 200 attempts.
    EXPECT_TRUE(ran_on_worker);
}

// A request dropped unrun never sets its future; the continuation, and what
// it holds, go with it.
TEST_F(default_file_system_future_threads, request_dropped_unrun_frees_its_continuation) {
    auto held = std::make_shared<int>(0);
    bool ran = false;
    {
        // With no workers the request stays queued until the file system is destroyed.
        default_file_system files(&queue, 0);
        files.read_file(file("text"), 1 << 20).then([&ran, held](std::optional<std::string> const&) { ran = true; });
        // One reference is the local variable, the other the copy captured by the waiting
        // continuation. After the block the count must fall back to 1.
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
