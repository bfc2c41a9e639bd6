#pragma once
// The model behind the command palette: the commands offered where the
// keyboard focus is (only those that exist there and are visible and
// enabled), their rows (caption, hint, key binding, kind, detail lines), and
// a chosen command's input steps before it runs. Made each time the palette
// opens; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/command_file_list.h"
#include "app/quick_panel/command_input_handler.h"
#include "app/quick_panel/multi_step_input_data_source.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/value_map.h"

class command;
class command_palette_command_source;
class control;
class key_binding_table;

class command_palette_data_source : public multi_step_input_data_source {
public:
    // `search_path` is the focus chain, root first; commands are looked up
    // from its end. The last text and caption belong to the caller and
    // outlive the source. The key bindings, the file entries and the window
    // may be null. `before_run` runs just before a chosen command.
    command_palette_data_source(std::vector<SP<control>> search_path, value_map context, std::string* last_text,
                                std::string* last_caption, key_binding_table* bindings,
                                std::vector<command_file_entry> const* file_entries,
                                command_palette_command_source* window, std::function<void()> before_run);
    ~command_palette_data_source() override;

    populate_result populate(input_path const& path, input_step* out, memory_arena* arena) override;
    std::string describe_value(value const& chosen, substring display_text) override;
    value row_value(input_path const& path, int row) override;
    input_preview preview(input_path const& path) override;
    bool validate(input_path const& path, substring text) override;
    void cancel(input_path const& path) override;
    void confirm(input_path const& path, substring text) override;
    void run(substring filter_text, input_path const& path) override;
    SP<control> create_row_control(input_path const& path, filter_source const& source, unsigned filter_flags,
                                   int row, filter_entry const& entry, quick_panel_row_extras const* details,
                                   uint64_t detail_lines, bool show_kind) override;
    value preset_value(input_path const& path) override;

    // Appends an entry after the sorted ones, in the order added; the texts
    // must already be in arena(). A non-empty key binding is shown instead of
    // the one looked up.
    void add_entry(substring caption, substring command_string, substring key_binding);
    void set_extra_arguments(value_map extra) { extra_arguments = std::move(extra); }
    memory_arena* arena() { return &arena_; }
    std::vector<command_file_entry> const& entries() const { return entries_; }
    // The key binding column's text of an entry.
    std::string key_binding_text(int entry);

private:
    // The entry's name and arguments with the extra arguments merged; false
    // for an index that is no entry or a command string that does not parse.
    bool entry_command(value const& index, int* entry, substring* name, value* args);
    void merge_extra_arguments(value* args) const;
    // The first command of the name, from the end of the search path, that
    // passes the test.
    command* find_along_path(substring name, std::function<bool(command*)> const& test) const;
    input_command* find_input_command(substring name) const;
    // The arguments the path leads to: each handler writes its element.
    bool path_arguments(input_path const& path, int* entry, substring* name, value* args);

    std::vector<command_file_entry> entries_;
    std::vector<substring> key_binding_overrides;
    memory_arena arena_;
    value_map extra_arguments;
    std::vector<SP<control>> search_path;
    value_map context;
    key_binding_table* bindings;
    std::string* last_text;
    std::string* last_caption;
    std::function<void()> before_run;
    std::vector<std::unique_ptr<command_input_handler>> handlers;
};
