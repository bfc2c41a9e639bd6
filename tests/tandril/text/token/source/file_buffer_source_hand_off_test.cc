// A FileBufferSource as the editor uses it: not subclassed, reading with the
// buffer's fallback encoding and handing the filled storage to the buffer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/main_thread_queue.h"
#include "core/tempfile.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

TEST(file_buffer_source_hand_off_threads, the_buffer_receives_the_text_read_with_its_fallback_encoding) {
    text_buffer_testing::buffer_fixture f;
    f.set("fallback_encoding", value("Cyrillic (Windows 1251)"));
    ASSERT_EQ(f.buffer->fallback_encoding(), 24);
    std::unique_ptr<tempfile> folder(create_tempdir());
    std::string const path = std::string(folder->path()) + "/cyrillic.txt";
    // "Привет, мир" in Windows 1251, which is not UTF-8.
    write_bytes(path, "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n");

    open_file_read_gate();
    f.buffer->load(std::make_unique<FileBufferSource>(path, 0, 16777216));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !f.buffer->is_loading(); }));
    EXPECT_EQ(f.text(), U"Привет, мир\n");
    EXPECT_EQ(f.buffer->encoding(), 24);
    EXPECT_EQ(f.buffer->line_endings(), line_ending::CRLF);
    EXPECT_FALSE(f.buffer->is_dirty());
}

}  // namespace
