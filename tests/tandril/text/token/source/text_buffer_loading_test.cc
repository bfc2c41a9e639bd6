// Loading a buffer from its source, reverting and reloading (undoably),
// clearing and changing the source: the text, the clean state, the lists
// that fire and a mirror kept by the text listeners.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "core/main_thread_queue.h"
#include "tandril/text/token/buffer/storage_release.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/uregex/uregex.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"

namespace {

using namespace buffer_io_testing;
using namespace text_buffer_testing;

struct LoadingTest : ::testing::Test {
    LoadingTest() : folder(make_folder()), path(std::string(folder->path()) + "/doc.txt") {}

    // Loads the file synchronously.
    void load_file(std::string const& bytes) {
        write_bytes(path, bytes);
        f.buffer->load(std::make_unique<file_source>(path));
    }

    void type(int64_t pos, std::string const& text) { f.buffer->insert(pos, u32(text), true, true); }

    buffer_fixture f;
    std::unique_ptr<tempfile> folder;
    std::string path;
};

// The fixture again, under the name that labels its tests as threaded.
using LoadingThreads = LoadingTest;

TEST_F(LoadingThreads, a_threaded_load_installs_the_text_clean_and_fires_the_load_lists) {
    write_bytes(path, "first\r\nsecond\r\n");
    list_counts counts(*f.buffer);
    text_mirror mirror(*f.buffer);
    open_file_read_gate();
    f.buffer->load(std::make_unique<file_source>(path, false));
    EXPECT_TRUE(f.buffer->is_loading());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !f.buffer->is_loading(); }));

    EXPECT_EQ(f.text(), U"first\nsecond\n");
    EXPECT_EQ(f.buffer->line_endings(), line_ending::CRLF);
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(f.buffer->load_progress(), 1.0f);
    EXPECT_EQ(f.buffer->load_elapsed(), 0.0);
    EXPECT_TRUE(f.buffer->can_revert());
    EXPECT_EQ(counts.early_load, 1);
    EXPECT_EQ(counts.each_load, 1);
    EXPECT_EQ(counts.load, 1);
    EXPECT_EQ(counts.revert + counts.reload, 0);
    EXPECT_EQ(mirror.text, f.text());
    // The loaded text is the reference: nothing is marked changed.
    EXPECT_TRUE(f.buffer->hunks(SelectionRegion(0, f.buffer->size())).empty());
}

TEST_F(LoadingTest, loading_replaces_the_text_and_history_and_a_mirror_follows) {
    type(0, "scratch text");
    text_mirror mirror(*f.buffer);
    load_file("from disk\n");
    EXPECT_EQ(f.text(), U"from disk\n");
    EXPECT_FALSE(f.buffer->can_undo());
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(mirror.text, f.text());
}

TEST_F(LoadingTest, edit_listeners_hear_each_edit_as_the_text_listeners_do_and_no_loaded_text) {
    std::vector<text_change> edits;
    f.buffer->add_edit_listener(&edits, [&](std::vector<text_change> const& changes) {
        edits.insert(edits.end(), changes.begin(), changes.end());
    });
    load_file("from disk\n");
    EXPECT_TRUE(edits.empty());
    std::vector<text_change> heard;
    f.buffer->add_text_listener(&heard, [&](std::vector<text_change> const& changes) {
        heard.insert(heard.end(), changes.begin(), changes.end());
    });
    type(5, " a\nb");
    SelectionRegion erased(1, 3);
    f.buffer->erase(erased);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(edits, heard);
    // With a text listener the load's text reaches it, whoever else listens.
    text_mirror mirror(*f.buffer);
    load_file("read again\n");
    EXPECT_EQ(mirror.text, U"read again\n");
    f.buffer->remove_listeners(&edits);
    f.buffer->remove_listeners(&heard);
}

TEST_F(LoadingTest, a_missing_file_opens_empty_and_clean_with_the_load_lists) {
    list_counts counts(*f.buffer);
    f.buffer->load(std::make_unique<file_source>(path));
    EXPECT_EQ(f.buffer->size(), 0);
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(counts.load, 1);
}

TEST_F(LoadingTest, a_file_that_cannot_be_read_does_not_pass_for_an_empty_one) {
    // A folder opens but cannot be read.
    std::string const folder_path = std::string(folder->path()) + "/sub";
    ASSERT_EQ(::mkdir(folder_path.c_str(), 0700), 0);
    f.buffer->load(std::make_unique<file_source>(folder_path));
    EXPECT_EQ(f.buffer->size(), 0);
    EXPECT_TRUE(f.buffer->is_dirty());
}

TEST_F(LoadingTest, cancelling_stops_the_load_and_drops_its_result) {
    auto source = std::make_unique<held_source>(path);
    held_source* held = source.get();
    f.buffer->load(std::move(source));
    EXPECT_TRUE(f.buffer->is_loading());
    EXPECT_EQ(f.buffer->load_progress(), 0.25f);
    EXPECT_FALSE(f.buffer->can_revert());
    // Edits are refused meanwhile.
    EXPECT_EQ(f.buffer->insert(0, U"x", true, true), 0);
    f.buffer->cancel_load();
    EXPECT_FALSE(f.buffer->is_loading());
    EXPECT_EQ(held->cancels, 1);
    EXPECT_FALSE(held->holds_load());
    EXPECT_EQ(f.buffer->load_elapsed(), 0.0);
}

TEST_F(LoadingTest, revert_puts_back_the_file_clean_and_is_undoable) {
    load_file("one\ntwo\n");
    type(4, "changed ");
    list_counts counts(*f.buffer);
    text_mirror mirror(*f.buffer);
    ASSERT_TRUE(f.buffer->is_dirty());

    write_bytes(path, "one\nthree\n");
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"one\nthree\n");
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(counts.revert, 1);
    EXPECT_EQ(counts.reload, 0);
    EXPECT_EQ(counts.load, 1);
    EXPECT_EQ(mirror.text, f.text());
    EXPECT_EQ(f.buffer->last_command().command, "revert");

    f.buffer->undo(nullptr);
    EXPECT_EQ(f.text(), U"one\nchanged two\n");
    EXPECT_TRUE(f.buffer->is_dirty());
    EXPECT_EQ(mirror.text, f.text());
    f.buffer->redo(nullptr);
    EXPECT_EQ(f.text(), U"one\nthree\n");
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(mirror.text, f.text());
}

TEST_F(LoadingTest, a_revert_of_an_empty_buffer_is_undoable_too) {
    // With and without a redo waiting: an undone edit leaves the text empty.
    for (bool with_redo : {false, true}) {
        SCOPED_TRACE(with_redo);
        buffer_fixture fresh;
        write_bytes(path, "");
        fresh.buffer->load(std::make_unique<file_source>(path));
        if (with_redo) {
            fresh.buffer->insert(0, U"typed", true, true);
            fresh.buffer->undo(nullptr);
            ASSERT_TRUE(fresh.buffer->can_redo());
        }
        write_bytes(path, "on disk\n");
        fresh.buffer->revert(nullptr);
        EXPECT_EQ(fresh.text(), U"on disk\n");
        EXPECT_FALSE(fresh.buffer->is_dirty());
        fresh.buffer->undo(nullptr);
        EXPECT_EQ(fresh.text(), U"");
        fresh.buffer->redo(nullptr);
        EXPECT_EQ(fresh.text(), U"on disk\n");
        EXPECT_FALSE(fresh.buffer->is_dirty());
    }
}

// The redo waiting over an empty text belongs to the text before the
// revert: redoing it would type into the file's text.
TEST_F(LoadingTest, a_revert_leaves_nothing_to_redo) {
    load_file("");
    type(0, "typed");
    f.buffer->undo(nullptr);
    ASSERT_TRUE(f.buffer->can_redo());
    write_bytes(path, "on disk\n");
    f.buffer->revert(nullptr);
    ASSERT_EQ(f.text(), U"on disk\n");
    EXPECT_FALSE(f.buffer->can_redo());
    f.buffer->redo(nullptr);
    EXPECT_EQ(f.text(), U"on disk\n");
    EXPECT_FALSE(f.buffer->is_dirty());
}

// A snippet transform rewritten inside the revert's erase edits text the
// load then replaces whole: a mirror must not hear of that edit either.
TEST_F(LoadingTest, a_mirror_follows_a_revert_that_rewrites_a_transform) {
    load_file("abc\n");
    f.buffer->add_transform(SelectionRegion(0, 2), SelectionRegion(4, 4), uregex::parse(U"^(.*)$", 0).value(), U"[$1]", 0);
    text_mirror mirror(*f.buffer);
    write_bytes(path, "disk\n");
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"disk\n");
    EXPECT_EQ(mirror.text, f.text());
}

TEST_F(LoadingTest, reload_fires_its_own_list) {
    load_file("text\n");
    list_counts counts(*f.buffer);
    f.buffer->reload(nullptr);
    EXPECT_EQ(counts.reload, 1);
    EXPECT_EQ(counts.revert, 0);
    f.buffer->revert(nullptr);
    EXPECT_EQ(counts.reload, 1);
    EXPECT_EQ(counts.revert, 1);
}

TEST_F(LoadingTest, a_revert_of_a_removed_file_keeps_the_text_dirty) {
    load_file("kept\n");
    type(0, "still ");
    text_mirror mirror(*f.buffer);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"still kept\n");
    EXPECT_TRUE(f.buffer->is_dirty());
    EXPECT_FALSE(f.buffer->is_loading());
    EXPECT_EQ(mirror.text, f.text());
    // The history before the revert is intact.
    f.buffer->undo(nullptr);
    EXPECT_EQ(f.text(), U"kept\n");
    EXPECT_EQ(mirror.text, f.text());
}

TEST_F(LoadingTest, a_revert_of_a_clean_buffer_that_fails_leaves_it_dirty) {
    load_file("clean\n");
    ASSERT_FALSE(f.buffer->is_dirty());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"clean\n");
    EXPECT_TRUE(f.buffer->is_dirty());
}

TEST_F(LoadingTest, a_cancelled_revert_puts_the_text_back) {
    auto source = std::make_unique<held_source>(path);
    held_source* held = source.get();
    f.buffer->load(std::move(source));
    held->finish(U"abc\n");
    text_mirror mirror(*f.buffer);
    f.buffer->revert(nullptr);
    ASSERT_TRUE(f.buffer->is_loading());
    EXPECT_EQ(f.buffer->size(), 0);
    f.buffer->cancel_load();
    EXPECT_EQ(f.text(), U"abc\n");
    EXPECT_TRUE(f.buffer->is_dirty());
    EXPECT_EQ(mirror.text, f.text());
}

TEST_F(LoadingTest, revert_does_nothing_inside_an_edit_while_loading_or_without_a_source) {
    type(0, "no source");
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"no source");

    load_file("file\n");
    f.buffer->begin_edit("outer");
    f.buffer->revert(nullptr);
    EXPECT_EQ(f.text(), U"file\n");
    EXPECT_FALSE(f.buffer->is_loading());
    f.buffer->end_edit(nullptr, false, false);

    auto source = std::make_unique<held_source>(path);
    held_source* held = source.get();
    f.buffer->load(std::move(source));
    held->finish(U"held\n");
    f.buffer->revert(nullptr);
    ASSERT_TRUE(held->holds_load());
    f.buffer->revert(nullptr);
    held->finish(U"again\n");
    EXPECT_EQ(f.text(), U"again\n");
    EXPECT_FALSE(f.buffer->is_loading());
}

TEST_F(LoadingTest, reopening_with_an_encoding_reads_the_file_again_in_it) {
    load_file("caf\xe9\n");
    f.buffer->reopen_with_encoding(encoding_from_name("Western (Windows 1252)"), nullptr);
    EXPECT_EQ(f.text(), U"caf\u00e9\n");
    EXPECT_FALSE(f.buffer->is_dirty());
}

TEST_F(LoadingTest, a_source_without_a_path_goes_after_its_load) {
    auto source = std::make_unique<held_source>("");
    held_source* held = source.get();
    f.buffer->load(std::move(source));
    held->finish(U"restored");
    EXPECT_EQ(f.text(), U"restored");
    EXPECT_EQ(f.buffer->source(), nullptr);
}

TEST_F(LoadingTest, clear_on_an_empty_buffer_fires_nothing) {
    list_counts counts(*f.buffer);
    int text_calls = 0;
    f.buffer->add_text_listener(&text_calls, [&](std::vector<text_change> const&) { ++text_calls; });
    f.buffer->clear(true);
    EXPECT_EQ(counts.modified, 0);
    EXPECT_EQ(text_calls, 0);
}

TEST_F(LoadingTest, clear_empties_the_buffer_and_its_selections) {
    load_file("some text\n");
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    view->view_selection->selection.clear();
    view->view_selection->selection.add(SelectionRegion(2, 5));
    text_mirror mirror(*f.buffer);
    list_counts counts(*f.buffer);
    f.buffer->clear(true);
    EXPECT_EQ(f.buffer->size(), 0);
    EXPECT_EQ(f.buffer->source(), nullptr);
    EXPECT_FALSE(f.buffer->can_undo());
    ASSERT_EQ(view->selection().size(), 1u);
    EXPECT_EQ(view->selection()[0], SelectionRegion(0, 0));
    EXPECT_GE(counts.modified, 1);
    // The removal reaches the mirror with the next firing.
    f.buffer->fire_text_listeners();
    EXPECT_EQ(mirror.text, U"");
}

TEST_F(LoadingThreads, a_cleared_buffer_keeps_its_format_and_lays_out_new_text_like_a_fresh_one) {
    load_file("first\r\nsecond\r\n");
    f.set("word_wrap", value::make_bool(true));
    fixed_advance_font font(10, 10);
    // Laid out in a font of fixed advances, 12 characters a row.
    auto laid_out = [&font](TextBufferView& v) {
        v.style.fonts.regular = v.style.base_font = &font;
        v.set_layout_width(120);
        v.rebuild_renderer();
    };
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    laid_out(*view);
    std::vector<SP<SpellChecker>> const dictionaries = f.buffer->storage().spelling_dictionaries();
    SyntaxHandle const* syntax = f.buffer->storage().syntax_handle();
    ASSERT_FALSE(f.buffer->storage().line_endings_are_default());
    f.buffer->clear(true);
    TokenStorage const& cleared = f.buffer->storage();
    EXPECT_EQ(cleared.line_endings(), line_ending::CRLF);
    EXPECT_FALSE(cleared.line_endings_are_default());
    EXPECT_EQ(cleared.syntax_handle(), syntax);
    EXPECT_EQ(cleared.spelling_dictionaries(), dictionaries);

    // Against a buffer that never held text: the same rows, places and
    // extents, wrapped lines included.
    buffer_fixture fresh;
    fresh.set("word_wrap", value::make_bool(true));
    SP<TextBufferView> fresh_view = fresh.buffer->create_view(nullptr, false);
    laid_out(*fresh_view);
    std::u32string const next = U"one\ntwo two two two two two two two two two two two two two two\nthree\n";
    f.buffer->insert(0, next, true, true);
    fresh.buffer->insert(0, next, true, true);
    EXPECT_EQ(f.text(), next);
    EXPECT_EQ(view->layout_extents(), fresh_view->layout_extents());
    EXPECT_GT(view->text_to_layout(int64_t(next.find(U"three"))).y, 2 * view->line_height().first)
        << "the long line wraps";
    for (int64_t point = 0; point <= int64_t(next.size()); ++point) {
        ASSERT_EQ(view->text_to_layout(point), fresh_view->text_to_layout(point)) << point;
        EXPECT_EQ(view->layout_to_text(view->text_to_layout(point)), point);
    }
}

// A text too large to free at once goes to the freeing thread; the buffer
// is empty and takes new text meanwhile.
TEST_F(LoadingThreads, a_large_cleared_text_is_freed_beside_and_the_buffer_goes_on_at_once) {
    std::string const line(63, 'x');
    std::string text;
    while (int64_t(text.size()) < storage_freed_in_place_below) text += line + "\n";
    load_file(text);
    ASSERT_GE(f.buffer->size(), storage_freed_in_place_below);
    int modified = 0;
    f.buffer->add_modified_listener(&modified, [&] { ++modified; });
    f.buffer->clear(true);
    EXPECT_EQ(f.buffer->size(), 0);
    EXPECT_EQ(modified, 1);
    f.buffer->insert(0, U"after\n", true, true);
    EXPECT_EQ(f.text(), U"after\n");
    // The old text must be gone before the process ends: the leak check at
    // exit would otherwise meet it half freed.
    wait_for_released_storages();
    EXPECT_EQ(f.text(), U"after\n");
}

TEST_F(LoadingTest, a_new_source_makes_the_current_text_the_reference) {
    type(0, "typed\n");
    EXPECT_FALSE(f.buffer->is_tracking());
    int changes = 0;
    f.buffer->add_source_changed_listener(&changes, [&] { ++changes; });
    f.buffer->set_source(std::make_unique<held_source>(path));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.buffer->is_tracking());
    EXPECT_TRUE(f.buffer->hunks(SelectionRegion(0, f.buffer->size())).empty());
    EXPECT_EQ(f.text(), U"typed\n");
}

}  // namespace
