/*
 * Checks an in-memory output stream on its own, then as a source that is replayed into another
 * stream. The tests fill a memory_out_stream with write, then read its bytes directly or pass them
 * on through write_to. A recording target shows how the bytes arrive and what comes back from its
 * commit, and a real file target shows the result on disk.
 */
#include "tandril/text/token/encoding/memory_out_stream.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/tempfile.h"
#include "tandril/text/token/encoding/file_out_stream.h"

namespace {

// Keeps every write it gets apart and answers commit as told.
class recording_stream : public OutStream {
public:
    size_t write(void const* data, size_t size) override {
        // Copies the bytes, since the caller's buffer need not outlive the call; a zero-size write
        // still adds an empty entry, so the vector's length counts calls.
        writes.emplace_back(static_cast<char const*>(data), size);
        return size;
    }
    bool commit(std::string* error, int* code) override {
        ++commits;
        *error = commit_error;
        *code = commit_code;
        return commit_result;
    }

    std::vector<std::string> writes;
    int commits = 0;
    bool commit_result = true;
    std::string commit_error;
    int commit_code = 0;
};

// The range constructor keeps embedded NUL bytes, which a C string conversion would cut off.
std::string contents(memory_out_stream const& stream) { return std::string(stream.bytes.begin(), stream.bytes.end()); }

TEST(memory_out_stream_test, appends_every_write_and_grows_past_its_capacity) {
    memory_out_stream stream(4);
    EXPECT_GE(stream.bytes.capacity(), 4u);
    EXPECT_EQ(stream.write("", 0), 0u);
    EXPECT_EQ(stream.write("abc", 3), 3u);
    EXPECT_EQ(stream.write("", 0), 0u);
    // 10000 bytes against a reserve of 4 force a reallocation, which must carry the earlier "abc"
    // along.
    std::string const long_piece(10000, 'z');
    EXPECT_EQ(stream.write(long_piece.data(), long_piece.size()), long_piece.size());
    // The explicit length 2 makes the leading NUL count as data.
    EXPECT_EQ(stream.write("\0d", 2), 2u);
    EXPECT_EQ(contents(stream), "abc" + long_piece + std::string("\0d", 2));
}

TEST(memory_out_stream_test, commit_succeeds_and_leaves_its_arguments_alone) {
    memory_out_stream stream(0);
    stream.write("text", 4);
    // Values that a successful commit would hardly write by itself, so that any assignment shows.
    std::string error = "before";
    int code = 7;
    EXPECT_TRUE(stream.commit(&error, &code));
    EXPECT_EQ(error, "before");
    EXPECT_EQ(code, 7);
}

TEST(memory_out_stream_test, write_to_hands_over_everything_in_one_write_and_returns_the_commit) {
    for (std::string const& text : {std::string(), std::string("one\ntwo\n"), std::string(70000, 'q')}) {
        for (bool const committed : {true, false}) {
            SCOPED_TRACE(std::to_string(text.size()) + (committed ? " committed" : " refused"));
            memory_out_stream stream(1);
            stream.write(text.data(), text.size());
            recording_stream target;
            target.commit_result = committed;
            target.commit_error = committed ? "" : "disk on fire";
            target.commit_code = committed ? 0 : 4;
            std::string error;
            // Neither 0 nor 4, the codes the target answers with, so a code that was not passed on
            // is noticed.
            int code = -1;
            EXPECT_EQ(stream.write_to(target, &error, &code), committed);
            // For the empty text this demands one empty write, not none.
            EXPECT_EQ(target.writes, std::vector<std::string>{text});
            EXPECT_EQ(target.commits, 1);
            EXPECT_EQ(error, target.commit_error);
            EXPECT_EQ(code, target.commit_code);
        }
    }
}

TEST(memory_out_stream_test, an_empty_text_saves_as_an_empty_file) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const path = std::string(dir->path()) + "/file.txt";
    // The temporary closes at the end of this statement, so the old text is on disk before the
    // file stream is made.
    std::ofstream(path) << "old text";
    memory_out_stream stream(0);
    FileOutStream file(path, file_out_atomic);
    std::string error;
    int code = -1;
    EXPECT_TRUE(stream.write_to(file, &error, &code)) << error;
    EXPECT_EQ(code, 0);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "");
}

}  // namespace
