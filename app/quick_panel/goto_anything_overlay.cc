/*
 * Runs the goto panel: an input line over one list, which shows either matching files or the
 * places a location plugin offers inside the target sheet. Edits are gathered by on_input_edited
 * and handled in run_update, which splits the text, filters the files, settles the target sheet
 * and makes or feeds the plugin. Opening a file reports back through on_sheet_activated, which may
 * enter run_update again before the outer call is done. guard_ and self_activated_ tell such
 * activations from the user's own, which close the panel. show must come before input is used, and
 * hide undoes what show and the updates set up.
 */
#include "app/quick_panel/goto_anything_overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/quick_panel/goto_line_plugin.h"
#include "app/quick_panel/goto_symbol_plugin.h"
#include "app/quick_panel/goto_word_plugin.h"
#include "app/quick_panel/list_move_command.h"
#include "app/quick_panel/overlay_input.h"
#include "app/quick_panel/parallel_filter_entries.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/widget/text_line_control.h"
#include "ui/commands/command.h"
#include "ui/control/themed_container_control.h"
#include "ui/filter/filter_source.h"
#include "ui/filter/filter_state.h"
#include "ui/layout/linear_container_control.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

class goto_command : public command {
public:
    // The name is kept as a pointer, so it has to outlive the command; the names passed here are
    // string literals.
    goto_command(char const* name, std::function<void(value const&)> act) : name_(name), act(std::move(act)) {}
    char const* name() const override { return name_; }
    using command::run;
    void run(value const& args) override { act(args); }

private:
    char const* name_;
    std::function<void(value const&)> act;
};

// "move" by lines moves the list; by characters forward opens the row and
// stays.
class goto_move_command : public list_move_command {
public:
    goto_move_command(std::function<void(bool)> move, std::function<void()> complete)
        : list_move_command(std::move(move)), complete(std::move(complete)) {}
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override { return list_move_command::is_enabled(args) || completes(args); }
    void run(value const& args) override {
        if (completes(args)) {
            complete();
            return;
        }
        list_move_command::run(args);
    }

private:
    static bool completes(value const& args) {
        // Both arguments must be present. {by: characters, forward: true} completes, while
        // forward: false or a missing forward does not.
        substring by;
        bool forward = false;
        return args.get_member(substring("by"), &by) && args.get_member(substring("forward"), &forward) &&
               by == "characters" && forward;
    }
    std::function<void()> complete;
};

// A missing argument counts as false.
bool flag(value const& args, char const* key) {
    bool on = false;
    return args.get_member(substring(key), &on) && on;
}

// Null for no sheet and for a sheet that is not a text sheet, so callers must check.
TextBufferView* text_view(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view().get() : nullptr;
}

// The file part and the location part, which starts at the first trigger.
std::pair<std::string, std::string> split_at_trigger(std::string const& text) {
    // "main.cc:12" gives "main.cc" and ":12"; "@run" gives an empty file part and "@run"; "a:b@c"
    // gives "a" and ":b@c", as later triggers belong to the location.
    std::size_t const at = text.find_first_of(":@#");
    if (at == std::string::npos) return {text, std::string()};
    return {text.substr(0, at), text.substr(at)};
}

}  // namespace

goto_anything_overlay::goto_anything_overlay(TextServices* services, SP<settings> window_settings,
                                             filter_state* state)
    : services_(services),
      settings_(std::move(window_settings)),
      state_(state),
      frame_(new themed_container_control),
      content_(new linear_container_control(0)) {
    // The input is made through this function on the first show, not here, so it can be replaced
    // until then.
    make_input = [](TextServices* s) { return make_overlay_input(*s); };
    frame_->set_theme_class("overlay_control goto_file");
    frame_->add_child(content_.get());
    add_child(frame_.get());
}

goto_anything_overlay::~goto_anything_overlay() {
    // The buffers may outlive the overlay, and their listeners capture this, so each one has to be
    // taken off. The pending choice is registered under another key and needs its own call.
    if (input_line_) input_line_->widget()->current_view()->buffer->remove_listeners(this);
    if (waiting_on_ && waiting_on_->buffer()) waiting_on_->buffer()->remove_listeners(this);
    drop_pending_choice();
    if (file_table_) file_table_->set_handler(nullptr);
}

void goto_anything_overlay::make_input_line() {
    // The input is made once and reused by later shows. It sits at place 0 of the column, and
    // show_list relies on that when it puts the list at place 1.
    if (input_line_) return;
    input_line_ = create_text_line_control(make_input(services_));
    static_cast<linear_container_control*>(content_.get())->insert_child(input_line_.get(), 0);
    input_line_->widget()->current_view()->buffer->add_modified_listener(this, [this] { on_input_edited(); });
}

tandril_text_control* goto_anything_overlay::input() { return input_line_ ? input_line_->widget() : nullptr; }

void goto_anything_overlay::on_input_edited() {
    if (update_pending_) return;
    update_pending_ = true;
    set_needs_update();
    // Edits of one pass become one update, run before the next draw or
    // command, or from the main queue when nothing draws.
    SP<goto_anything_overlay> keep(this);
    // The queued call holds a reference, so the overlay lives until it runs. If a draw or a
    // command has flushed by then, the call finds nothing pending and does nothing.
    px_run_on_main_thread([keep] { keep->flush(); }, 0);
}

void goto_anything_overlay::flush() {
    if (!update_pending_) return;
    // Cleared before the update runs, so an edit made during it queues another one.
    update_pending_ = false;
    run_update(false);
}

void goto_anything_overlay::update() { flush(); }

void goto_anything_overlay::show(sheet* active, value const& args) {
    make_input_line();
    drop_pending_choice();
    starting_sheet_ = active;
    TextBufferView* view = text_view(active);
    // Kept so that cancel can put the selection back after a location has moved it.
    starting_selection_ = view ? view->selection() : SelectionSet();
    if (file_handler) file_handler->on_show();
    preview_ = bool_setting(*settings_, "goto_anything_file_preview", true);
    TextBuffer* buffer = input()->current_view()->buffer.get();
    // The listener is off while the old text is erased, so clearing it does not count as typing.
    // It is back on before the starting text goes in, which does.
    buffer->remove_listeners(this);
    SelectionRegion all(0, buffer->size());
    if (!all.empty()) buffer->erase(all);
    drop_location();
    previous_location_.clear();
    previous_file_.clear();
    update_pending_ = false;
    buffer->add_modified_listener(this, [this] { on_input_edited(); });
    if (flag(args, "show_files")) build_file_list();
    std::string text;
    if (args.get_member(substring("text"), &text) && !text.empty())
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, true);
    input()->focus(nullptr);
    // With the guard up, the starting sheet is accepted as the target and run_update works on it
    // at once, instead of the activation being taken for the user leaving.
    guard_ = true;
    on_sheet_activated(active);
    guard_ = false;
    if (file_source_) on_selection_changed(file_source_->selected_row());
    set_needs_layout();
}

bool goto_anything_overlay::build_file_list() {
    // True is returned only when this call made the list; run_update uses that to put the target
    // back to the starting sheet.
    if (file_table_ || !file_handler) return false;
    entries_ = goto_file_entries();
    file_handler->add_file_entries(&entries_);
    std::vector<substring> texts;
    texts.reserve(entries_.entries.size());
    // Filter entries are made in the order of entries_, since entry numbers from the source are
    // used as indexes into it. The two must be replaced together.
    for (goto_file_entry const& e : entries_.entries) texts.push_back(e.display);
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> made = make_filter_entries(texts, arena.get(), global_task_pool());
    file_source_ = SP<filter_source>(
        new filter_source(std::move(made), std::move(arena), "quick_panel", 0, global_task_pool()));
    file_table_ = SP<table_control>(new table_control(file_source_, "quick_panel", "quick_panel_row", false));
    file_table_->set_handler(this);
    file_view_ = SP<scroll_area_control>(new scroll_area_control(file_table_.get(), file_table_.get()));
    ++builds_;
    return true;
}

void goto_anything_overlay::drop_file_list() {
    if (!file_table_) return;
    // The view leaves the column before it is let go, and the entries go last because rows of the
    // source refer to them by number.
    if (shown_list_ == file_view_.get()) show_list(nullptr);
    file_table_->set_handler(nullptr);
    file_view_ = nullptr;
    file_table_ = nullptr;
    file_source_ = nullptr;
    entries_ = goto_file_entries();
    user_moved_ = false;
}

void goto_anything_overlay::show_list(::control* list) {
    if (list == shown_list_) return;
    auto* cells = static_cast<linear_container_control*>(content_.get());
    // The old list may have left the column by other means, so its parent is checked first. A null
    // list leaves just the input.
    if (shown_list_ && shown_list_->parent()) cells->remove_child(shown_list_);
    shown_list_ = list;
    if (list) cells->insert_child(list, 1);
}

void goto_anything_overlay::drop_location() {
    // The plugin's list must be out of the column before the plugin that provides it is destroyed.
    if (location_ && location_->control() == shown_list_) show_list(nullptr);
    location_ = nullptr;
    trigger_ = 0;
    frame_->set_theme_class("overlay_control goto_file");
}

void goto_anything_overlay::select_file_row(int row) {
    file_table_->scroll_to_row(0, 0, false);
    file_source_->select_row_internal(row, 1);
    // Called directly, so that the new row is previewed; row -1 clears the selection and previews
    // nothing.
    on_selection_changed(row);
}

int goto_anything_overlay::row_for_file_text(int remembered_entry, bool file_part_empty) {
    // A row the user moved to is followed by its entry number, as filtering renumbers rows: entry
    // 7 may be row 3 before a keystroke and row 0 after it. If the entry no longer matches, the
    // row comes from the history, or is -1 when there is no file text.
    if (remembered_entry >= 0) {
        int const row = file_source_->row_of_entry(remembered_entry);
        if (row >= 0) return row;
    }
    if (file_part_empty) return -1;
    user_moved_ = false;
    return row_from_history(file_source_->current_ranking(), state_->selected_items);
}

void goto_anything_overlay::back_to_start(bool remove_preview) {
    target_ = starting_sheet_;
    if (!remove_preview || !file_handler) return;
    // Showing no sheet can activate another one; both flags keep that from closing the panel.
    guard_ = true;
    self_activated_ = true;
    file_handler->show_sheet(nullptr, true, false);
    self_activated_ = false;
    guard_ = false;
}

void goto_anything_overlay::reset_to_start() {
    target_ = starting_sheet_;
    if (!file_source_) return;
    file_source_->select_row_internal(-1, 1);
    file_table_->scroll_to_row(0, 0, false);
}

void goto_anything_overlay::end_preview() {
    back_to_start(true);
    if (input()) input()->focus(nullptr);
}

void goto_anything_overlay::run_update(bool sheet_change) {
    // An update may arrive after the panel has left its parent, for instance from the main queue;
    // it is then dropped.
    if (!parent() || !input()) return;
    // Read before set_filter, which changes which entry a row stands for.
    int remembered = -1;
    if (user_moved_ && file_source_ && file_source_->selected_row() >= 0)
        remembered = file_source_->entry_of_row(file_source_->selected_row());

    std::string const text = input()->current_view()->buffer->text_utf8();
    auto const [file, location] = split_at_trigger(text);
    char const trigger = location.empty() ? 0 : location[0];
    // F: the file part changed. L: the location part changed. R: the location has to be applied
    // again, also when only the file did: "a.cc:5" to "b.cc:5" sets F and R but not L.
    bool const F = file != previous_file_;
    bool const L = location != previous_location_;
    bool const R = L || (F && !location.empty());

    bool built = false;
    // A location alone, such as ":12", works on the current target and needs no files, so the list
    // is not built for it. A list that exists is still filtered.
    if (!(trigger && file.empty() && !file_source_)) {
        built = build_file_list();
        if (file_source_) file_source_->set_filter(substring(file));
    }

    // K: the file for the location must be settled anew. E: without previews, the location was
    // just removed, so the panel goes back to the starting sheet.
    bool K = false;
    bool E = false;
    if (preview_) {
        K = F;
        if (!trigger && file.empty() && target_) target_ = starting_sheet_;
    } else if (!location.empty()) {
        // Without previews no file is shown while its name is typed, so going from "main" to
        // "main:" must open it even though the file part is the same.
        K = F || previous_location_.empty();
    } else {
        E = target_ && !sheet_change && (location_ || waiting_on_);
        K = E && F;
    }

    // Passes caused by a sheet change or run under the guard leave the row alone; selecting here
    // would preview again from inside a preview.
    if (!sheet_change && !guard_ && file_source_) {
        // The file text was just cleared: no row stays selected and the starting sheet comes back.
        if (preview_ && file_view_ && K && file.empty() && file_source_->row_count() > 0) {
            reset_to_start();
            end_preview();
        } else if (!preview_ && E) {
            end_preview();
        } else if (!preview_ && text.empty()) {
            reset_to_start();
        } else if (file_view_->parent() || (location_ && !file.empty() && K)) {
            select_file_row(row_for_file_text(remembered, file.empty()));
        }
    }

    // The target changed because of new file text, so the plugin made for the old sheet cannot be
    // kept.
    if (location_ && K && sheet_change) drop_location();
    if (location.empty() || !target_) {
        drop_location();
    } else {
        // P: the file text was cleared while a location remains, as from "a.cc:5" to ":5". The
        // location then applies to the starting sheet, and the block that opens a file is skipped.
        bool const P = K && file.empty() && preview_;
        if (built || P) back_to_start(guard_ || P);
        if (!P && R && K && !guard_ && file_source_) {
            int row = file_source_->selected_row();
            if (row < 0 && !file.empty()) row = row_from_history(file_source_->current_ranking(), state_->selected_items);
            // This opens the file and normally enters run_update again through on_sheet_activated.
            // The inner pass records both texts, which is how the check below knows the work is
            // done.
            if (row >= 0 && row < file_source_->row_count())
                preview_and_open(file_source_->entry_of_row(row), true, false, false, false);
            // The update the new target ran did the rest.
            if (previous_file_ == file && previous_location_ == location) return;
        }
        // Lists wait for the text; a line is moved to once it is loaded, so
        // choosing the file before then still lands there.
        auto* loading = dynamic_cast<text_sheet*>(target_.get());
        if (loading && loading->is_loading() && loading->buffer() && trigger != ':') {
            // The same sheet gets one load listener however many keys are typed while it loads.
            if (waiting_on_.get() != loading) {
                bool const again_as_sheet_change = sheet_change && !guard_;
                loading->buffer()->add_load_listener(this, [this, again_as_sheet_change] {
                    // Must be cleared first, or the update would see a wait still going on and
                    // stop before showing the list.
                    waiting_on_ = nullptr;
                    run_update(again_as_sheet_change);
                });
                waiting_on_ = SP<text_sheet>(loading);
            }
        } else {
            // A new trigger, or new file text, makes a new handler; new
            // location text alone goes to the one there is.
            if (trigger != trigger_ || (K && (file.empty() || R))) {
                drop_location();
                location_target_ = target_;
                location_ = make_location(trigger, target_.get(), [this] { location_done(); });
                if (location_) trigger_ = trigger;
            }
            if (location_ && location_->control())
                location_->set_text(substring(location.data() + 1, location.data() + location.size()));
        }
    }

    if (waiting_on_) {
        // The shown list stays during the wait. A pass from a sheet change does not record the
        // texts, so the pass that caused it does not take the work for done and records them
        // itself.
        if (!sheet_change) {
            previous_file_ = file;
            previous_location_ = location;
        }
        return;
    }
    show_list(location_ ? location_->control() : file_view_.get());
    frame_->set_theme_class(location_ ? location_->theme_class() : std::string("overlay_control goto_file"));
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
    previous_file_ = file;
    previous_location_ = location;
    // A plugin without a list gets its text last, once the texts are recorded and the panel has
    // been updated.
    if (location_ && !location_->control())
        location_->set_text(substring(location.data() + 1, location.data() + location.size()));
}

void goto_anything_overlay::preview_and_open(int entry, bool transient, bool extend, bool replace,
                                             bool clear_to_right) {
    if (!file_handler || entry < 0 || entry >= int(entries_.entries.size())) return;
    goto_file_entry const& e = entries_.entries[size_t(entry)];
    // Saved and restored because this can run inside a call that already holds the guard.
    bool const was_guarded = guard_;
    guard_ = true;
    SP<sheet> s;
    // An open sheet is shown directly just for a plain choice; extending, replacing and clearing
    // to the right go through open_file. A replace is also passed as an extend.
    if (extend || replace || !e.sheet || clear_to_right) {
        self_activated_ = true;
        s = file_handler->open_file(e.path, transient, extend || replace, replace, clear_to_right);
    } else {
        s = e.sheet;
        file_handler->show_sheet(s.get(), transient, false);
    }
    // Told directly in case opening did not; if it did, the sheet is already the target and the
    // call returns early.
    if (s) on_sheet_activated(s.get());
    guard_ = was_guarded;
    // Opening may have moved the keyboard; the input keeps it.
    if (transient && input()) input()->focus(nullptr);
}

void goto_anything_overlay::open_and_remember(int row, bool extend, bool replace, bool clear_to_right) {
    // The row must be valid, as the entry number is used below as an index without a check. The
    // history pairs the filter text with the entry's display text, and row_from_history reads it
    // later.
    int const entry = file_source_->entry_of_row(row);
    preview_and_open(entry, false, extend, replace, clear_to_right);
    if (state_)
        state_->selected_items.add(file_source_->filter_text(), entries_.entries[size_t(entry)].display.str());
}

void goto_anything_overlay::hide_later() {
    // Hiding drops the table and the plugin, and one of them may be calling right now, so it waits
    // until that call has returned.
    SP<goto_anything_overlay> keep(this);
    px_run_on_main_thread(
        [keep] {
            if (keep->host) keep->host->hide_overlay();
        },
        0);
}

void goto_anything_overlay::location_done() {
    // A plugin made its choice. The previewed file, if a row is selected, is opened for good
    // before the panel goes.
    if (file_source_) {
        int const row = file_source_->selected_row();
        if (row >= 0 && row < file_source_->row_count())
            preview_and_open(file_source_->entry_of_row(row), false, false, false, false);
    }
    hide_later();
}

std::unique_ptr<location_plugin> goto_anything_overlay::make_location(char trigger, sheet* s,
                                                                     std::function<void()> done) {
    // The line plugin has no done callback, so a line is chosen with Return. Any other character,
    // 0 included, gives no plugin.
    if (trigger == ':') return std::make_unique<goto_line_plugin>(s);
    if (trigger == '#') return std::make_unique<goto_word_plugin>(s, std::move(done), file_handler);
    if (trigger == '@') return std::make_unique<goto_symbol_plugin>(s, std::move(done));
    return nullptr;
}

void goto_anything_overlay::choose_once_loaded(text_sheet* s, std::string const& location) {
    drop_pending_choice();
    if (location.empty() || !s->is_loading() || !s->buffer()) return;
    choosing_in_ = weak_ref<text_sheet>(s);
    // Registered under the address of choosing_in_, not this, so that removing the overlay's own
    // listeners does not cancel the choice. It has to survive the panel being hidden.
    s->buffer()->add_load_listener(&choosing_in_, [this, location] {
        // The reference is emptied as it is read, so a later drop finds nothing to remove.
        SP<text_sheet> const loaded = std::exchange(choosing_in_, weak_ref<text_sheet>()).resolve();
        if (!loaded) return;
        // Its own list, unseen: setting the text makes the choice.
        if (std::unique_ptr<location_plugin> chosen = make_location(location[0], loaded.get(), [] {}))
            chosen->set_text(substring(location.data() + 1, location.data() + location.size()));
    });
}

void goto_anything_overlay::drop_pending_choice() {
    SP<text_sheet> const s = std::exchange(choosing_in_, weak_ref<text_sheet>()).resolve();
    if (s && s->buffer()) s->buffer()->remove_listeners(&choosing_in_);
}

// Under the guard a sheet is simply accepted. Without it, self_activated_ lets one activation
// pass, and any further one closes the panel once there is a target.
void goto_anything_overlay::on_sheet_activated(sheet* s) {
    if (!guard_) {
        if (self_activated_) {
            self_activated_ = false;
        } else if (target_) {
            // The user went to another sheet by other means.
            if (host) host->hide_overlay();
            return;
        }
    } else {
        self_activated_ = false;
    }
    if (s == target_.get()) return;
    // The listener on the old sheet goes, or its loading would run an update for a sheet that is
    // no longer the target.
    if (waiting_on_) {
        if (waiting_on_->buffer()) waiting_on_->buffer()->remove_listeners(this);
        waiting_on_ = nullptr;
    }
    target_ = s;
    run_update(true);
}

void goto_anything_overlay::on_selection_changed(int row) {
    // With previews off, moving through the list opens nothing; files open on a choice or when a
    // location needs one.
    if (!file_source_ || !preview_) return;
    if (row >= 0 && row < file_source_->row_count())
        preview_and_open(file_source_->entry_of_row(row), true, false, false, false);
}

bool goto_anything_overlay::on_row_event(int row, input_event const& event) {
    if (!file_source_ || event.kind != input_event_kind::mouse_button || event.data.mouse_button.button != 1 ||
        event.data.mouse_button.clicks != 0 || row < 0 || row >= file_source_->row_count()) {
        return false;
    }
    uint32_t const modifiers = event.data.mouse_button.modifiers & key_modifier::keys;
    // The modifiers must match exactly: ctrl extends and clears to the right, shift just extends,
    // alt replaces, and ctrl with shift counts as a plain click.
    bool const extend = modifiers == key_modifier::ctrl || modifiers == key_modifier::shift;
    bool const clear_to_right = modifiers == key_modifier::ctrl;
    bool const replace = modifiers == key_modifier::alt;
    open_and_remember(row, extend, replace, clear_to_right);
    hide_later();
    return true;
}

void goto_anything_overlay::move(bool forward) {
    // Pending text is applied first, so the move starts from the list that belongs to what was
    // typed.
    flush();
    if (location_) {
        location_->move(forward);
        return;
    }
    if (!file_table_) return;
    // From here the next filtering keeps this entry selected as long as it matches, instead of
    // taking a row from the history.
    user_moved_ = true;
    file_source_->move_selection(forward ? 1 : -1, false, true);
    select_file_row(file_source_->selected_row());
}

void goto_anything_overlay::complete() {
    flush();
    if (location_ || !file_source_ || file_source_->row_count() == 0) return;
    int const row = file_source_->selected_row();
    // Opens the file as a lasting tab but does not hide the panel, unlike select.
    if (row >= 0) open_and_remember(row, false, false, false);
}

void goto_anything_overlay::select(bool extend, bool replace, bool clear_to_right) {
    flush();
    SP<goto_anything_overlay> keep(this);
    // Return came before the file the location works on has loaded.
    SP<text_sheet> const loading = waiting_on_;
    std::string const location = split_at_trigger(input()->current_view()->buffer->text_utf8()).second;
    if (file_source_) {
        int row = file_source_->selected_row();
        if (!location_) {
            // Return on an empty input takes the first row. With text but no selected row, nothing
            // is opened.
            if (row < 0 && input()->current_view()->buffer->size() == 0) row = 0;
            if (row >= 0 && row < file_source_->row_count()) open_and_remember(row, extend, replace, clear_to_right);
        } else {
            // The file the location works on is the one previewed, also
            // when the row's selection went meanwhile.
            if (row < 0 && !previous_file_.empty())
                row = row_from_history(file_source_->current_ranking(), state_->selected_items);
            if (row >= 0 && row < file_source_->row_count())
                preview_and_open(file_source_->entry_of_row(row), false, extend, replace, clear_to_right);
        }
    }
    if (host) host->hide_overlay();
    // Done after hiding, since the choice is meant to outlast the panel; the next show drops it if
    // the file has still not loaded.
    if (loading) choose_once_loaded(loading.get(), location);
}

void goto_anything_overlay::cancel() {
    flush();
    SP<goto_anything_overlay> keep(this);
    // A line typed while its file loads is moved to once it has: Escape
    // takes that move back too.
    for (sheet* s : {starting_sheet_.get(), location_target_.get()})
        if (auto* text = dynamic_cast<text_sheet*>(s)) text->drop_pending_go_to();
    TextBufferView* view = text_view(starting_sheet_.get());
    // An unchanged selection is left alone, so cancelling then makes no edit and does not scroll.
    if (view && !(view->selection() == starting_selection_)) {
        edit_scope edit(*view, substring(""));
        view->edit_selection() = starting_selection_;
        if (!starting_selection_.empty()) show_region(*view, *(starting_selection_.end() - 1), 7);
    }
    if (host) host->hide_overlay();
}

void goto_anything_overlay::hide() {
    // Decides which sheet stays as a tab: the selected row's open sheet if it has the focus,
    // otherwise the focused preview. This is read first because the entries are dropped below; the
    // counted reference keeps the sheet.
    SP<sheet> keep;
    if (file_source_ && file_handler) {
        int const row = file_source_->selected_row();
        if (row >= 0 && row < file_source_->row_count()) {
            goto_file_entry const& e = entries_.entries[size_t(file_source_->entry_of_row(row))];
            SP<sheet> transient = file_handler->transient_sheet();
            if (e.sheet && e.sheet->container_control() && e.sheet->container_control()->is_in_focus_chain()) {
                keep = e.sheet;
            } else if (transient && transient->container_control() &&
                       transient->container_control()->is_in_focus_chain()) {
                keep = transient;
            }
        }
    }
    guard_ = true;
    // Clears the target and any load listener. The update this runs can still build or filter a
    // list, so both lists are dropped after it.
    on_sheet_activated(nullptr);
    guard_ = false;
    drop_file_list();
    drop_location();
    location_target_ = nullptr;
    previous_location_.clear();
    previous_file_.clear();
    update_pending_ = false;
    if (file_handler) file_handler->end_preview(keep.get());
    starting_sheet_ = nullptr;
}

bool goto_anything_overlay::pre_handle_input(input_event const& event) {
    if (event.kind != input_event_kind::key) return false;
    // The host sees the key first and may handle it, so plain Return handling applies to what it
    // leaves.
    if (host && host->on_key(event)) return true;
    int32_t const key = event.data.key.key;
    if (key != key_codes::enter && key != key_codes::keypad_enter) return false;
    // Pressing chooses and releasing does nothing, yet both count as handled, so the release does
    // not reach the input.
    if (event.data.key.pressed) select(false, false, false);
    return true;
}

void goto_anything_overlay::on_focus_lost() {
    // Previews move the keyboard while the overlay works; it takes it back.
    if (guard_) return;
    if (host && window()) host->hide_overlay();
}

void goto_anything_overlay::create_commands(std::vector<command*>* out) {
    // The commands capture this and must not run after the overlay is gone.
    out->push_back(new goto_move_command([this](bool forward) { move(forward); }, [this] { complete(); }));
    out->push_back(new goto_command("cancel", [this](value const&) { cancel(); }));
    out->push_back(new goto_command("select", [this](value const& args) {
        select(flag(args, "extend"), flag(args, "replace"), flag(args, "clear_to_right"));
    }));
}

size_constraints_answer goto_anything_overlay::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer = frame_->size_constraints(available_width, available_height);
    // Four fifths of the available width with a cap: at a scale of 1, 700 gives 560, while 1000
    // would give 800 and is held to 600.
    answer.preferred.x = std::min(std::floor(available_width * 4 / 5), to_device_pixels(600));
    double rows = 0;
    if (file_table_ && !location_) rows = file_table_->row_height();
    // A location's row height replaces that of the files, as its list is the one shown.
    if (location_) rows = location_->row_height(available_width, available_height);
    // The list gets a bounded height, never its whole length, measured or
    // not. The column's minimum is its children's preferred length, the
    // list's whole length among them, so only the input is a floor.
    if (shown_list_) {
        rect const insets = frame_->content_margin();
        // The height needed without any row: the frame's top and bottom margins plus the input's
        // minimum.
        double const header = insets.y0 + insets.y1 + (input_line_ ? input_line_->size_constraints(0, 0).minimum.y : 0);
        bool const tall = !file_source_ || location_ || file_source_->single_label_rows();
        answer.minimum.y = std::min(answer.minimum.y, header);
        answer.preferred.y = panel_height(tall, available_height, answer.minimum.y, answer.preferred.y, header, rows);
    }
    return answer;
}

void goto_anything_overlay::layout() { frame_->set_frame(bounds()); }

void goto_anything_overlay::child_size_changed(control*) {
    // Passed on to the parent, because the panel's own preferred height depends on its children.
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}
