// A plug-in gives a view's buffer another file: the path is read in the
// internal form with "." and ".." resolved, the old source's encoding and
// file state carry over, the text stays, every view of the buffer re-reads,
// and a loading buffer or an unknown view changes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"

namespace {

using buffer_io_testing::held_source;
using host_testing::registered_view_rig;

// The rig's buffer starts with text but without a source, so a test that needs an older file has
// to install one itself. Request 67 sets the file; 66 and 68 read back the file name and the
// buffer's own name.
class view_retarget_request_threads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ask.runners.created) << ask.runners.error; }

    // Null means that the buffer has no source or one of another class. A retarget installs a new
    // source, so the pointer has to be fetched again after each request.
    FileBufferSource* file_source() { return dynamic_cast<FileBufferSource*>(rig.buffer->source()); }

    host_testing::runner_answers ask;
    registered_view_rig rig{std::string("kept text")};
};

TEST_F(view_retarget_request_threads, the_path_is_resolved_to_its_internal_form) {
    char const* home = std::getenv("HOME");
    // The "~" row builds its expected path from this value, and a std::string may not be made from
    // a null pointer.
    ASSERT_NE(home, nullptr);
    struct path_case {
        std::string given;
        std::string file_name;
    } const cases[] = {
        {"/srv/a/b.txt", "/srv/a/b.txt"},
        {"/srv/a/./b/../c.txt", "/srv/a/c.txt"},
        {"/srv//a/x/../../d.txt", "/srv/d.txt"},
        {"/../e.txt", "/e.txt"},
        {"~/notes.txt", std::string(home) + "/notes.txt"},
    };
    // In "/srv//a/x/../../d.txt" the double slash counts as one and the two ".." remove x and a,
    // which leaves "/srv/d.txt". A ".." at the root has nothing to remove and stays there. From
    // the second row on the buffer already has a file source, so replacing one is covered too.
    for (path_case const& c : cases) {
        EXPECT_EQ(ask.answer<67>(rig.id, c.given), 0) << c.given;
        EXPECT_EQ(ask.answer<66>(rig.id), c.file_name) << c.given;
        ASSERT_NE(file_source(), nullptr) << c.given;
        // Only the source changes; the file's contents are not read into the buffer in place of
        // its text.
        EXPECT_EQ(rig.text(), "kept text") << c.given;
    }
}

TEST_F(view_retarget_request_threads, the_old_source_s_encoding_and_file_state_carry_over) {
    file_info stat;
    stat.size = 1234;
    stat.write_time = 5678;
    auto old = std::make_unique<FileBufferSource>("/srv/old.txt", encoding_windows_1252, 0);
    // The file state is set before the move below, after which old no longer owns anything.
    old->set_file_info(true, stat);
    rig.buffer->set_source(std::move(old));

    ask.answer<67>(rig.id, std::string("/srv/new.txt"));
    FileBufferSource* now = file_source();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->path(), "/srv/new.txt");
    // A new source without anything to inherit has an undefined encoding and an unknown state, as
    // the next test shows, so these values can only have come from the old source.
    EXPECT_EQ(now->encoding(), encoding_windows_1252);
    EXPECT_EQ(now->file_state(), FileBufferSource::file_state_valid);
    EXPECT_EQ(now->file_info().size, 1234);
    EXPECT_EQ(now->file_info().write_time, 5678);
}

TEST_F(view_retarget_request_threads, an_untitled_buffer_gets_a_source_that_detects_its_encoding) {
    // With no source there is no encoding or file state to carry over, and this test depends on
    // that.
    ASSERT_EQ(rig.buffer->source(), nullptr);
    ask.answer<67>(rig.id, std::string("/srv/new.txt"));
    FileBufferSource* now = file_source();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->encoding(), encoding_undefined);
    EXPECT_EQ(now->file_state(), FileBufferSource::file_state_unknown);
    EXPECT_EQ(ask.answer<68>(rig.id), "") << "a file-backed buffer has no name of its own";
}

TEST_F(view_retarget_request_threads, every_view_of_the_buffer_re_reads_once) {
    // Both views share one buffer, but the request names only the rig's view. Exact counts of 1
    // show that the second view is told as well and that neither is told twice.
    SP<TextBufferView> other = rig.buffer->create_view(&rig.fonts, false);
    int first_reads = 0, other_reads = 0;
    rig.view->add_settings_listener(&first_reads, [&] { ++first_reads; });
    other->add_settings_listener(&other_reads, [&] { ++other_reads; });
    ask.answer<67>(rig.id, std::string("/srv/new.txt"));
    EXPECT_EQ(first_reads, 1);
    EXPECT_EQ(other_reads, 1);
    // The listeners capture counters local to this test, while the rig lives on until the fixture
    // is destroyed, so they are removed before the counters go.
    rig.view->remove_listeners(&first_reads);
    other->remove_listeners(&other_reads);
}

TEST_F(view_retarget_request_threads, a_loading_buffer_and_an_unknown_view_change_nothing) {
    auto held = std::make_unique<held_source>("/srv/loading.txt");
    // The plain pointer is taken before the move gives up ownership. It stays valid only while the
    // buffer keeps this source, which the checks below confirm before finish is called through it.
    held_source* loading = held.get();
    rig.buffer->load(std::move(held));
    ASSERT_TRUE(rig.buffer->is_loading());
    // The answer is 0 for a refused request as well as for a served one, so only the buffer's
    // source can tell whether anything happened.
    EXPECT_EQ(ask.answer<67>(rig.id, std::string("/srv/new.txt")), 0);
    EXPECT_EQ(rig.buffer->source(), loading);

    EXPECT_EQ(ask.answer<67>(rig.id + 1000, std::string("/srv/new.txt")), 0);
    EXPECT_EQ(rig.buffer->source(), loading);
    // The load was held open until here. That it can still finish and deliver its text shows that
    // the refused request did not disturb it.
    loading->finish(U"loaded");
    EXPECT_EQ(rig.text(), "loaded");
}

}  // namespace
