// A buffer's settings in a session: what is written for which state, what
// is restored at once and what only after a load of the same size.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "core/value_map.h"
#include "tests/core/write_bytes.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"

namespace {

using buffer_io_testing::file_source;
using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;

// Checks which settings a buffer writes into a session layer and how a buffer takes them back.
// Reading has two steps: read_session_settings sets the name, scratch and unsaved at once, but
// holds back read_only and the line ending until the load listeners fire. Those two are then
// applied if the buffer's size equals the stored buffer_size, and at the first load alone. Some
// tests play the load themselves by inserting text and calling fire_load_listeners; the last one
// loads a real file.
value_map written(TextBuffer const& buffer) {
    settings layer;
    buffer.write_session_settings(layer);
    return layer.own_values();
}

TEST(text_buffer_session_settings, written_keys_follow_the_buffer) {
    struct case_t {
        char const* what;
        std::function<void(TextBuffer&)> setup;
        value_map expected;
    };
    // The first case shows that a flag that is off and an empty name write no key, while the size
    // and the line ending are written even for an empty buffer.
    case_t const cases[] = {
        {"empty",
         [](TextBuffer& b) { b.set_encoding(encoding_undefined); },
         {{"buffer_size", value::make_int(0)}, {"line_ending", value("Unix")}}},
        {"characters, not bytes",
         [](TextBuffer& b) {
             // Seven characters but 11 bytes in UTF-8, so a size counted in bytes would fail here.
             b.insert(0, u32("héllo😀\r"), true, false);
             // An undefined encoding leaves its key out of the layer.
             b.set_encoding(encoding_undefined);
             b.set_line_endings(line_ending::CR);
         },
         {{"buffer_size", value::make_int(7)}, {"line_ending", value("CR")}}},
        {"everything",
         [](TextBuffer& b) {
             b.insert(0, u32("abc"), true, false);
             b.set_name("notes");
             b.read_only = true;
             b.set_scratch(true);
             b.set_unsaved(true);
             // Encodings and line endings are stored by their descriptions, not as numbers.
             b.set_encoding(encoding_gb18030);
             b.set_line_endings(line_ending::CRLF);
         },
         {{"buffer_size", value::make_int(3)},
          {"name", value("notes")},
          {"read_only", value::make_bool(true)},
          {"scratch", value::make_bool(true)},
          {"unsaved", value::make_bool(true)},
          {"encoding", value("Chinese (GB18030)")},
          {"line_ending", value("Windows")}}},
    };
    for (case_t const& c : cases) {
        buffer_fixture f;
        c.setup(*f.buffer);
        // Whole maps are compared, so a key that should have been left out fails the case just as
        // a missing one does.
        EXPECT_EQ(value(written(*f.buffer)), value(c.expected)) << c.what;
    }
}

TEST(text_buffer_session_settings, the_text_flags_wait_for_a_load_of_the_same_size) {
    struct case_t {
        char const* what;
        value_map stored;
        char const* loaded;
        bool read_only;
        line_ending ending;
    };
    value_map const full{{"buffer_size", value::make_int(5)},
                         {"name", value("notes")},
                         {"read_only", value::make_bool(true)},
                         {"scratch", value::make_bool(true)},
                         {"unsaved", value::make_bool(true)},
                         {"line_ending", value("Windows")}};
    // Lower case on purpose: the description is matched without regard to case.
    value_map other_ending = full;
    other_ending["line_ending"] = value("lfcr");
    // The description of this ending is "Windows", so "CRLF" names none. The buffer then keeps LF,
    // but read_only is still applied, as the size matches.
    value_map bad_ending = full;
    bad_ending["line_ending"] = value("CRLF");
    // A missing size acts as 0: it matches an empty file and no other.
    value_map no_size = full;
    no_size.erase("buffer_size");
    // The stored size is 5. "ab\ncd" has five characters and matches; "ab\ncde" has six, so
    // read_only and the ending stay as they were.
    case_t const cases[] = {
        {"same size", full, "ab\ncd", true, line_ending::CRLF},
        {"other size", full, "ab\ncde", false, line_ending::LF},
        {"description in any case", other_ending, "abcde", true, line_ending::LFCR},
        {"not a description", bad_ending, "abcde", true, line_ending::LF},
        {"no size against an empty file", no_size, "", true, line_ending::CRLF},
        {"no size against a file", no_size, "a", false, line_ending::LF},
    };
    for (case_t const& c : cases) {
        SCOPED_TRACE(c.what);
        buffer_fixture f;
        int info = 0;
        f.buffer->add_info_listener(nullptr, [&] { ++info; });
        // The case is const, so a copy is made that can be moved into the settings.
        value_map stored = c.stored;
        f.buffer->read_session_settings(SP<settings>(new settings(std::move(stored))));
        // Name and flags at once, whatever the file turns out to be.
        EXPECT_EQ(f.buffer->name(), "notes");
        EXPECT_TRUE(f.buffer->is_scratch());
        EXPECT_TRUE(f.buffer->is_unsaved());
        // Stored as true in every case, yet it must not show before a load has confirmed the size.
        EXPECT_FALSE(f.buffer->read_only);

        f.buffer->insert(0, u32(c.loaded), true, false);
        // Sampled after the insert, so a notice caused by the insert cannot pass for one caused by
        // the load.
        int const info_before_load = info;
        f.buffer->fire_load_listeners();
        EXPECT_EQ(f.buffer->read_only, c.read_only);
        EXPECT_EQ(f.buffer->line_endings(), c.ending);
        // Where LF is expected the ending did not change, so no notice is asked for.
        if (c.ending != line_ending::LF) {
            EXPECT_GT(info, info_before_load);
        }

        // Only the first load after reading applies them.
        f.buffer->read_only = false;
        // The size still matches here, so read_only would come back if the stored values were kept
        // after their first use.
        f.buffer->fire_load_listeners();
        EXPECT_FALSE(f.buffer->read_only);
    }
}

TEST(text_buffer_session_settings, absent_flags_clear_and_a_name_must_be_a_string) {
    buffer_fixture f;
    f.buffer->set_name("kept");
    f.buffer->set_scratch(true);
    f.buffer->set_unsaved(true);
    // The layer has no scratch or unsaved key, which reads as false and clears both flags. The
    // name is an integer, so it is ignored and the old one stays.
    f.buffer->read_session_settings(SP<settings>(new settings(value_map{{"name", value::make_int(3)}})));
    EXPECT_EQ(f.buffer->name(), "kept");
    EXPECT_FALSE(f.buffer->is_scratch());
    EXPECT_FALSE(f.buffer->is_unsaved());
}

TEST(text_buffer_session_settings, written_settings_read_back) {
    buffer_fixture a;
    a.buffer->insert(0, u32("one\ntwo"), true, false);
    a.buffer->set_name("pair");
    a.buffer->read_only = true;
    a.buffer->set_line_endings(line_ending::CRLF);
    SP<settings> layer(new settings);
    a.buffer->write_session_settings(*layer);

    buffer_fixture b;
    b.buffer->read_session_settings(layer);
    // The same seven characters as in the first buffer, so the size check passes when the
    // listeners fire.
    b.buffer->insert(0, u32("one\ntwo"), true, false);
    b.buffer->fire_load_listeners();
    EXPECT_EQ(b.buffer->name(), "pair");
    EXPECT_TRUE(b.buffer->read_only);
    EXPECT_FALSE(b.buffer->is_scratch());
    EXPECT_EQ(b.buffer->line_endings(), line_ending::CRLF);
}

// The whole road: a session written from a loaded file, read into a new
// buffer that then loads the file itself.
TEST(text_buffer_session_settings, a_reloaded_file_takes_the_flags_only_when_unchanged) {
    std::unique_ptr<tempfile> folder = buffer_io_testing::make_folder();
    std::string const path = std::string(folder->path()) + "/doc.txt";
    write_bytes(path, "one\r\ntwo\r\n");
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as loaded");
        buffer_fixture a;
        a.buffer->load(std::make_unique<file_source>(path));
        ASSERT_EQ(a.buffer->line_endings(), line_ending::CRLF);
        // The edit changes the written size but not the file: the layer records 12 characters,
        // while the second buffer loads 8 and so refuses the held values.
        if (edited) a.buffer->insert(0, u32("new "), true, false);
        // Differs from the file's own CRLF, so the check below can tell a restored ending from one
        // detected by the load.
        a.buffer->set_line_endings(line_ending::LF);
        a.buffer->read_only = true;
        SP<settings> layer(new settings);
        a.buffer->write_session_settings(*layer);

        buffer_fixture b;
        b.buffer->read_session_settings(layer);
        b.buffer->load(std::make_unique<file_source>(path));
        EXPECT_EQ(b.buffer->read_only, !edited);
        // With a matching size, the ending from the session wins over the one found in the file.
        EXPECT_EQ(b.buffer->line_endings(), edited ? line_ending::CRLF : line_ending::LF);
    }
}

}  // namespace
