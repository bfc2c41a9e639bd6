#include "app/resources/file_protocol.h"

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
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/tempfile.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"

namespace {

// A failed read leaves data without a value, while an empty file gives it an empty string. done is
// separate because a failure has to count as delivered too.
struct delivered {
    std::string path;
    std::optional<std::string> data;
    bool done = false;
};

class recording_callback final : public read_file_callback {
public:
    explicit recording_callback(delivered* record) : record(record) {}
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring path, char const* data, size_t size) override {
        record->path = path.str();
        if (data) record->data.emplace(data, size);
        record->done = true;
    }

private:
    delivered* record;
};

class file_protocol_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        write_bytes(file("text"), "one\ntwo\n");
        // The length is passed because the first byte is a null, at which a C string would end.
        write_bytes(file("binary"), std::string("\0\x01\xfe\xff", 4));
        write_bytes(file("empty"), "");
        write_bytes(file("large"), std::string(3000, 'z'));
        std::filesystem::create_directory(file("folder"));
        std::filesystem::create_directory(file("with space"));
        write_bytes(file("with space/b\xc3\xa4r"), "umlaut");
        // 1 << 20 is 1048576 bytes, far above the size of the files here. The 3000-byte file is
        // read at exactly its size and at one byte less. The last path has a raw space and umlaut,
        // so the URL is used without percent-encoding.
        cases = {
            {file("text"), 1 << 20},  {file("binary"), 1 << 20}, {file("empty"), 1 << 20},
            {file("large"), 3000},    {file("large"), 2999},     {file("missing"), 1 << 20},
            {file("folder"), 1 << 20}, {file("with space/b\xc3\xa4r"), 1 << 20},
        };
    }
    std::string file(std::string const& name) const { return std::string(dir->path()) + "/" + name; }

    struct read_case {
        std::string path;
        unsigned long max_size;
    };
    std::unique_ptr<tempfile> dir;
    std::vector<read_case> cases;
};

TEST_F(file_protocol_test, read_equals_read_file_of_the_path_after_the_scheme) {
    file_protocol protocol(nullptr);
    EXPECT_STREQ(protocol.scheme(), "file://");
    for (read_case const& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.max_size));
        string_buffer got;
        string_buffer expected;
        read_file_error got_error = read_file_error::io_error;
        read_file_error expected_error = read_file_error::io_error;
        bool const ok = protocol.read("file://" + c.path, &got, c.max_size, &got_error);
        ASSERT_EQ(ok, read_file(c.path.c_str(), &expected, c.max_size, &expected_error));
        EXPECT_EQ(got.str(), expected.str());
        if (!ok) {
            EXPECT_EQ(got_error, expected_error);
        }
    }
    string_buffer out;
    // The error pointer may be null.
    ASSERT_TRUE(protocol.read("file://" + file("text"), &out, 100, nullptr));
    EXPECT_EQ(out.str(), "one\ntwo\n");
}

// The fixture again, under the name that labels its tests as threaded.
using file_protocol_threads = file_protocol_test;

TEST_F(file_protocol_threads, read_async_delivers_the_file_system_read_of_the_path) {
    // Sized once and not resized later, since the callbacks keep pointers to its elements.
    std::vector<delivered> records(cases.size());
    work_queue queue;
    {
        // The queue is declared outside the block and so outlives the file system that uses it.
        default_file_system files(&queue, 2);
        file_protocol protocol(&files);
        for (size_t i = 0; i < cases.size(); ++i)
            protocol.read_async("file://" + cases[i].path, new recording_callback(&records[i]), cases[i].max_size);
        ASSERT_TRUE(run_until(&queue, [&] {
            for (delivered const& d : records)
                if (!d.done) return false;
            return true;
        }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path + " limit " + std::to_string(cases[i].max_size));
        std::string expected;
        bool const ok = read_file(cases[i].path.c_str(), &expected, cases[i].max_size, nullptr);
        // The callback is given the path with the scheme removed.
        EXPECT_EQ(records[i].path, cases[i].path);
        EXPECT_EQ(records[i].data, ok ? std::optional<std::string>(expected) : std::nullopt);
    }
}

}  // namespace
