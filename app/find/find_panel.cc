/*
 * Builds the find panels from one grid whose columns depend on the panel type, and links their
 * inputs and buttons to a shared find state through a model. Typing goes from an input's buffer to
 * the model; a pattern set elsewhere comes back through the model's stale notice and is written
 * into the input, with a flag that keeps this write from being reported as typing. Settings
 * changes refresh the button commands, and the regex option switches the inputs' settings layers.
 * The callbacks registered here hold the bare panel pointer, so the destructor takes them off what
 * may outlive it.
 */
#include "app/find/find_panel.h"

#include <utility>

#include "app/find/find_state.h"
#include "app/window/history_entry/history_text_control.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/button/button_control.h"
#include "ui/control/themed_container_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/layout/linear_container_control.h"
#include "ui/theme/theme_class.h"

theme_class find_panel_class;

namespace {

void declare_find_panel() {
    // The parent class has to be ready before this one is finalised on top of it.
    ensure_theme_class(&dialog_panel_control_class);
    find_panel_class.finalise();
}

theme_class_registration find_panel_registration(&find_panel_class, "find_panel", &dialog_panel_control_class,
                                                 &declare_find_panel);

toggle_row const regex_case_word[] = {
    {"icon_regex", find_options::regex, "Regular expression", "toggle_regex"},
    {"icon_case", find_options::case_sensitive, "Case sensitive", "toggle_case_sensitive"},
    {"icon_whole_word", find_options::whole_word, "Whole word", "toggle_whole_word"},
};
toggle_row const wrap_in_selection[] = {
    {"icon_wrap", find_options::wrap, "Wrap", "toggle_wrap"},
    {"icon_in_selection", find_options::in_selection, "In selection", "toggle_in_selection"},
};
toggle_row const highlight[] = {{"icon_highlight", find_options::highlight, "Highlight matches", "toggle_highlight"}};
toggle_row const preserve_case[] = {
    {"icon_preserve_case", find_options::preserve_case, "Preserve case", "toggle_preserve_case"}};


// Null for no sheet and for a sheet that isn't text, so the model can be told that there is no
// target.
tandril_text_control* control_of(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->text_control() : nullptr;
}

}  // namespace

// Creates the controls first and links them afterwards: the stale callback, the button commands
// and the first filling of the inputs all need entries and buttons that exist.
find_panel::find_panel(int type, SP<find_state> state, SP<settings> global_settings, TextServices& text,
                       window_actions actions)
    : model_(type, state, global_settings),
      settings_(std::move(global_settings)),
      text_(text),
      actions_(std::move(actions)) {
    bool const replace = type == find_panel_replace;
    // The last column is for Close. The find panel uses 0 to 3 for toggles and input, 4 to 6 for
    // its buttons and 7 for Close; a type that is neither find nor replace has no buttons between,
    // so Close lands in 4.
    int const columns = replace ? 7 : type == find_panel_find ? 8 : 5;
    content_ = new themed_container_control;
    content_->set_theme_class(replace ? "panel_control replace_panel" : "panel_control find_panel");
    grid_ = new grid_container_control(replace ? 2 : 1, columns);
    grid_->set_theme_class("panel_grid_control");
    grid_->column_weights.assign(size_t(columns), 0);
    // Column 3 holds the inputs and is the only one with a weight, so spare width goes to the text
    // and not to the buttons.
    grid_->column_weights[3] = 1;
    grid_->row_weights.assign(replace ? 2 : 1, replace ? 0.5f : 1.0f);
    note_ = new label_control("");
    rows_ = new linear_container_control(0);
    rows_->set_stretch_mask(1);
    rows_->set_children({grid_.get()});
    content_->add_child(rows_.get());
    add_child(content_.get());

    find_options& options = state->options;
    grid_->add_child(toggle_group(options, regex_case_word).get(), 0, 0, panel_cell_flags);
    grid_->add_child(toggle_group(options, wrap_in_selection).get(), 0, 1, panel_cell_flags);
    pattern_entry_ = make_input(true);
    // The button actions hold this bare pointer, so the state must live as long as the buttons can
    // be pressed.
    find_state* s = state.get();
    if (!replace) {
        grid_->add_child(toggle_group(options, highlight).get(), 0, 2, panel_cell_flags);
        grid_->add_child(pattern_entry_.get(), 0, 3, panel_cell_flags);
        if (type == find_panel_find) {
            add_button("Find", "find_next", [s] { s->find_next(); }, 0, 4);
            add_button("Find Prev", "find_prev", [s] { s->find_prev(); }, 0, 5);
            // The model's answer decides where focus goes: true hides the panel, false keeps it
            // open and focuses the target.
            add_button("Find All", "", [this] { (model_.press_find_all() ? actions_.hide : actions_.focus_target)(); },
                       0, 6);
        }
    } else {
        grid_->add_child(SP<control>(new label_control("Find:")).get(), 0, 2, panel_label_flags);
        grid_->add_child(pattern_entry_.get(), 0, 3, panel_cell_flags);
        add_button("Find", "find_next", [s] { s->find_next(); }, 0, 4);
        add_button("Replace", "replace_next", [s] { s->replace_next(); }, 0, 5);
        grid_->add_child(toggle_group(options, preserve_case).get(), 1, 0, panel_cell_flags);
        grid_->add_child(toggle_group(options, highlight).get(), 1, 1, panel_cell_flags);
        grid_->add_child(SP<control>(new label_control("Replace:")).get(), 1, 2, panel_label_flags);
        // Made only for the replace panel. In the others this entry stays null, which the methods
        // below test for.
        replacement_entry_ = make_input(false);
        grid_->add_child(replacement_entry_.get(), 1, 3, panel_cell_flags);
        add_button("Find All", "", [this] { (model_.press_find_all() ? actions_.hide : actions_.focus_target)(); },
                   1, 4);
        add_button("Replace All", "",
                   [this] { (model_.press_replace_all() ? actions_.hide : actions_.focus_target)(); }, 1, 5);
    }
    add_button("Close", "hide_panel {\"cancel\": true}", [this] { actions_.hide(); }, 0, columns - 1);
    button("Close")->set_theme_class("panel_close_button");
    // The caption remains the lookup key after the visible label is emptied, as the next call
    // shows.
    button("Close")->set_label("");
    button("Close")->set_tool_tip("Close");

    model_.on_inputs_stale = [this] {
        show_state_in_inputs();
        follow_regex_option();
    };
    follow_regex_option();
    update_all_buttons();
    // Registered under this panel's address, which the destructor uses to remove it again.
    settings_->add_on_change(this, [this] { update_all_buttons(); });
    show_state_in_inputs();
    note_observer_.set_callback([this] { show_note(); });
    note_observer_.observe(&state->highlight_note);
    // The observer reports later changes; this call shows a note that is already set.
    show_note();
}

find_panel::~find_panel() {
    settings_->clear_on_change(this);
    // The entries may outlive the panel in the control tree; the histories
    // are the find state's.
    for (history_text_control* entry : {pattern_entry_.get(), replacement_entry_.get()}) {
        if (!entry) continue;
        entry->entry_view()->buffer->remove_listeners(this);
        // Detaches the entry from a list owned by the find state, which could otherwise be reached
        // after it is gone.
        entry->set_history(nullptr);
    }
}

tandril_text_control* find_panel::pattern_input() const { return pattern_entry_->entry_control(); }

tandril_text_control* find_panel::replacement_input() const {
    return replacement_entry_ ? replacement_entry_->entry_control() : nullptr;
}

// Makes one input with its own settings layer. The layer's flags mark it as a find or a replace
// widget, and it is remembered so that follow_regex_option() can change its parents later.
SP<history_text_control> find_panel::make_input(bool pattern) {
    SP<settings> layer(new settings);
    layer->set(pattern ? "is_find_widget" : "is_replace_widget", value::make_bool(true));
    layer->set("auto_complete_disabled", value::make_bool(true));
    layer->set("move_to_limit_on_up_down", value::make_bool(false));
    find_state& state = model_.state();
    SP<history_text_control> entry(
        new history_text_control(pattern ? &state.find_history : &state.replace_history, text_, false, layer));
    regex_layers_.push_back({layer, pattern ? "Regex Widget.corvane-settings" : "Regex Replace Widget.corvane-settings"});
    tandril_text_control* shown = entry->entry_control();
    TextBuffer& buffer = *shown->current_view()->buffer;
    buffer.add_modified_listener(this, [this, shown, pattern] {
        // Text written by show_state_in_inputs() came from the model, so it isn't sent back as if
        // typed.
        if (showing_state_) return;
        std::u32string const text = shown->current_view()->buffer->text();
        if (pattern)
            model_.pattern_input_changed(text);
        else
            model_.replacement_input_changed(text);
    });
    return entry;
}

void find_panel::add_button(char const* caption, char const* command_name, function<void()> action, int row,
                            int column) {
    buttons_.add(*grid_, caption, command_name, std::move(action), row, column);
}

button_control* find_panel::button(substring caption) const {
    return buttons_.find(caption);
}

// The command strings are kept in members so that the pointers handed to the buttons stay valid
// until the next update. Panels without one of the buttons skip it.
void find_panel::update_all_buttons() {
    find_all_command_ = model_.find_all_command();
    replace_all_command_ = model_.replace_all_command();
    if (button_control* b = button("Find All")) b->set_command_name(find_all_command_.c_str());
    if (button_control* b = button("Replace All")) b->set_command_name(replace_all_command_.c_str());
}

void find_panel::show_state_in_inputs() {
    auto show = [this](history_text_control* entry, std::u32string const& text) {
        if (!entry) return;
        TextBufferView& view = *entry->entry_view();
        TextBuffer& buffer = *view.buffer;
        // Typed text that comes back from the state is equal here, so the user's caret and undo
        // steps survive.
        if (buffer.text() == text) return;
        // Set before clear(), since emptying the buffer also modifies it and would otherwise
        // report an empty pattern.
        showing_state_ = true;
        // A text set elsewhere starts afresh: no undo of it, and the walk
        // through the history starts again from the newest entry.
        entry->clear();
        buffer.begin_edit("select_all");
        buffer.insert(0, text, true, true);
        // The new text is selected as a whole, so the next typing replaces it.
        view.edit_selection() = SelectionSet(SelectionRegion(0, buffer.size()));
        buffer.end_edit(&view, false, false);
        showing_state_ = false;
    };
    show(pattern_entry_.get(), model_.state().pattern.current());
    show(replacement_entry_.get(), model_.state().replace_pattern.current());
}

// Rebuilds the inputs' settings parents when the regex option has changed. Without a settings
// loader it returns before recording the option, so a later call can still apply it.
void find_panel::follow_regex_option() {
    bool const regex = model_.state().options.is(find_options::regex);
    if (regex == regex_widget_ || !text_.settings_loader) return;
    regex_widget_ = regex;
    settings_loader& files = *text_.settings_loader;
    for (auto const& [layer, regex_file] : regex_layers_) {
        // The widget's parents, last added winning, then the regex layer.
        layer->clear_parents();
        for (char const* name : {"Base File.corvane-settings", TextServices::preferences_name, "Widget.corvane-settings",
                                 "Widget - Theme.corvane-settings"})
            layer->add_parent(files.load(name));
        // Added last so that the regex file overrides the common widget files. When the option
        // goes off, the cleared list is simply rebuilt without it.
        if (regex) layer->add_parent(files.load(regex_file));
        layer->notify_changed();
    }
}

// The parent tells whether the note is in the rows: it is put in and taken out, not hidden.
label_control* find_panel::shown_note() const {
    return note_->parent() ? note_.get() : nullptr;
}

void find_panel::show_note() {
    std::string const note = model_.state().highlight_note.current();
    note_->set_text(note);
    // Leaves the rows alone when they already fit: an empty note without a parent, or a text with
    // one. Going from "a" to "b" changes only the label.
    if (note.empty() == !note_->parent()) return;
    if (note.empty())
        rows_->set_children({grid_.get()});
    else
        rows_->set_children({grid_.get(), note_.get()});
}

void find_panel::show(sheet* active, value const& args) {
    // Set before activation, so the model already counts as shown while it takes its target and
    // arguments.
    model_.shown = true;
    activate(active, args);
}

bool find_panel::on_show_again(value const& args) {
    reactivate(args);
    return true;
}

// The model goes first, as it may change the pattern; the input is then focused and its final text
// selected.
void find_panel::activate(sheet* target, value const& args) {
    model_.activate(control_of(target), args);
    pattern_input()->focus(nullptr);
    // Read back from the control instead of assumed, because the focus request may not have taken
    // effect.
    model_.input_focused = pattern_input()->is_in_focus_chain();
    // So that typing replaces the pattern shown.
    TextBufferView& input = *pattern_input()->current_view();
    input.buffer->begin_edit("select_all");
    input.edit_selection() = SelectionSet(SelectionRegion(0, input.buffer->size()));
    input.buffer->end_edit(&input, false, false);
}

void find_panel::reactivate(value const& args) { model_.reactivate(args); }

void find_panel::on_hidden() {
    // Both flags are cleared first, so the model's own handling sees a panel that is hidden and
    // without focus.
    model_.shown = false;
    model_.input_focused = false;
    model_.on_hidden();
}

void find_panel::on_cancel() {
    // Refreshed because focus may have moved since activation, and the model should decide on the
    // present state.
    model_.input_focused = pattern_input()->is_in_focus_chain();
    model_.on_cancel();
}

// A null sheet or one without text clears the target by way of a null control.
void find_panel::set_target(sheet* target) { model_.set_target(control_of(target)); }

size_constraints_answer find_panel::size_constraints(double available_width, double available_height) {
    return content_->size_constraints(available_width, available_height);
}

// The content fills the panel, which matches size_constraints() passing on the content's answer
// unchanged.
void find_panel::layout() { content_->set_frame(bounds()); }
