/*
 * Drives the palette from the list of commands through each command's questions to running it. A
 * path describes the progress: its first element is an entry's index, each later one the value
 * chosen in a step. `handlers` runs beside it, handler k - 1 asking for element k, and populate
 * adds a handler when the path has outgrown them. Arguments are not stored but rebuilt from the
 * entry and the path whenever needed. cancel removes the last handler, and run clears them all
 * before the command starts.
 */
#include "app/quick_panel/command_palette_data_source.h"

#include <algorithm>
#include <string_view>

#include "app/quick_panel/command_palette_command_source.h"
#include "app/quick_panel/extras_row_control.h"
#include "core/command_string.h"
#include "core/log.h"
#include "plugin/api_log.h"
#include "ui/bindings/key_binding_display_text.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/commands/caption_from_command_name.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/filter/filter_source.h"

namespace {

std::string_view view(substring s) { return {s.begin, s.length()}; }

constexpr char const ellipsis[] = "\xe2\x80\xa6";

}  // namespace

// Offers a file's entry only if some control on the search path has the command visible and
// enabled with its final arguments. The extra arguments are therefore merged before the test.
// Entries from the window are taken as they are, without this test.
command_palette_data_source::command_palette_data_source(
    std::vector<SP<control>> search_path_, value_map context_, std::string* last_text_, std::string* last_caption_,
    key_binding_table* bindings_, std::vector<command_file_entry> const* file_entries,
    command_palette_command_source* window, std::function<void()> before_run_)
    : search_path(std::move(search_path_)),
      context(std::move(context_)),
      bindings(bindings_),
      last_text(last_text_),
      last_caption(last_caption_),
      before_run(std::move(before_run_)) {
    if (file_entries) {
        for (command_file_entry const& e : *file_entries) {
            substring name;
            value args;
            if (!parse_command_string(e.command, &name, &args)) continue;
            merge_extra_arguments(&args);
            auto const offered = [&](command* c) {
                return c->is_visible(args, &context) && c->is_enabled(args, &context);
            };
            if (!find_along_path(name, offered)) continue;
            // Copied into this source's own arena, because a reload of the command files clears
            // the arena the originals live in.
            entries_.push_back({dupstr(e.caption, &arena_), dupstr(e.command, &arena_)});
        }
    }
    if (window) window->palette_commands(&entries_, &arena_);
    std::sort(entries_.begin(), entries_.end(), [](command_file_entry const& a, command_file_entry const& b) {
        return view(a.caption) < view(b.caption);
    });
    // One override per entry, empty for now; the two lists share their index and must grow
    // together.
    key_binding_overrides.resize(entries_.size());
}

command_palette_data_source::~command_palette_data_source() = default;

// Comes after the sorted entries and is not sorted in, so earlier indices stay valid. The texts
// are not copied: their storage must outlive this source.
void command_palette_data_source::add_entry(substring caption, substring command_string, substring key_binding) {
    entries_.push_back({caption, command_string});
    key_binding_overrides.push_back(key_binding);
}

void command_palette_data_source::merge_extra_arguments(value* args) const {
    if (extra_arguments.empty()) return;
    // Arguments that are no object, null included, are replaced by an empty one. An extra argument
    // then overwrites a member of the same name.
    if (args->kind() != vkOBJECT) args->set_object();
    for (auto const& [key, member] : extra_arguments) args->as_object()[substring(key)] = member;
}

command* command_palette_data_source::find_along_path(substring name,
                                                      std::function<bool(command*)> const& test) const {
    // Searched from the back, so the last control has the first say. A command that fails the test
    // does not end the search; a control nearer the front may still supply one that passes.
    for (auto c = search_path.rbegin(); c != search_path.rend(); ++c) {
        command* found = (*c)->find_command(name);
        if (found && test(found)) return found;
    }
    return nullptr;
}

input_command* command_palette_data_source::find_input_command(substring name) const {
    // The test looks past commands of that name that ask nothing. If none is left, the cast below
    // turns null into null.
    command* found = find_along_path(name, [](command* c) { return dynamic_cast<input_command*>(c) != nullptr; });
    return dynamic_cast<input_command*>(found);
}

bool command_palette_data_source::entry_command(value const& index, int* entry, substring* name, value* args) {
    // The index comes out of a general value, so its kind and range are checked before it is used
    // on the entries.
    if (index.kind() != vkINT || index.as_int() < 0 || index.as_int() >= static_cast<int64_t>(entries_.size()))
        return false;
    *entry = static_cast<int>(index.as_int());
    if (!parse_command_string(entries_[*entry].command, name, args)) return false;
    merge_extra_arguments(args);
    return true;
}

bool command_palette_data_source::path_arguments(input_path const& path, int* entry, substring* name,
                                                 value* args) {
    if (path.empty() || !entry_command(path[0], entry, name, args)) return false;
    // Element 0 is the entry, so writing starts at 1. With the path [4, "x", "y"] and one handler,
    // only "x" is written, as nobody has yet asked for "y".
    for (std::size_t k = 1; k < path.size() && k - 1 < handlers.size(); ++k)
        handlers[k - 1]->write_argument(args, path[k]);
    return true;
}

multi_step_input_data_source::populate_result command_palette_data_source::populate(input_path const& path,
                                                                                    input_step* out,
                                                                                    memory_arena* arena) {
    if (path.empty()) {
        out->items.clear();
        out->selected_index = -1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            out->items.push_back(make_filter_entry(entries_[i].caption, arena, true));
            // Selects the entry run last time by its caption, since its index may differ now. Of
            // equal captions the last one is selected.
            if (view(entries_[i].caption) == *last_caption) out->selected_index = static_cast<int>(i);
        }
        out->initial_text = *last_text;
        return list_step;
    }
    int entry = 0;
    substring name;
    value args;
    if (!path_arguments(path, &entry, &name, &args)) return nothing_to_ask;
    input_command* asking = find_input_command(name);
    if (!asking) return nothing_to_ask;
    // Step k of the path is shown by handler k - 1: one handler per element,
    // the command's index included.
    if (handlers.size() < path.size()) {
        // A path of one element has no handler yet, so the command supplies the first. A path of
        // two with one handler asks that handler for its successor, with its own answer already in
        // the arguments.
        next_input_answer answer = handlers.empty() ? asking->create_input_handler(args, &context)
                                                    : handlers.back()->next_input(args, &context);
        // The handler that sent the user back is dropped, so that the step before it is on top
        // again.
        if (answer.what == next_input_answer::kind::back) {
            if (!handlers.empty()) handlers.pop_back();
            return went_back;
        }
        if (!answer.handler) return nothing_to_ask;
        handlers.push_back(std::move(answer.handler));
    }
    // When no handler was added, the path has been shortened back to a step seen before. After
    // cancel takes two handlers down to one, a path of one element sets up the first again.
    return handlers.back()->setup(args, &context, out, arena) ? list_step : text_step;
}

std::string command_palette_data_source::describe_value(value const& chosen, substring display_text) {
    // Called for the value just chosen, so the handler on top is the one that offered it. Without
    // handlers the value is a command's index.
    if (!handlers.empty()) return handlers.back()->description(chosen, display_text);
    int entry = 0;
    substring name;
    value args;
    if (entry_command(chosen, &entry, &name, &args)) {
        if (input_command* asking = find_input_command(name)) {
            std::string description = asking->input_description();
            if (!description.empty()) return description;
        }
    }
    substring text = display_text;
    // The sign takes three bytes in UTF-8 and sizeof also counts the terminator, 4 - 1 = 3, so the
    // whole character is cut off.
    if (view(text).ends_with(ellipsis)) text.end -= sizeof ellipsis - 1;
    return caption_from_command_name(text);
}

value command_palette_data_source::row_value(input_path const& path, int row) {
    // The command list is filled in entry order, so the row is itself the index that becomes the
    // path's first element.
    if (path.empty()) return value::make_int(row);
    if (!handlers.empty()) return handlers.back()->row_value(row);
    return value();
}

input_preview command_palette_data_source::preview(input_path const& path) {
    int entry = 0;
    substring name;
    value args;
    // The result is ignored: without a usable entry the arguments stay as they were, and the path
    // is tested again below.
    path_arguments(path, &entry, &name, &args);
    if (!path.empty() && !handlers.empty()) return handlers.back()->preview(args, &context, path.back());
    return {std::string(), true};
}

bool command_palette_data_source::validate(input_path const& path, substring text) {
    if (path.empty() || handlers.empty()) return true;
    // The path's last element is the answer to the handler on top, so the two are passed together;
    // confirm relies on the same pairing.
    return handlers.back()->validate(path.back(), text);
}

void command_palette_data_source::confirm(input_path const& path, substring text) {
    if (!path.empty() && !handlers.empty()) handlers.back()->confirm(path.back(), text);
}

void command_palette_data_source::cancel(input_path const& path) {
    if (path.empty()) {
        // Leaving the command list itself forgets the remembered text and caption, so the next
        // palette starts with no filter and no selection.
        last_text->clear();
        last_caption->clear();
        return;
    }
    if (handlers.empty()) return;
    // The handler is told before it is destroyed by the removal.
    handlers.back()->cancel();
    handlers.pop_back();
}

value command_palette_data_source::preset_value(input_path const& path) {
    if (path.empty() || handlers.empty()) return value();
    int entry = 0;
    substring name;
    value args;
    path_arguments(path, &entry, &name, &args);
    return handlers.back()->preset_value(args, &context);
}

void command_palette_data_source::run(substring filter_text, input_path const& path) {
    // The callback may close the palette and with it this source: only
    // locals are used once it has run.
    std::function<void()> const callback = before_run;
    int entry = 0;
    substring name;
    value args;
    // Must come before the handlers are cleared, as they write the chosen values into the
    // arguments. If the path gives no command, the callback still runs but nothing is remembered.
    if (!path_arguments(path, &entry, &name, &args)) {
        handlers.clear();
        if (callback) callback();
        return;
    }
    handlers.clear();
    std::string const command_string = format_command_string(name, args);
    if (api_get_log_commands()) {
        std::string const line = "command: " + command_string;
        log_message(__func__, __FILE__, __LINE__, line.data(), line.size());
    }
    *last_text = filter_text.str();
    *last_caption = entries_[entry].caption.str();
    // A copy, because the member goes with this source if the callback closes the palette.
    value_map run_context = context;
    // Holds the controls, and so their commands, past the callback.
    std::vector<SP<control>> const path_controls = search_path;
    // Looked up before the callback, while the search path and the entries behind `name` still
    // exist. Being enabled is tested anew, with the arguments gathered from the steps; being
    // visible is not.
    command* chosen = find_along_path(name, [&](command* c) { return c->is_enabled(args, &run_context); });
    if (callback) callback();
    if (chosen) chosen->run(args, &run_context);
}

std::string command_palette_data_source::key_binding_text(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return {};
    // An override given with the entry goes before whatever the binding table says.
    if (!key_binding_overrides[entry].empty()) return key_binding_overrides[entry].str();
    if (!bindings) return {};
    substring const command_string = entries_[entry].command;
    key_binding const* found = bindings->find_binding_for_command(command_string);
    substring name;
    value args;
    bool const parsed = parse_command_string(command_string, &name, &args);
    // A key may open the palette on this command instead of running it. For insert {"characters":
    // "x"} the first such search has the whole string as "command".
    if (!found) {
        value_map asked{{"command", value(command_string)}};
        found = bindings->find_binding_for_command(format_command_string("show_command_palette", asked));
    }
    // The other spelling of the same binding keeps them apart: "command" is "insert" and "args" is
    // {"characters": "x"}. Without arguments there is nothing to split.
    if (!found && parsed && !args.is_null()) {
        value_map asked{{"command", value(name)}, {"args", args}};
        found = bindings->find_binding_for_command(format_command_string("show_command_palette", asked));
    }
    return found ? key_binding_display_text(*found) : std::string();
}

SP<control> command_palette_data_source::create_row_control(input_path const& path, filter_source const& source,
                                                            unsigned filter_flags, int row,
                                                            filter_entry const& entry,
                                                            quick_panel_row_extras const* details,
                                                            uint64_t detail_lines, bool show_kind) {
    substring const text(entry.text, entry.text + entry.text_length);
    char const* const tab = text.find('\t');
    bool const has_extras = details && quick_panel_row_has_extras(*details);
    // An empty result means that this row needs no control of its own. Rows of the command list
    // never end here, since they carry a key label.
    if (!tab && !path.empty() && detail_lines == 0 && !has_extras && !show_kind) return {};

    SP<faux_filter_label_control> key_label;
    // In the command list `row` must be the entry's index, because the key text is looked up by
    // it.
    if (path.empty()) {
        std::string const keys = key_binding_text(row);
        key_label = quick_panel_row_label(substring(keys), "quick_panel_path_label quick_panel_label key_binding");
        // The label keeps this width even when the command has no key and its text is empty.
        key_label->set_min_chars(10);
    }
    return make_extras_row_control(source, filter_flags, entry, details, detail_lines, show_kind, std::move(key_label));
}
