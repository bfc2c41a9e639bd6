/*
 * Tests the registry that picks a URL handler by scheme and the read functions built on it. Fake
 * protocols are registered, a URL is read synchronously, asynchronously or into a raw block, and
 * the fakes write what they were asked into a log that the test compares. The registry is shared
 * by the whole process and owns what is registered, so it has to be emptied between tests.
 * Asynchronous reads run to completion inside the call here, which lets results be checked without
 * waiting.
 */
#include "core/url_protocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/string_buffer.h"

namespace {

// What the fakes saw, shared by every fake of one test.
struct protocol_log {
    std::vector<std::string> reads;  // "<scheme> <url> <max_size>"
    // Filled by the destructors of the fakes, so the order of the entries is the order of
    // deletion.
    std::vector<std::string> destroyed;
};

// Serves `body` for any URL, or fails with `error` once the body is over
// the limit, and records what it was asked.
class fake_protocol final : public url_protocol {
public:
    fake_protocol(char const* name, protocol_log* log, std::string body = "")
        : name(name), log(log), body(std::move(body)) {}
    ~fake_protocol() override { log->destroyed.push_back(name); }
    char const* scheme() override { return name; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        log->reads.push_back(std::string(name) + " " + url.str() + " " + std::to_string(max_size));
        // The limit is inclusive: a body of 12 bytes passes with a limit of 12 and fails with 11.
        // The request has already been logged, so failed reads appear in the log too.
        if (body.size() > max_size) {
            // Callers may pass a null error pointer when they do not want the reason.
            if (error) *error = read_file_error::too_large;
            return false;
        }
        out->append(substring(body.data(), body.data() + body.size()));
        return true;
    }
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override {
        log->reads.push_back(std::string(name) + " async " + url.str() + " " + std::to_string(max_size));
        // The callback contract is the worker half first, then the requester half, then deletion
        // by whoever ran it. The caller must not touch the callback afterwards.
        callback->on_worker(url, body.data(), body.size());
        callback->on_requester(url, body.data(), body.size());
        delete callback;
    }

private:
    // Held as a pointer without a copy, so the text must outlive the fake. The tests pass string
    // literals.
    char const* name;
    protocol_log* log;
    std::string body;
};

// Lives outside the callback because the callback is deleted before the test looks at the results.
struct async_record {
    std::vector<std::string> calls;  // "worker <url> <data or null> <size>", then "requester ..."
    bool deleted = false;
};

class recording_callback final : public read_file_callback {
public:
    explicit recording_callback(async_record* record) : record(record) {}
    ~recording_callback() override { record->deleted = true; }
    void on_worker(substring path, char const* data, size_t size) override { note("worker", path, data, size); }
    void on_requester(substring path, char const* data, size_t size) override {
        note("requester", path, data, size);
    }

private:
    void note(char const* half, substring path, char const* data, size_t size) {
        // Null data is written as the word null, which keeps a failed read apart from an empty
        // body.
        record->calls.push_back(std::string(half) + " " + path.str() + " " +
                                (data ? std::string(data, size) : "null") + " " + std::to_string(size));
    }
    async_record* record;
};

class url_protocol_test : public ::testing::Test {
protected:
    // Deleting the fakes makes their destructors write to log. TearDown runs while the fixture
    // still exists, so log is alive at that point.
    void TearDown() override { clear_url_protocols(); }
    protocol_log log;
};

TEST_F(url_protocol_test, each_url_goes_to_the_protocol_of_its_scheme_in_either_order) {
    for (bool http_first : {true, false}) {
        SCOPED_TRACE(http_first ? "http first" : "https first");
        auto* http = new fake_protocol("http://", &log);
        auto* https = new fake_protocol("https://", &log);
        auto* file = new fake_protocol("file://", &log);
        register_url_protocol(http_first ? http : https);
        register_url_protocol(http_first ? https : http);
        register_url_protocol(file);
        struct lookup_case {
            char const* url;
            url_protocol* expected;
        };
        lookup_case const cases[] = {
            {"https://host/x", https}, {"http://host/x", http}, {"file:///tmp/a", file}, {"https://", https},
            {"res://Packages/a", nullptr}, {"res:", nullptr},   {"http:/", nullptr},   {"HTTP://host", nullptr},
            {"", nullptr},           {"xfile://a", nullptr},
        };
        for (lookup_case const& c : cases) EXPECT_EQ(find_url_protocol(c.url), c.expected) << c.url;
        // Without this, the fakes of the first round would stay in front and be found in the
        // second. The three pointers dangle from here on.
        clear_url_protocols();
    }
}

TEST_F(url_protocol_test, the_first_registered_protocol_of_a_scheme_serves_it) {
    auto* first = new fake_protocol("mem://", &log, "first");
    register_url_protocol(first);
    register_url_protocol(new fake_protocol("mem://", &log, "second"));
    EXPECT_EQ(find_url_protocol("mem://x"), first);
    string_buffer out;
    ASSERT_TRUE(read_url("mem://x", &out, 100, nullptr));
    EXPECT_EQ(out.str(), "first");
}

TEST_F(url_protocol_test, read_url_passes_url_limit_and_result_through) {
    register_url_protocol(new fake_protocol("mem://", &log, "twelve bytes"));
    string_buffer out;
    // Starts as a different error, so too_large below can only come from the failed read.
    read_file_error error = read_file_error::io_error;
    ASSERT_TRUE(read_url("mem://a/b", &out, 12, &error));
    EXPECT_EQ(out.str(), "twelve bytes");
    EXPECT_FALSE(read_url("mem://a/b", &out, 11, &error));
    EXPECT_EQ(error, read_file_error::too_large);
    EXPECT_EQ(log.reads, (std::vector<std::string>{"mem:// mem://a/b 12", "mem:// mem://a/b 11"}));
}

TEST_F(url_protocol_test, unknown_scheme_fails_leaving_the_outputs_untouched) {
    register_url_protocol(new fake_protocol("file://", &log, "never"));
    for (char const* url : {"res://Packages/x", "res:", "", "fil"}) {
        SCOPED_TRACE(url);
        string_buffer out;
        out.append(substring("kept"));
        read_file_error error = read_file_error::access_denied;
        EXPECT_FALSE(read_url(url, &out, 100, &error));
        EXPECT_EQ(out.str(), "kept");
        EXPECT_EQ(error, read_file_error::access_denied);
        char* data = nullptr;
        // An arbitrary nonzero size shows that a failed call does not even reset the output to 0.
        size_t size = 7;
        EXPECT_FALSE(read_url_contents(url, &data, &size));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 7u);
    }
    EXPECT_TRUE(log.reads.empty());
}

TEST_F(url_protocol_test, unknown_scheme_completes_the_callback_before_returning) {
    register_url_protocol(new fake_protocol("file://", &log, "never"));
    async_record record;
    read_url_async("res:", new recording_callback(&record), 100);
    // Both halves still run for an unknown scheme, with null data and size 0, so a waiting caller
    // is always released.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"worker res: null 0", "requester res: null 0"}));
    EXPECT_TRUE(record.deleted);
    EXPECT_TRUE(log.reads.empty());
}

TEST_F(url_protocol_test, read_url_async_hands_the_callback_to_the_protocol) {
    register_url_protocol(new fake_protocol("mem://", &log, "body"));
    async_record record;
    read_url_async("mem://x", new recording_callback(&record), 9);
    EXPECT_EQ(log.reads, std::vector<std::string>{"mem:// async mem://x 9"});
    EXPECT_EQ(record.calls, (std::vector<std::string>{"worker mem://x body 4", "requester mem://x body 4"}));
    EXPECT_TRUE(record.deleted);
}

TEST_F(url_protocol_test, read_url_contents_hands_over_a_block_of_at_most_256_mib) {
    // Past the inline storage of a string_buffer, so the block is the heap one.
    std::string const body(5000, 'q');
    register_url_protocol(new fake_protocol("mem://", &log, body));
    char* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(read_url_contents("mem://big", &data, &size));
    EXPECT_EQ(std::string(data, size), body);
    // The caller owns the block and releases it with free, not delete. The limit logged below is
    // 256 * 1024 * 1024 = 268435456.
    std::free(data);
    EXPECT_EQ(log.reads, std::vector<std::string>{"mem:// mem://big 268435456"});

    register_url_protocol(new fake_protocol("small://", &log, "tiny"));
    // A short body has to come back as a block that free accepts as well, wherever the bytes were
    // first collected.
    ASSERT_TRUE(read_url_contents("small://", &data, &size));
    EXPECT_EQ(std::string(data, size), "tiny");
    std::free(data);
}

TEST_F(url_protocol_test, clearing_deletes_every_protocol_in_registration_order) {
    // The schemes are registered out of alphabetical order, so a registry that sorted them would
    // delete in a different order and fail.
    register_url_protocol(new fake_protocol("b://", &log));
    register_url_protocol(new fake_protocol("a://", &log));
    register_url_protocol(new fake_protocol("c://", &log));
    clear_url_protocols();
    EXPECT_EQ(log.destroyed, (std::vector<std::string>{"b://", "a://", "c://"}));
    EXPECT_EQ(find_url_protocol("a://x"), nullptr);
    clear_url_protocols();  // an empty registry clears to empty again
    EXPECT_EQ(log.destroyed.size(), 3u);
}

}  // namespace
