// Text sheets in the window's session: the sheet and buffer entries as
// Python's json reads them, one buffer entry for clones, nothing for an
// untitled sheet without hot exit, and the entries read back into a sheet
// with its text, view state, undo history and the file as it was seen.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/window/sheet_kinds/session_buffer.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"

namespace {

// Writes text sheets to session entries and reads them back, checking what survives the trip. A
// test opens or creates a sheet, edits it, and passes it to to_session with a writer that gathers
// the buffer entries; read_back rebuilds buffers from that writer's list and hands them to
// from_session through a reader. A sheet entry refers to its buffer by index, so the reader's list
// must keep the writer's order. One test sends the JSON through Python, and the last feeds in
// entries with wrong types.
class text_sheet_session_threads : public text_sheet_test::text_sheet_fixture {
protected:
    // Writes the whole text of the sheet's buffer to its file.
    static void save(text_sheet& s) {
        // The save reports through a callback, so the result stays empty until the main queue has
        // delivered it; has_value tells "not finished yet" from "finished and failed".
        std::optional<bool> written;
        s.buffer()->save(s.view().get(), 0, 0, [&written](bool ok, std::string const&, int32_t) { written = ok; });
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&written] { return written.has_value(); }));
        ASSERT_TRUE(*written);
    }

    // A sheet read back from the written entries.
    SP<text_sheet> read_back(value const& sheet_entry, sheet_session_writer const& writer, bool verify) {
        // The reader takes the writer's base folder because the entries name files relative to it:
        // "notes.txt" is stored for a file directly inside that folder.
        sheet_session_reader reader;
        reader.base_folder = writer.base_folder;
        for (value const& entry : writer.buffers) {
            // Buffers go in by position, entry 0 first, so a sheet entry with "buffer": 0 finds
            // the buffer it was written with.
            reader.buffers.push_back(buffer_from_session(*services, entry, reader.base_folder,
                                                         text_sheet::default_detection_limit, verify));
        }
        SP<text_sheet> s = make_sheet();
        s->from_session(sheet_entry, reader);
        EXPECT_TRUE(loaded(*s));
        return s;
    }

    // Goes through the real writer, so what Python or a reader sees is the text a session would
    // hold and not the in-memory value.
    static std::string json_of(value const& v) {
        string_buffer out;
        write_value(v, &out);
        return out.str();
    }
};

TEST_F(text_sheet_session_threads, clones_share_one_buffer_entry_that_python_reads_as_written) {
    std::string const path = write("notes.txt", "first line\nsecond\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->begin_edit("insert");
    s->buffer()->insert(0, U"caf\u00e9 ", true, true);
    s->buffer()->end_edit(s->view().get(), false, false);
    // The clone shows the same buffer, so the second to_session below must find it already in the
    // writer and refer to it instead of adding another; both sheet entries then carry index 0.
    SP<sheet> twin = s->clone();

    sheet_session_writer writer;
    writer.base_folder = folder.path();
    writer.with_contents = true;
    value first, second;
    ASSERT_TRUE(s->to_session(&first, writer));
    ASSERT_TRUE(twin->to_session(&second, writer));
    ASSERT_EQ(writer.buffers.size(), 1u);

    value session;
    // set_object turns the empty value into an object, and as_object on the next line adds to that
    // same object, so the two lines can't be swapped.
    session.set_object()["buffers"] = value(writer.buffers);
    session.as_object()["sheets"] = value(value_array{first, second});
    std::string const read = test_support::run_python(
        "import json,sys\n"
        "s = json.load(sys.stdin)\n"
        "b = s['buffers'][0]\n"
        "print(len(s['buffers']), [e['buffer'] for e in s['sheets']], [e['type'] for e in s['sheets']])\n"
        "print(b['file'], s['sheets'][1]['file'], b['file_size'], b['settings']['buffer_size'])\n"
        "print(repr(b['contents']), len(b['undo_stack']) > 0, 'redo_stack' in b)\n",
        json_of(session));
    // The 18 is the file on disk: 11 bytes for "first line\n" and 7 for "second\n". The 23 adds
    // the five inserted characters and so counts characters, since the accented letter would make
    // it 24 in UTF-8 bytes. Nothing was undone, so the redo_stack member is left out altogether.
    EXPECT_EQ(read,
              "1 [0, 0] ['text', 'text']\n"
              "notes.txt notes.txt 18 23\n"
              "'caf\u00e9 first line\\nsecond\\n' True False\n");
}

TEST_F(text_sheet_session_threads, an_untitled_sheet_is_kept_only_under_hot_exit) {
    for (bool hot_exit : {false, true}) {
        SP<text_sheet> s = make_sheet();
        s->new_file(text_sheet_test::plain_syntax);
        s->buffer()->insert(0, U"draft", true, true);
        sheet_session_writer writer;
        writer.with_contents = hot_exit;
        value entry;
        // Without hot exit the sheet has neither a file nor stored text to come back from, so
        // to_session answers false and leaves the writer's buffer list empty.
        EXPECT_EQ(s->to_session(&entry, writer), hot_exit);
        ASSERT_EQ(writer.buffers.size(), hot_exit ? 1u : 0u);
        if (!hot_exit) continue;
        value const& stored = writer.buffers[0];
        std::string contents;
        EXPECT_TRUE(stored.get_member("contents", &contents));
        EXPECT_EQ(contents, "draft");
        for (char const* absent : {"file", "file_size", "file_write_time"}) {
            EXPECT_FALSE(stored.has_member(absent)) << absent;
            EXPECT_FALSE(entry.has_member(absent)) << absent;
        }
        SP<text_sheet> back = read_back(entry, writer, true);
        EXPECT_EQ(back->buffer()->text_utf8(), "draft");
        // State 2 here is unsaved text with no file behind it; the round trip test below expects 3
        // for unsaved changes to a sheet that has a file.
        EXPECT_EQ(back->modified_state(), 2u);
    }
}

TEST_F(text_sheet_session_threads, contents_view_state_and_undo_round_trip) {
    std::string const path = write("notes.txt", "first line\nsecond\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->begin_edit("insert");
    s->buffer()->insert(0, U"new ", true, true);
    s->buffer()->end_edit(s->view().get(), false, false);
    // In "new first line" the region 6 to 9 covers "rst". It is set after the insert, so the edit
    // can't shift it before the entry is written.
    s->view()->edit_selection() = SelectionSet(SelectionRegion{6, 9});
    // The given name is stored apart from the path: after reading back, the buffer is called
    // "Notes" while file_name still gives the full path.
    s->set_name("Notes");

    sheet_session_writer writer;
    writer.base_folder = folder.path();
    writer.with_contents = true;
    value entry;
    ASSERT_TRUE(s->to_session(&entry, writer));
    SP<text_sheet> back = read_back(entry, writer, true);

    EXPECT_EQ(back->buffer()->text_utf8(), "new first line\nsecond\n");
    EXPECT_EQ(back->file_name(), path);
    EXPECT_EQ(back->buffer()->name(), "Notes");
    EXPECT_EQ(back->modified_state(), 3u);
    ASSERT_EQ(back->view()->selection().size(), 1u);
    EXPECT_EQ(back->view()->selection()[0], (SelectionRegion{6, 9}));
    ASSERT_TRUE(back->buffer()->can_undo());
    // The step being undone was made before the session was written, so this proves that the
    // stored history fits the stored text: undoing takes "new " off again.
    back->buffer()->undo(back->view().get());
    EXPECT_EQ(back->buffer()->text_utf8(), "first line\nsecond\n");
}

TEST_F(text_sheet_session_threads, a_file_changed_since_loses_its_undo_history_only_when_checked) {
    // History is dropped just when the file has changed and verify is set. The third row changes
    // the file without checking, and the history is kept although it belongs to the earlier text.
    struct {
        bool changed;
        bool verify;
        bool keeps_undo;
    } const cases[] = {
        {false, true, true},
        {true, true, false},
        {true, false, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed " << c.changed << " verify " << c.verify);
        std::string const path = write("kept.txt", "one\n");
        SP<text_sheet> s = opened(path);
        s->buffer()->begin_edit("insert");
        s->buffer()->insert(0, U"zero ", true, true);
        s->buffer()->end_edit(s->view().get(), false, false);
        save(*s);
        s->refresh_status();

        sheet_session_writer writer;
        writer.base_folder = folder.path();
        value entry;
        ASSERT_TRUE(s->to_session(&entry, writer));
        // with_contents is left at its default here, so the entry holds no text and the buffer
        // read back must take its text from the file.
        ASSERT_FALSE(writer.buffers[0].has_member("contents"));
        // The new text is 17 bytes against the 9 that were saved, so the two versions differ in
        // size even if both writes get the same time stamp.
        if (c.changed) write("kept.txt", "zero one\nand two\n");

        SP<text_sheet> back = read_back(entry, writer, c.verify);
        EXPECT_EQ(back->buffer()->can_undo(), c.keeps_undo);
        // Clean in all three cases, even after the change, because the text comes from the file as
        // it is now.
        EXPECT_EQ(back->modified_state(), 0u);
    }
}

TEST_F(text_sheet_session_threads, entries_of_the_wrong_types_are_read_without_harm) {
    // From top to bottom: an array in place of the object, a wrong type in every member, good
    // contents among bad members, and an undo record whose fields can't be parsed.
    char const* const buffer_entries[] = {
        R"([])",
        R"({"file": 3, "contents": [1], "settings": "x", "undo_stack": {"a": 1}, "redo_stack": 7})",
        R"({"contents": "kept", "file_size": "big", "file_write_time": null, "settings": {"name": 5}})",
        R"({"undo_stack": [[1, 1, "insertCharacters", null, "not base64", "!"]], "contents": ""})",
    };
    // The reader holds one buffer, so just the number 0 names it. The string "0", the index 99 and
    // an entry that is no object must each leave the sheet with a different buffer, never with
    // none.
    struct {
        char const* entry;
        bool names_the_buffer;
    } const sheet_entries[] = {
        {R"({"buffer": "0", "settings": 4, "file": ["a"]})", false},
        {R"({"buffer": 0, "settings": {"settings": {"syntax": 9}, "selection": "everything"}})", true},
        {R"({"buffer": 99})", false},
        {R"(17)", false},
    };
    for (char const* stored : buffer_entries) {
        SP<TextBuffer> b = buffer_from_session(*services, test_support::json(stored), folder.path(),
                                               text_sheet::default_detection_limit, true);
        ASSERT_TRUE(b) << stored;
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&b] { return !b->is_loading(); })) << stored;
        sheet_session_reader reader;
        reader.buffers.push_back(b);
        for (auto const& [entry, names_the_buffer] : sheet_entries) {
            SP<text_sheet> s = make_sheet();
            s->from_session(test_support::json(entry), reader);
            ASSERT_TRUE(s->buffer()) << entry;
            EXPECT_EQ(s->buffer() == b.get(), names_the_buffer) << entry;
            value entry_out;
            sheet_session_writer writer;
            writer.with_contents = true;
            // Writing the sheet out again shows that it was left usable after the bad entry, not
            // merely that reading returned.
            EXPECT_TRUE(s->to_session(&entry_out, writer)) << entry;
        }
    }
}

}  // namespace
