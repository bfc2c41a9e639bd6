#pragma once
// The auto-complete list of one text control: it queries the completion
// sources when the control asks, shows the ranked rows (or previews the best
// one as a phantom in mini mode), filters them again as the user types, hides
// the list when it has become pointless, moves the highlight and commits the
// chosen row. The control decides when to ask; the handler decides everything
// about the list itself. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "plugin/completion_entry.h"
#include "tandril/text/view/auto_complete/completion_lookups.h"
#include "ui/rows/table_control_handler.h"
#include "tandril/text/token/buffer/undo_change_id.h"
#include "tandril/text/token/selection/selection_region.h"

class SnippetManager;
class TextBufferView;
class auto_complete_source;
class auto_complete_window;
class completion_loader;
class completion_query;
class plugin_handler;
class selection_history_store;
class text_control_interface;

// Bits given to auto_complete_handler::init.
enum auto_complete_flag : uint32_t {
    auto_complete_api_completions_only = 0x004,
    auto_complete_mini = 0x008,
    auto_complete_likely = 0x020,
    auto_complete_include_snippets = 0x040,
    auto_complete_snippets_only = 0x080,
    auto_complete_explicit = 0x100,
    auto_complete_commit_single = 0x200,
};

class auto_complete_handler : public table_control_handler {
public:
    // What init's callback is told.
    enum init_result : int {
        shown = 0,          // the list or its preview is shown
        not_shown = 1,      // there were rows, but a single row was committed or the popup did not open
        nothing_to_show = 2 // no rows, no selection, or carets on different prefixes
    };
    enum list_state : int { idle = 0, querying = 1, built = 2, visible = 3 };

    auto_complete_handler(text_control_interface* control, selection_history_store* history,
                          SnippetManager const* snippets, completion_loader* completions, plugin_handler* plugins);
    ~auto_complete_handler() override;
    auto_complete_handler(auto_complete_handler const&) = delete;
    auto_complete_handler& operator=(auto_complete_handler const&) = delete;

    // Opens the list, or queries again while one is shown.
    void init(uint32_t flags, uint32_t change_count, function<void(init_result) &&> callback);
    list_state state() const;
    // Built or open: the context key "auto_complete_visible".
    bool is_active() const { return state() >= built; }
    // Open: the context key "auto_complete_primed".
    bool is_open() const { return state() == visible; }

    void hide();
    // Hides, leaving the highlighted completion as a phantom at the caret.
    // Whether there was a list; `flags` gets the last init's flags then.
    bool hide_keeping_preview(uint32_t* flags);

    // After the selection or the text changed while the list is active;
    // false means the control hides the list.
    bool on_selection_modified(function<void(init_result) &&> callback);
    // 0 hide, 1 keep, 2 keep and query again.
    int update_filter();

    // Inserts the highlighted row; the history learns the choice when asked
    // and the user moved the highlight.
    void commit(bool record_history);

    void select_next();
    void select_previous();
    bool is_first_row_selected() const;
    bool is_last_row_selected() const;
    bool is_user_selected() const { return user_selected; }

    void reposition();
    // The text sheet's lookups; either may be empty.
    void set_lookups(completion_definition_lookup definition_lookup, completion_kind_lookup kind_lookup);
    void on_style_changed();

    // table_control_handler: the highlighted row's details; a click commits.
    void on_selection_changed(int row) override;
    bool on_row_event(int row, input_event const& event) override;

    // For the commit (its texts and where the list started).
    SP<TextBufferView> const& shown_view() const { return view; }
    auto_complete_source* shown_source() const { return source.get(); }
    std::vector<completion_entry> const& result_entries() const { return entries; }
    // The buffer's change count when the list was opened.
    uint32_t opened_change_count() const { return change_count; }
    int64_t query_start_point() const { return query_start; }
    undo_change_id live_query_change_id() const { return query_change_id; }
    selection_history_store* history_store() const { return history; }
    text_control_interface* owning_control() const { return control; }
    // Null while no list is built.
    auto_complete_window* shown_window() const { return window.get(); }

private:
    void on_results(completion_data&& data, int64_t word_start, bool mini_mode, bool commit_single, int preserve_order,
                    undo_change_id change_id, function<void(init_result) &&> callback);
    void abandon_query();
    // Drops the rows, the carets' regions and the request's modes.
    void forget_rows();
    // The lookups as the rows ask them (empty when the handler has none).
    completion_definition_lookup forward_definitions();
    completion_kind_lookup forward_kinds();
    void erase_preview_phantoms();

    text_control_interface* const control;
    plugin_handler* const plugins;
    SP<TextBufferView> const view;
    selection_history_store* history;
    SnippetManager const* snippets;
    completion_loader* completions;
    SP<auto_complete_window> window;
    SP<auto_complete_source> source;
    bool user_selected = false;
    bool explicit_request = false;
    bool mini = false;
    // Kept when the list was hidden on focus loss; present when its trigger
    // is not empty.
    completion_entry preserved_entry;
    memory_arena preserved_arena{256};
    int32_t commit_depth = 0;
    int64_t query_start = 0;
    uint32_t change_count = 0;
    uint32_t flags = 0;
    undo_change_id query_change_id{};
    std::u32string query_prefix;
    std::vector<std::string> typed_filters;
    std::vector<completion_entry> entries;
    memory_arena entries_arena;
    uint32_t result_flags = 0;
    completion_definition_lookup definitions;
    completion_kind_lookup kinds;
    std::vector<int> widest_triggers;
    std::vector<int> widest_annotations;
    SP<completion_query> pending_query;
};

// The word ending at `p`: [a, p], a walking left over letters, digits, '_',
// '-', every code point above 127, and apostrophes between word characters.
SelectionRegion word_prefix_region(TextBufferView const& view, int64_t p);
