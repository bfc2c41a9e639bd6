/*
 * Shows the find, where and replace fields over the window's shared find_state and starts searches
 * from them. Typing reaches the state through buffer listeners, and changes of the state come back
 * through an observer; showing_state_ keeps the two from feeding each other. The where text lives
 * only in this panel, with its own history. A search takes its pattern and options from the state,
 * its limits from the settings and its place from the where field, and is handed to searches_. The
 * fields' settings layers are rebuilt when the regex option flips.
 */
#include "app/find/find_in_files/find_in_files_panel.h"

#include <utility>

#include "app/find/find_state.h"
#include "app/window/app_window.h"
#include "app/window/edit_window.h"
#include "app/window/history_entry/history_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "file_search/where_list.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/popup_menu.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/button/button_control.h"
#include "ui/commands/bound_command.h"
#include "ui/control/themed_container_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"
#include "ui/menus/menu_item.h"
#include "ui/theme/theme_class.h"

theme_class find_in_files_panel_class;

namespace {

void declare_find_in_files_panel() {
    // The parent class comes first, because this class is finalised on top of it.
    ensure_theme_class(&dialog_panel_control_class);
    find_in_files_panel_class.finalise();
}

// Registered while the program's static objects are built. The theme class is defined above it in
// the same file, so it is constructed before its address is passed.
theme_class_registration find_in_files_panel_registration(&find_in_files_panel_class, "find_in_files_panel",
                                                          &dialog_panel_control_class,
                                                          &declare_find_in_files_panel);

toggle_row const first_row[] = {
    {"icon_regex", find_options::regex, "Regular expression", "toggle_regex"},
    {"icon_case", find_options::case_sensitive, "Case sensitive", "toggle_case_sensitive"},
    {"icon_whole_word", find_options::whole_word, "Whole word", "toggle_whole_word"},
    {"icon_context", find_options::show_context, "Show Context", "toggle_show_context"},
    {"icon_use_buffer", find_options::use_buffer, "Use Buffer", "toggle_use_buffer"},
};
toggle_row const second_row[] = {
    {"icon_use_gitignore", find_options::use_gitignore, "Use gitignore", "toggle_use_gitignore"}};
toggle_row const third_row[] = {
    {"icon_preserve_case", find_options::preserve_case, "Preserve case", "toggle_preserve_case"}};


// One edit with an empty name replacing the whole text.
void set_entry_text(tandril_text_control& input, std::u32string const& text, char const* edit_name = "") {
    TextBufferView& view = *input.current_view();
    TextBuffer& buffer = *view.buffer;
    buffer.begin_edit(edit_name);
    // The region covers the old text, while the caret below is placed by the new size: replacing
    // "abc" with "hello" erases 0 to 3 and leaves the caret at 5.
    SelectionRegion all(0, buffer.size());
    buffer.erase(all);
    buffer.insert(0, text, true, true);
    view.edit_selection() = SelectionSet(SelectionRegion(buffer.size(), buffer.size()));
    buffer.end_edit(&view, false, false);
}

// A setting of the wrong kind counts as missing, here and in the two readers below, so a mistyped
// preference falls back instead of failing.
bool bool_setting(settings const& s, char const* key, bool fallback) {
    value const* v = s.get(key);
    return v && v->kind() == vkBOOL ? v->as_bool() : fallback;
}

int64_t int_setting(settings const& s, char const* key, int64_t fallback) {
    value const* v = s.get(key);
    return v && v->kind() == vkINT ? v->as_int() : fallback;
}

std::vector<std::string> strings_setting(settings const& s, char const* key) {
    std::vector<std::string> out;
    value const* v = s.get(key);
    if (!v || v->kind() != vkARRAY) return out;
    for (value const& item : v->as_array())
        if (item.kind() == vkSTRING) out.push_back(item.as_string());
    return out;
}

// A field's own values, which win over its parents.
SP<settings> own_layer(std::vector<std::pair<char const*, value>> values) {
    SP<settings> layer(new settings);
    for (auto& [key, v] : values) layer->set(key, std::move(v));
    layer->set("move_to_limit_on_up_down", value::make_bool(false));
    return layer;
}

// "add_where_snippet" with its argument "snippet".
class where_snippet_command final : public command {
public:
    explicit where_snippet_command(find_in_files_panel* panel) : panel(panel) {}
    char const* name() const override { return "add_where_snippet"; }
    using command::run;
    void run(value const& args) override {
        std::string snippet;
        // Without an object holding a "snippet" string the where field is left alone.
        if (args.kind() == vkOBJECT && args.get_member("snippet", &snippet)) panel->add_where_snippet(snippet);
    }

private:
    find_in_files_panel* const panel;
};

}  // namespace

find_in_files_panel::find_in_files_panel(SP<find_state> state, SP<settings> global_settings, TextServices& text,
                                         app_window& window)
    : state_(std::move(state)), settings_(std::move(global_settings)), text_(text), window_(window),
      searches_(window) {
    content_ = new themed_container_control;
    content_->set_theme_class("panel_control find_in_files_panel");
    grid_ = new grid_container_control(3, 5);
    grid_->set_theme_class("panel_grid_control");
    // The columns are toggles, labels, fields and two of buttons. Only the fields' column has a
    // weight, so it takes the spare width.
    grid_->column_weights = {0, 0, 1, 0, 0};
    grid_->row_weights.assign(3, 1.0f / 3);
    content_->add_child(grid_.get());
    add_child(content_.get());

    find_options& options = state_->options;
    grid_->add_child(toggle_group(options, first_row).get(), 0, 0, panel_cell_flags);
    grid_->add_child(toggle_group(options, second_row).get(), 1, 0, panel_cell_flags);
    grid_->add_child(toggle_group(options, third_row).get(), 2, 0, panel_cell_flags);
    char const* const labels[] = {"Find:", "Where:", "Replace:"};
    for (int row = 0; row < 3; ++row) grid_->add_child(SP<control>(new label_control(labels[row])).get(), row, 1, panel_label_flags);
    // The layers must exist before apply_widget_settings, which fills all three, and they have
    // their parents before make_input hands them to the fields.
    find_layer_ = own_layer({{"is_find_widget", value::make_bool(true)},
                             {"auto_complete_disabled", value::make_bool(true)}});
    where_layer_ = own_layer({});
    replace_layer_ = own_layer({{"is_replace_widget", value::make_bool(true)},
                                {"auto_complete_disabled", value::make_bool(true)}});
    apply_widget_settings();
    SP<control> frame;
    find_input_ = make_input(&frame, &state_->find_history, find_layer_);
    grid_->add_child(frame.get(), 0, 2, panel_cell_flags);
    where_input_ = make_input(&frame, &where_history_, where_layer_);
    grid_->add_child(frame.get(), 1, 2, panel_cell_flags);
    replace_input_ = make_input(&frame, &state_->replace_history, replace_layer_);
    grid_->add_child(frame.get(), 2, 2, panel_cell_flags);

    add_button("Find", "find_all", [this] { find_all(); }, 0, 3);
    add_button("...", "", [this] { show_where_menu(); }, 1, 3);
    add_button("Replace", "replace_all", [this] { replace_all(); }, 2, 3);
    add_button("Close", "hide_panel {\"cancel\": true}", [this] { window_.hide_panel(true); }, 0, 4);
    // button() finds by the caption given to add_button, which goes on working after the visible
    // label is emptied; the tool tip's line relies on that.
    button("Close")->set_theme_class("panel_close_button");
    button("Close")->set_label("");
    button("Close")->set_tool_tip("Close");

    // Only the user's edits while the panel shows: a hidden field also shows
    // each new entry of the histories it shares with the other find panels.
    find_input_->current_view()->buffer->add_modified_listener(this, [this] {
        if (!showing_state_ && parent()) state_->pattern.set(find_input_->current_view()->buffer->text(), true);
    });
    replace_input_->current_view()->buffer->add_modified_listener(this, [this] {
        if (!showing_state_ && parent())
            state_->replace_pattern.set(replace_input_->current_view()->buffer->text(), false);
    });
    // The listeners above are in place already, so this first fill depends on showing_state_ to
    // keep it from being written back. The observer is attached afterwards and hears only later
    // changes.
    show_state_in_inputs();
    observer_.set_callback([this] { sync_with_find_state(); });
    observer_.observe(&state_->pattern);
    observer_.observe(&state_->replace_pattern);
    observe_find_options(observer_, state_->options, false);
}

find_in_files_panel::~find_in_files_panel() {
    // The callback and the buffer listeners capture this, while the state is shared and a field
    // may be held elsewhere, so both are cut before the members go.
    observer_.clear_callback();
    for (tandril_text_control* input : {find_input_.get(), where_input_.get(), replace_input_.get()})
        input->current_view()->buffer->remove_listeners(this);
    // where_history_ ends with the panel, and an entry that something else still holds would point
    // into it.
    for (SP<history_text_control> const& entry : entries_) entry->set_history(nullptr);
}

// Makes one field and gives back two things: the outer entry through `frame`, for the grid, and
// the text control inside it as the result. entries_ keeps a reference, so the caller may reuse
// `frame` for the next field. `history` is kept as a plain pointer until the destructor detaches
// it.
SP<tandril_text_control> find_in_files_panel::make_input(SP<control>* frame, history_list* history,
                                                         SP<settings> layer) {
    layer->set("move_to_limit_on_up_down", value::make_bool(false));
    SP<history_text_control> entry(new history_text_control(history, text_, false, std::move(layer)));
    entries_.push_back(entry);
    *frame = entry;
    return SP<tandril_text_control>(entry->entry_control());
}

void find_in_files_panel::apply_widget_settings() {
    // Remembered so that sync_with_find_state can tell whether the layers still match the option.
    regex_widget_ = state_->options.is(find_options::regex);
    struct field {
        settings* layer;
        char const* extra;  // null when the regex option is off
    };
    field const fields[] = {
        {find_layer_.get(), regex_widget_ ? "Regex Widget.corvane-settings" : nullptr},
        {where_layer_.get(), "Location Widget.corvane-settings"},
        {replace_layer_.get(), regex_widget_ ? "Regex Replace Widget.corvane-settings" : nullptr},
    };
    for (field const& f : fields) {
        // Cleared first, or each flip of the option would stack the same parents again. With a
        // loader the find field has four parents, or five with regex on; the where field has five
        // either way.
        f.layer->clear_parents();
        if (settings_loader* const files = text_.settings_loader) {
            // Later parents win.
            for (char const* name : {"Base File.corvane-settings", TextServices::preferences_name,
                                     "Widget.corvane-settings", "Widget - Theme.corvane-settings"})
                f.layer->add_parent(files->load(name));
            // Added last, so the field's special file wins over the common ones, while the layer's
            // own values still win over it.
            if (f.extra) f.layer->add_parent(files->load(f.extra));
        }
        // Told once the chain is complete, so that listeners do not read a half-built layer.
        f.layer->notify_changed();
    }
}

void find_in_files_panel::sync_with_find_state() {
    show_state_in_inputs();
    // Runs for every observed change, typing included, so the files are looked up again only when
    // the regex option really differs from what was applied last.
    if (state_->options.is(find_options::regex) == regex_widget_) return;
    apply_widget_settings();
    find_input_->invalidate();
}

void find_in_files_panel::add_button(char const* caption, char const* command_name, function<void()> action, int row,
                                     int column) {
    buttons_.add(*grid_, caption, command_name, std::move(action), row, column);
}

button_control* find_in_files_panel::button(substring caption) const {
    return buttons_.find(caption);
}

// Read from the field itself, because find_state does not hold the where text.
std::string find_in_files_panel::where_text() const { return where_input_->current_view()->buffer->text_utf8(); }

void find_in_files_panel::set_where_text(std::string const& text) {
    set_entry_text(*where_input_, convert_utf8_to_utf32(substring(text)));
}

void find_in_files_panel::show_state_in_inputs() {
    // set_entry_text changes the buffers, whose listeners would otherwise store the text in the
    // state again as if the user had typed it.
    showing_state_ = true;
    for (auto [input, text] : {std::pair{find_input_.get(), state_->pattern.current()},
                               std::pair{replace_input_.get(), state_->replace_pattern.current()}}) {
        // While the user types, the state has just received this very text from the field. Writing
        // it back would select everything after each key, and the next key would replace it.
        if (input->current_view()->buffer->text() == text) continue;
        set_entry_text(*input, text, "select_all");
        TextBufferView& view = *input->current_view();
        // set_entry_text leaves a caret at the end; selecting all instead lets the next typing
        // replace the text.
        view.edit_selection() = SelectionSet(SelectionRegion(0, view.buffer->size()));
    }
    showing_state_ = false;
}

// A copy of the options as they are now, so later toggles do not alter a request already made. The
// use_buffer option is not part of it; the callers pass that separately.
search_request find_in_files_panel::make_request() const {
    search_request request;
    request.where = where_text();
    request.pattern = state_->pattern.current();
    find_options const& o = state_->options;
    request.regex = o.is(find_options::regex);
    request.case_sensitive = o.is(find_options::case_sensitive);
    request.whole_word = o.is(find_options::whole_word);
    request.use_gitignore = o.is(find_options::use_gitignore);
    request.preserve_case = o.is(find_options::preserve_case);
    request.show_context = o.is(find_options::show_context);
    return request;
}

search_settings find_in_files_panel::read_settings() const {
    settings const& s = *settings_;
    // The struct's own initial values serve as the fallbacks below, so a missing setting keeps the
    // built-in limit.
    search_settings out;
    if (value const* name = s.get("fallback_encoding"); name && name->kind() == vkSTRING)
        out.fallback_encoding = encoding_from_name(substring(name->as_string()));
    out.max_result_size = int_setting(s, "find_in_files_max_result_size", out.max_result_size);
    out.max_file_size = int_setting(s, "find_in_files_max_file_size", out.max_file_size);
    out.context_lines = static_cast<int32_t>(int_setting(s, "find_in_files_context_lines", out.context_lines));
    out.context_characters = int_setting(s, "find_in_files_context_characters", out.context_characters);
    out.folder_exclude_patterns = strings_setting(s, "folder_exclude_patterns");
    out.file_exclude_patterns = strings_setting(s, "file_exclude_patterns");
    out.binary_file_patterns = strings_setting(s, "binary_file_patterns");
    return out;
}

void find_in_files_panel::find_all() {
    // Checked before the histories are touched, so a refused search leaves no entry behind.
    if (state_->pattern.current().empty()) {
        message_box(nullptr, "No find pattern");
        return;
    }
    state_->add_pattern_to_history();
    where_history_.add(where_text());
    searches_.find_all(make_request(), read_settings(), bool_setting(*settings_, "find_in_files_suppress_errors", false),
                       state_->options.is(find_options::use_buffer));
}

void find_in_files_panel::replace_all() {
    // Only the pattern has to be there: an empty replacement passes, and the matches are then
    // replaced with nothing.
    if (state_->pattern.current().empty()) {
        message_box(nullptr, "No find pattern");
        return;
    }
    state_->add_pattern_to_history();
    state_->add_replacement_to_history();
    where_history_.add(where_text());
    // The replacement travels beside the request, which has no member set for it in make_request.
    searches_.replace_all(make_request(), read_settings(), state_->replace_pattern.current(),
                          state_->options.is(find_options::use_buffer));
}

void find_in_files_panel::clear_location() { set_where_text(""); }

void find_in_files_panel::add_directory() {
    select_folder_dialog(nullptr, substring(window_.default_directory()), true,
                         [ref = weak_ref<find_in_files_panel>(this)](path_list_result const& chosen) {
                             if (SP<find_in_files_panel> const panel = ref.resolve(); panel && chosen.has_value)
                                 panel->append_where_folders(chosen.paths);
                         });
}

void find_in_files_panel::append_where_folders(std::vector<std::string> const& folders) {
    std::string text = where_text();
    for (std::string const& folder : folders) {
        // The comma goes in only between entries: "src" with two folders added gives three entries
        // and two commas, and an empty field gets no leading one. The field is written once, after
        // the loop.
        if (!text.empty()) text += ",";
        text += quote_where_path(substring(folder));
    }
    set_where_text(text);
}

void find_in_files_panel::add_where_snippet(std::string const& snippet) {
    std::string text = where_text();
    if (!text.empty()) text += ",";
    // Written even when no comma was added, since set_where_text also drops any selection and puts
    // the caret at the end, ready for the insert command.
    set_where_text(text);
    value_map args;
    args["contents"] = value(snippet);
    if (command* insert = where_input_->find_command("insert_snippet")) insert->run(value(std::move(args)), nullptr);
}

void find_in_files_panel::show_where_menu() {
    where_input_->focus(nullptr);
    edit_window* const edit = window_.as_edit_window();
    value menu;
    // Only an editor window has the services that load the menu; without them, or when the menu
    // does not load, nothing opens.
    if (!edit || !load_menu_value("Find in Files.corvane-menu", edit->services().resources, &menu)) return;
    // The arena and the root item are locals, so whoever presents the menu must not keep hold of
    // its items after this function returns.
    memory_arena arena(4096);
    menu_item root;
    add_menu_items(menu, &root, &arena);
    rect const place = button("...")->rect_in_window();
    double const x = place.x0;
    double const y = place.y1;
    // When set, present_menu replaces the platform's popup and gets the same corner of the button.
    if (present_menu) return present_menu(root, x, y);
    px_popup_menu(px_window(), menu_entries_from(root), x, y);
}

void find_in_files_panel::apply_arguments(value const& args) {
    // The options are loaded before the texts, and before the check that the arguments are an
    // object.
    state_->options.load(args);
    if (args.kind() != vkOBJECT) return;
    value_map const& members = args.as_object();
    auto set_from = [&](char const* key, tandril_text_control& input) {
        // Text is put in the field, not in the state; for the two patterns the modified listener
        // carries it on while the panel has a parent. A missing or non-string member leaves its
        // field alone: a "pattern" of "foo" with a "where" of 1 changes only the find field.
        auto const found = members.find(key);
        if (found != members.end() && found->second.kind() == vkSTRING)
            set_entry_text(input, convert_utf8_to_utf32(substring(found->second.as_string())));
    };
    set_from("pattern", *find_input_);
    set_from("replace_pattern", *replace_input_);
    set_from("where", *where_input_);
}

void find_in_files_panel::focus_find_input() {
    find_input_->focus(nullptr);
    TextBufferView& view = *find_input_->current_view();
    view.buffer->begin_edit("select_all");
    // Selects the old pattern so that typing replaces it at once.
    view.edit_selection() = SelectionSet(SelectionRegion(0, view.buffer->size()));
    view.buffer->end_edit(&view, false, false);
}

// Settles the pattern from the weakest source to the strongest: the current one, then the active
// sheet's selection, then the arguments, which are applied last and so win. Focus comes at the
// end, when the find field holds its final text to select.
void find_in_files_panel::show(sheet* active, value const& args) {
    std::u32string text = state_->pattern.current();
    auto* sheet_text = dynamic_cast<text_sheet*>(active);
    if (sheet_text && sheet_text->view() && sheet_text->view()->selection().size() != 0) {
        TextBufferView& view = *sheet_text->view();
        // With several selections the last one counts.
        SelectionRegion const last = view.selection()[view.selection().size() - 1];
        std::u32string const selected = view.buffer->substr(last);
        // Taken from the sheet's view, not from the panel's settings_, so values that hold for
        // that view alone count.
        settings const& s = *view.get_settings();
        // An empty selection or one that spans lines leaves the current pattern in place.
        if (selected.find(U'\n') == std::u32string::npos && !selected.empty() &&
            bool_setting(s, "find_selected_text", true)) {
            text = selected;
            // With the regex option on, selecting a.b should find that text and not "axb", so the
            // special characters are escaped. With it off the text is used as it is.
            if (bool_setting(s, "regex_auto_escape", true) && state_->options.is(find_options::regex))
                text = escape_regex(text);
        }
    }
    // Left unset when equal, so the observers are not woken for nothing.
    if (text != state_->pattern.current()) state_->pattern.set(text, false);
    show_state_in_inputs();
    apply_arguments(args);
    focus_find_input();
}

bool find_in_files_panel::pre_handle_input(input_event const& event) {
    // The base class goes first and may use up the key.
    if (dialog_panel_control::pre_handle_input(event)) return true;
    if (!is_plain_enter(event)) return false;
    for (tandril_text_control* input : {find_input_.get(), where_input_.get(), replace_input_.get()}) {
        if (!input->is_in_focus_chain()) continue;
        // Enter searches from any of the three fields, the replace field included, and does not
        // replace. With the focus elsewhere, such as on a button, the key is passed on.
        find_all();
        return true;
    }
    return false;
}

bool find_in_files_panel::on_show_again(value const& args) {
    // Unlike show(), this does not look at the sheet's selection: the pattern changes only if the
    // arguments name one.
    apply_arguments(args);
    focus_find_input();
    return true;
}

bool find_in_files_panel::save_state(value_map* state) {
    dialog_panel_control::save_state(state);
    (*state)["where_history"] = where_history_.to_value();
    return true;
}

void find_in_files_panel::load_state(value_map const& state) {
    dialog_panel_control::load_state(state);
    auto const found = state.find("where_history");
    // A state without the entry keeps the history there is.
    if (found != state.end()) where_history_.from_value(found->second);
}

void find_in_files_panel::on_focus_gained() { state_->fetch_find_clipboard(); }

void find_in_files_panel::on_window_focus_gained() { state_->fetch_find_clipboard(); }

void find_in_files_panel::create_commands(std::vector<command*>* out) {
    // Built on the first call only; later calls hand out the same pointers.
    if (commands_.empty()) {
        std::vector<command*> toggles;
        state_->add_toggle_commands(&toggles);
        // add_toggle_commands leaves ownership to its caller, so the panel takes it here.
        for (command* c : toggles) commands_.emplace_back(c);
        // These two share their names with commands of the window's find add-on, but search files
        // instead of the active sheet.
        commands_.push_back(std::make_unique<bound_command>("find_all", [this] { find_all(); }));
        commands_.push_back(std::make_unique<bound_command>("replace_all", [this] { replace_all(); }));
        commands_.push_back(std::make_unique<bound_command>("clear_location", [this] { clear_location(); }));
        commands_.push_back(std::make_unique<bound_command>("add_directory", [this] { add_directory(); }));
        commands_.push_back(std::make_unique<where_snippet_command>(this));
    }
    // commands_ goes on owning them, so the receiver must not delete what it gets, nor use it once
    // the panel is gone.
    for (auto const& c : commands_) out->push_back(c.get());
}

size_constraints_answer find_in_files_panel::size_constraints(double available_width, double available_height) {
    // The panel adds no margin of its own: the content answers for it here and gets the full
    // bounds in layout().
    return content_->size_constraints(available_width, available_height);
}

void find_in_files_panel::layout() { content_->set_frame(bounds()); }
