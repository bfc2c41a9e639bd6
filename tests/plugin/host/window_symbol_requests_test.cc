// Symbol lookups for plug-ins, through the editor's dispatcher, in a window
// whose project is indexed by its index add-on with the built program as
// the workers: the answers equal the index's own lookups plus the open
// buffers' symbols, an edited open file answers from its buffer, and an
// untitled buffer is named "<untitled N>" by its buffer id.

#include "plugin/host/window_symbol_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/index/index_addon.h"
#include "app/quick_panel/goto_symbol_in_project_command.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "index/symbols/symbol_index.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/window_requests.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/quick_panel/indexed_project_fixture.h"
#include "tests/index/memory_crawl_storage.h"
#include "tests/index/worker_packages.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/oracle.h"

namespace {

using plugin_api::symbol_location;
using plugin_api::symbol_location_t;
using locations = std::vector<symbol_location>;

// The third line refers to helper and the fourth defines it, so the saved definition is in row 4
// counted from 1; a line added at the top of the buffer moves it to row 5.
constexpr char main_file[] = "module main\nfn run(\ncall helper(x)\nfn helper(\n";

// "path row:column type kind letter" of each answer, for messages.
std::vector<std::string> texts(locations const& found) {
    // std::to_string prints the kind letter as a number, so z shows as 122.
    std::vector<std::string> out;
    for (symbol_location const& at : found)
        out.push_back(at.display_name + " " + std::to_string(at.row) + ":" + std::to_string(at.column) + " " +
                      std::to_string(at.type) + " " + std::to_string(at.kind_id) + " " +
                      std::to_string(at.kind_letter));
    return out;
}

// The fixture is itself the window source: requests look up windows through it and find the one
// indexed window.
class window_symbol_requests_threads : public window_test::indexed_project_fixture, public plugin_window_source {
protected:
    window_symbol_requests_threads() : indexed_project_fixture(main_file) {}

    void SetUp() override {
        indexed_project_fixture::SetUp();
        // A skipped base SetUp returns here as well, so the runners are not checked in a test that
        // will not run.
        if (IsSkipped()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
    }
    void TearDown() override {
        indexed_project_fixture::TearDown();
        // The source is a plain pointer to this fixture, which gtest destroys after the test, so
        // it must not stay registered.
        set_plugin_window_source(nullptr);
    }
    std::vector<edit_window*> windows() const override { return {window.get()}; }
    edit_window* current_window() const override { return window.get(); }

    // The order matters: the window must exist before a folder is added to it, and the source must
    // be set before api_windows() can list the window whose id is kept.
    void make_project_window(bool index_files) {
        make_indexed_window(index_files);
        window->folder_list()->add_folder(substring(project));
        set_plugin_window_source(this);
        id = api_windows().at(0);
    }
    // The qualified name is needed, because this function hides the base one and a plain
    // indexed(2) would not compile.
    bool indexed() { return indexed_project_fixture::indexed(2); }
    // A kind or letter of 0 does not filter, so a test names only the filter it is about.
    locations ask_272(std::string const& name, uint32_t source, uint32_t type, uint32_t kind = 0, uint32_t letter = 0) {
        return ask.answer<272>(id, name, source, type, kind, letter);
    }
    // The index's own answer, which no open file hides.
    locations index_lookup(std::string const& name, bool definitions, excluded_paths const& skipped = {}) {
        // The leading :: picks the index's own type; the bare name here means the plug-in type
        // that the results are converted to.
        std::vector<::symbol_location> found;
        SP<symbol_index> index = addon->symbol_index();
        syntax_name_table const syntaxes = text->catalogue->symbol_names_by_hash();
        // The lookup is limited to the window's folders, named as the folder list displays them.
        std::vector<std::string> const folders = window->folder_list()->display_names();
        if (definitions) {
            index->find_by_name(folders, substring(name), 0, 0, syntaxes, skipped, &found);
        } else {
            // Reference lookups take no kind or letter, unlike the definition lookup above.
            index->find_references_by_name(folders, substring(name), syntaxes, skipped, &found);
        }
        locations out;
        for (::symbol_location const& at : found)
            out.push_back({at.path, at.display_name, at.syntax, at.row, at.column, at.kind, at.letter, at.type});
        return out;
    }
    // The buffer's own symbols of the type as the plug-ins get them.
    locations buffer_symbols(text_sheet* sheet, std::string const& name, int type, std::string const& path,
                             std::string const& display) {
        locations out;
        // Type 1 gives the definitions and type 2 the references; symbols with other names are
        // passed over.
        for (symbol_region const& s : sheet->symbols(type)) {
            if (s.name != name) continue;
            // The buffer counts rows and columns from 0 and plug-ins count from 1, hence the + 1
            // on both below.
            row_column const at = sheet->buffer()->row_col(s.region.a);
            out.push_back({path, display, s.syntax, int32_t(at.row + 1), int32_t(at.column + 1), uint8_t(s.kind),
                           s.letter, uint8_t(type)});
        }
        return out;
    }

    host_testing::runner_answers ask;
    uint32_t id = 0;
};

TEST_F(window_symbol_requests_threads, open_buffers_answer_for_their_files_and_the_index_for_the_rest) {
    make_project_window(true);
    ASSERT_TRUE(indexed());
    // Before anything is open, the index answers alone.
    locations const indexed_helpers = index_lookup("helper", true);
    ASSERT_EQ(indexed_helpers.size(), 2u);
    EXPECT_EQ(ask_272("helper", symbol_source_both, symbol_type_definitions), indexed_helpers);
    // Request 273 gives the same places in the same order, cut down to a path and a row and column
    // pair.
    std::vector<symbol_location_t> const short_form = ask.answer<273>(id, std::string("helper"));
    ASSERT_EQ(short_form.size(), indexed_helpers.size());
    for (size_t i = 0; i < short_form.size(); ++i) {
        EXPECT_EQ(short_form[i].path, indexed_helpers[i].path);
        EXPECT_EQ(short_form[i].position, std::make_pair(indexed_helpers[i].row, indexed_helpers[i].column));
    }

    // main.tern open and edited: its helper moves down a line, unsaved.
    std::string const main_path = project + "/main.tern";
    text_sheet* main_sheet = open_text(main_path);
    ASSERT_TRUE(main_sheet);
    // The new line goes into the buffer only, so the file and the index still have helper in row 4
    // while the buffer has it in row 5.
    main_sheet->buffer()->insert(0, U"\n", true, true);
    drain();
    locations const from_buffer = buffer_symbols(main_sheet, "helper", 1, main_path, "main.tern");
    ASSERT_EQ(from_buffer.size(), 1u);
    EXPECT_EQ(from_buffer[0].row, 5) << "counted from 1, one line further down";
    // The buffer's symbols come first, then the index's without main.tern. If that path were not
    // left out, helper would be listed twice for one file, at its new row and at its saved one.
    locations expected = from_buffer;
    for (symbol_location const& at : index_lookup("helper", true, {main_path})) expected.push_back(at);
    EXPECT_EQ(ask_272("helper", symbol_source_both, symbol_type_definitions), expected)
        << testing::PrintToString(texts(ask_272("helper", symbol_source_both, symbol_type_definitions)));
    // The index alone still has the saved place.
    EXPECT_EQ(ask_272("helper", symbol_source_index, symbol_type_definitions), indexed_helpers);
    EXPECT_EQ(ask_272("helper", symbol_source_open_files, symbol_type_definitions), from_buffer);

    // Definitions then references, each open files first.
    locations const references = buffer_symbols(main_sheet, "helper", 2, main_path, "main.tern");
    ASSERT_FALSE(references.empty());
    // This adds to the definitions already expected, so the full order is definitions from the
    // buffer, definitions from the index, references from the buffer, references from the index.
    expected.insert(expected.end(), references.begin(), references.end());
    for (symbol_location const& at : index_lookup("helper", false, {main_path})) expected.push_back(at);
    EXPECT_EQ(ask_272("helper", symbol_source_both, symbol_type_both), expected);
    // Request 276 gives the references in open files only, in the short form.
    std::vector<symbol_location_t> const open_references = ask.answer<276>(id, std::string("helper"));
    ASSERT_EQ(open_references.size(), references.size());
    EXPECT_EQ(open_references[0].position, std::make_pair(references[0].row, references[0].column));
    // A kind letter does not filter references.
    EXPECT_EQ(ask_272("helper", symbol_source_open_files, symbol_type_references, 0, 'z'), references);
}

TEST_F(window_symbol_requests_threads, untitled_buffers_and_filters_out_of_range) {
    make_project_window(false);
    // An untitled buffer has no file name to choose a syntax by, so it is given one; without it
    // the wait for symbols below would have nothing to find.
    auto* untitled = dynamic_cast<text_sheet*>(window->new_file(-1, 0, substring("Packages/Tern/Tern.corvane-syntax")));
    ASSERT_TRUE(untitled);
    untitled->buffer()->insert(0, U"fn scratch(\n", true, true);
    drain();
    std::string const name = "<untitled " + std::to_string(untitled->buffer()->id()) + ">";
    // The symbols may appear some time after the edit, so the lookups wait until the sheet has at
    // least one definition.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !untitled->symbols(1).empty(); }))
        << untitled->buffer()->syntax_name().str();
    locations const found = ask_272("scratch", symbol_source_both, symbol_type_definitions);
    ASSERT_EQ(found.size(), 1u) << "no index: the open files answer alone";
    EXPECT_EQ(found[0].path, name);
    // The name follows "fn ", which fills columns 1 to 3, so scratch starts at column 4 of row 1.
    EXPECT_EQ(std::make_pair(found[0].row, found[0].column), std::make_pair(1, 4));
    // Request 275 gives the definitions in open files in the short form, and names the untitled
    // buffer the same way.
    std::vector<symbol_location_t> const short_form = ask.answer<275>(id, std::string("scratch"));
    ASSERT_EQ(short_form.size(), 1u);
    EXPECT_EQ(short_form[0].path, name);
    // A kind filter that does not match, and arguments out of range.
    EXPECT_TRUE(ask_272("scratch", symbol_source_both, symbol_type_definitions, 0, 'z').empty());
    // Each of these calls changes one argument of the lookup that found scratch, so the empty list
    // is due to that argument alone. A value out of range gives no results instead of falling back
    // to a default.
    EXPECT_TRUE(ask_272("scratch", symbol_source_both, symbol_type_definitions, 9).empty());
    EXPECT_TRUE(ask_272("scratch", symbol_source_both, 3).empty());
    EXPECT_TRUE(ask_272("scratch", 3, symbol_type_definitions).empty());
    // An unknown window gives an empty list too, although the buffer with the symbol is still
    // open.
    EXPECT_TRUE(ask.answer<272>(uint32_t(424242), std::string("scratch"), 0u, 1u, 0u, 0u).empty());
}

}  // namespace
