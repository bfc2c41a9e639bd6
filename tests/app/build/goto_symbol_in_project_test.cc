// "goto_symbol_in_project" in a window whose project is indexed through its
// index add-on (a folder catalogue, the controller's jobs with the built
// program as workers, a crawl storage in memory): the panel lists the
// index's symbols merged with the open documents' definitions, unsaved
// ones included; choosing a row opens the definition through
// "goto_definition", in a project file the window has not opened too. With
// indexing off only the open documents' symbols are listed.

#include "app/quick_panel/goto_symbol_in_project_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/build/goto_definition_command.h"
#include "app/index/index_addon.h"
#include "app/quick_panel/overlay_pane_context.h"
#include "app/quick_panel/project_symbol_source.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "index/symbols/project_symbol_rows.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/build/definition_window_fixture.h"
#include "tests/index/memory_crawl_storage.h"
#include "tests/index/worker_packages.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"

namespace {

using strings = std::vector<std::string>;

// "helper" is only called here. Its definition is in src/lib.tern, so going to it takes the index
// or that file being open.
constexpr char main_file[] = "module main\nfn run(\ncall helper(x)\n";

class goto_symbol_in_project_threads : public window_test::definition_window_fixture {
protected:
    goto_symbol_in_project_threads() : definition_window_fixture(main_file) {}

    // Hides the base class's version, which takes a number, so that the tests here can wait for
    // the index without repeating it.
    bool indexed() { return indexed_project_fixture::indexed(1); }

    // "name detail" of every row the panel lists.
    strings listed() {
        strings out;
        quick_panel_overlay* shown = panel();
        // detail_of belongs to project_symbol_source, so a panel filled from another source counts
        // as empty. An empty result therefore does not tell a missing panel from one without rows;
        // tests that expect no rows check panel() first.
        auto* source = shown ? dynamic_cast<project_symbol_source*>(shown->list()->source()) : nullptr;
        if (!source) return out;
        for (int i = 0; i < source->entry_count(); ++i) {
            out.push_back(source->entry_display_text(i).str() + " [" + source->detail_of(i).syntaxes.str() + "]");
        }
        // Sorted so that the order of the panel's rows does not matter. The comparison is by byte,
        // which puts "Shape" before the lower-case names.
        std::sort(out.begin(), out.end());
        return out;
    }

};

TEST_F(goto_symbol_in_project_threads, the_index_and_unsaved_definitions_are_listed_and_a_row_opens_its_definition) {
    make_project_window(true);
    // The index is complete before main.tern is opened and edited, so "fresh" can come only from
    // the open document.
    ASSERT_TRUE(indexed());
    text_sheet* main_sheet = open_text(project + "/main.tern");
    ASSERT_NE(main_sheet, nullptr);
    ASSERT_EQ(main_sheet->buffer()->syntax_name(), substring("Tern"));
    // A new function typed and not saved.
    main_sheet->buffer()->insert(main_sheet->buffer()->size(), U"fn fresh(\n", true, true);
    drain();

    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    // Five names come from the index and "fresh" from the buffer, six in all. The detail reads
    // "Tern Script", though the buffer's syntax_name() is "Tern".
    EXPECT_EQ(listed(), (strings{"Shape [Tern Script]", "fresh [Tern Script]", "helper [Tern Script]",
                                 "lib [Tern Script]", "main [Tern Script]", "run [Tern Script]"}))
        << "main and run are in the index and in the open document, and listed once";

    // helper's file is not open: the index tells where it is.
    choose(U"helper");
    std::string const at = where();
    // Counted from 0: the second line of lib.tern, just after "fn ".
    EXPECT_EQ(at, "lib.tern 1:3");
    auto* opened = dynamic_cast<text_sheet*>(window->active_sheet());
    ASSERT_NE(opened, nullptr);
    // The file was loaded by the command, and going to the definition must not count as an edit.
    EXPECT_FALSE(opened->buffer()->is_dirty());

    // Run while lib.tern is the active sheet, so choosing "fresh" also has to bring main.tern back
    // to the front.
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    choose(U"fresh");
    // main_file has three lines and ends with a newline, so the appended text forms row 3 counted
    // from 0, with the name at column 3.
    EXPECT_EQ(where(), "main.tern 3:3") << "the unsaved definition in the open document";
}

TEST_F(goto_symbol_in_project_threads, a_restored_window_reopens_the_panel_with_its_text_and_choice) {
    make_project_window(true);
    ASSERT_TRUE(indexed());
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    quick_panel_overlay* shown = panel();
    ASSERT_NE(shown, nullptr);
    // "e" finds "Shape" and "helper": the second row is chosen.
    shown->list()->input()->current_view()->buffer->insert(0, U"e", true, true);
    drain();
    filter_source* source = shown->list()->source();
    ASSERT_EQ(source->row_count(), 2);
    // Moves off the row selected at first, so that a panel which merely selects its first row
    // again would fail the last check.
    shown->list()->move_selection(true);
    // With a filter typed, row numbers differ from entry numbers, hence entry_of_row. The text is
    // copied because the panel is closed and opened again before it is compared.
    std::string const chosen = source->entry_display_text(source->entry_of_row(source->selected_row())).str();
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key = {1, key_codes::enter, 0};
    ASSERT_TRUE(shown->list()->pre_handle_input(enter));
    for (int i = 0; i < 3; ++i) drain();

    // As the session keeps it, and a window restored from it.
    value session;
    // Saved only after Enter, as the text and the row are kept when a choice is made. The state is
    // then reset to an empty filter_state, so whatever the reopened panel shows must have come
    // through load_state.
    addon->save_state(&session);
    *addon->symbol_panel_state() = filter_state();
    addon->load_state(session);

    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->list()->input()->current_view()->buffer->text_utf8(), "e");
    source = shown->list()->source();
    ASSERT_EQ(source->row_count(), 2);
    // Checked before the row is used, since a negative number would mean that nothing is selected.
    ASSERT_GE(source->selected_row(), 0);
    EXPECT_EQ(source->entry_display_text(source->entry_of_row(source->selected_row())).str(), chosen)
        << "the row chosen with that text is selected again";
}

TEST_F(goto_symbol_in_project_threads, during_a_collation_the_panel_waits_and_fills_when_it_ends) {
    make_project_window(true);
    ASSERT_TRUE(indexed());
    // The index is already filled at this point, so the mark set below is the one thing that holds
    // the rows back.
    SP<symbol_index> index = addon->symbol_index();
    // As the builder marks a full collation.
    index->set_collating(true);
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    // This check gives the next one its meaning, as listed() is also empty when there is no panel.
    ASSERT_NE(panel(), nullptr) << "the panel opens at once";
    EXPECT_EQ(listed(), strings{});
    index->set_collating(false);
    // The command is not run again: the panel already open has to fill by itself once the main
    // queue turns.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !listed().empty(); }));
    EXPECT_EQ(listed(), (strings{"Shape [Tern Script]", "helper [Tern Script]", "lib [Tern Script]",
                                 "main [Tern Script]", "run [Tern Script]"}));
}

TEST_F(goto_symbol_in_project_threads, after_a_change_the_panel_waits_for_the_builders_listing) {
    make_project_window(true);
    ASSERT_TRUE(indexed());
    SP<symbol_index> index = addon->symbol_index();
    {
        // As the builder's writes before it makes the listing again.
        auto held = index->lock();
        // No file of the project has this number, so no symbol is lost, yet the call counts as a
        // change and leaves the listing out of date. The lock ends with the block, before the
        // command runs.
        index->remove_file(std::numeric_limits<uint32_t>::max());
    }
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    ASSERT_NE(panel(), nullptr) << "the panel opens at once";
    EXPECT_EQ(listed(), strings{});
    EXPECT_FALSE(index->listing_current()) << "the main thread left the listing to the builder";
    // The test does the builder's part here, and the waiting panel then fills from the new
    // listing.
    index->refresh_listing();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !listed().empty(); }));
    EXPECT_EQ(listed(), (strings{"Shape [Tern Script]", "helper [Tern Script]", "lib [Tern Script]",
                                 "main [Tern Script]", "run [Tern Script]"}));
}

TEST_F(goto_symbol_in_project_threads, folders_the_window_leaves_out_are_not_indexed) {
    // Written before the window is made, so the first crawl would find it if the folder were not
    // left out.
    index_test::write_bytes(project + "/build/out.tern", "module out\nfn generated(\n");
    make_project_window(true, value_array{value("build")});
    ASSERT_TRUE(indexed());
    EXPECT_EQ(addon->symbol_index()->count_definitions("generated"), 0u);
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    // Neither "out" nor "generated" appears, so the excluded file adds no row at all.
    EXPECT_EQ(listed(), (strings{"Shape [Tern Script]", "helper [Tern Script]", "lib [Tern Script]",
                                 "main [Tern Script]", "run [Tern Script]"}));
}

TEST_F(goto_symbol_in_project_threads, other_syntax_packages_rebuild_the_index) {
    make_project_window(true);
    ASSERT_TRUE(indexed());
    // No crawl may be running here, or the check after the change would pass without a rebuild
    // having started.
    ASSERT_EQ(addon->index()->current_crawler(), nullptr);
    // As the catalogue announces a rescan that found other packages.
    text->catalogue->change_value.set(text->catalogue->change_value.current() + 1, false);
    // Nothing is drained between the change and this check, so the crawl has to start within the
    // set() call itself.
    EXPECT_NE(addon->index()->current_crawler(), nullptr);
    EXPECT_TRUE(addon->index()->next_is_full_rebuild());
    ASSERT_TRUE(indexed());
}

TEST_F(goto_symbol_in_project_threads, with_indexing_off_only_the_open_documents_are_listed) {
    make_project_window(false);
    text_sheet* main_sheet = open_text(project + "/main.tern");
    ASSERT_NE(main_sheet, nullptr);
    // Long enough for a job to have started, were indexing on.
    for (int i = 0; i < 3; ++i) drain();
    // With indexing off there is no index object at all, not an empty one, so callers must expect
    // null.
    EXPECT_EQ(addon->symbol_index(), nullptr);
    EXPECT_EQ(addon->index()->current_crawler(), nullptr);
    ASSERT_TRUE(window->run_command("goto_symbol_in_project", value(), nullptr));
    drain();
    // "helper" is missing because main.tern only calls it and lib.tern is not open.
    EXPECT_EQ(listed(), (strings{"main [Tern Script]", "run [Tern Script]"}));
}

TEST(goto_definition_arguments, the_modifiers_of_the_choosing_event_become_flags) {
    struct case_ {
        int kind;  // of the event; -1 for none
        uint32_t modifiers;
        char const* expected;
    };
    // Ctrl sets two flags, clear_to_right and side_by_side. Shift sets side_by_side and wins over
    // alt: both together give no "replace". A mouse button is read like a key.
    case_ const cases[] = {
        {-1, 0, "{kind:3,symbol:helper}"},
        {input_event_kind::key, 0, "{kind:3,symbol:helper}"},
        {input_event_kind::key, key_modifier::ctrl, "{clear_to_right:true,kind:3,side_by_side:true,symbol:helper}"},
        {input_event_kind::key, key_modifier::shift, "{kind:3,side_by_side:true,symbol:helper}"},
        {input_event_kind::key, key_modifier::alt, "{kind:3,replace:true,symbol:helper}"},
        {input_event_kind::key, key_modifier::alt | key_modifier::shift, "{kind:3,side_by_side:true,symbol:helper}"},
        {input_event_kind::mouse_button, key_modifier::alt, "{kind:3,replace:true,symbol:helper}"},
        // Other events carry no modifiers that count.
        {input_event_kind::character, key_modifier::ctrl, "{kind:3,symbol:helper}"},
    };
    for (case_ const& c : cases) {
        input_event event;
        if (c.kind >= 0) {
            event.kind = static_cast<input_event_kind>(c.kind);
            // The modifiers go into the member that matches the event's kind. For a character the
            // same bits become its code point, which shows that this number is not taken for
            // modifiers.
            if (c.kind == input_event_kind::mouse_button) {
                event.data.mouse_button.modifiers = c.modifiers;
            } else if (c.kind == input_event_kind::key) {
                event.data.key.modifiers = c.modifiers;
            } else {
                event.data.character.code_point = c.modifiers;
            }
        }
        value const args = goto_definition_arguments("helper", 3, c.kind >= 0 ? &event : nullptr);
        std::string text = "{";
        // Written without quotes and in the order the object yields its keys, which the expected
        // texts have to follow. Kinds other than string and bool are read as integers.
        for (auto const& [key, v] : args.as_object()) {
            if (text.size() > 1) text += ",";
            text += key + ":" +
                    (v.kind() == vkSTRING ? v.as_string()
                     : v.kind() == vkBOOL ? std::string(v.as_bool() ? "true" : "false")
                                          : std::to_string(v.as_int()));
        }
        text += "}";
        EXPECT_EQ(text, c.expected) << c.kind << " " << c.modifiers;
    }
}

}  // namespace
