/*
 * Ties a text buffer to a view, an editing control and a container with a minimap, and reports its
 * name and state to the sheet's holder. Loading, starting a new file, cloning and restoring a
 * session each end up in set_buffer, which lets go of the previous buffer before it builds new
 * controls. Buffer listeners then drive refresh_status, which calls the holder when something
 * visible changed. Closing and session writing both rest on modified_state: it decides whether to
 * ask the user and whether the text has to be stored. Sheets written into one session share its
 * buffer indices and its budget through the writer.
 */
#include "app/window/sheet_kinds/text_sheet.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/sheet_callbacks.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet_container_control.h"
#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "app/window/sheet_kinds/text_sheet_file_change_listener.h"
#include "core/file_info.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/interfaces/window.h"
#include "ui/commands/command.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/plain_text_syntax.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/buffer/undo_history_value.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/syntax_chooser.h"
#include "tandril/text/token/storage/text_snapshot.h"
#include "tandril/text/view/buffer_settings_layers.h"
#include "tandril/text/view/mark_jump_region.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/view_state.h"

namespace {

// The bytes the text takes as a JSON string: the quotes, a two-byte escape
// for the quote, the backslash and the short control escapes, six for the
// other control bytes.
int64_t json_text_size(std::string const& text) {
    int64_t size = 2;
    // Read as unsigned so that UTF-8 bytes from 0x80 up count as one each; as negative chars they
    // would pass the test below 0x20 and count six. The letter a, a newline and the byte 0x01
    // together come to 2 + 1 + 2 + 6 = 11.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
            size += 2;
        } else {
            size += c < 0x20 ? 6 : 1;
        }
    }
    return size;
}

constexpr char binary_syntax_path[] = "Packages/Binary/Binary.corvane-syntax";



// Asks the sheet while both it and the view the load was started for live,
// and only while that view is still the sheet's: a sheet closed or loading
// anew gets no syntax, and the reader goes on at once.
struct syntax_decision {
    // Weak, so a load still running does not keep a closed sheet alive.
    weak_ref<text_sheet> sheet;
    SP<SyntaxHandle> operator()(TextBufferView& view, int mode, std::u32string const& first_line) const {
        SP<text_sheet> alive = sheet.resolve();
        if (!alive || alive->view().get() != &view) return nullptr;
        return alive->decide_syntax(mode, first_line);
    }
};

}  // namespace

text_sheet::text_sheet(TextServices* services, file_watcher* watcher) : services(services), watcher(watcher) {}

// The listeners hold a bare pointer to the sheet, so they are removed before anything else. The
// close callables run after that, when buffer() already gives null.
text_sheet::~text_sheet() {
    forget_buffer();
    run_on_close();
}

void text_sheet::attach_to_window(selection_history_store* history, SP<settings> project, SP<settings> mode) {
    if (history == completion_history && project == project_settings && mode == mode_settings) return;
    completion_history = history;
    project_settings = std::move(project);
    mode_settings = std::move(mode);
    // Before the first buffer the values are just kept; set_buffer hands them to the control it
    // builds.
    if (!control_) return;
    control_->set_completion_history(completion_history);
    control_->set_window_layers(project_settings, mode_settings);
    // The syntax is read back from the buffer's settings, so linking the new layers keeps the one
    // in use.
    control_->apply_syntax_settings(string_setting(*buffer()->get_settings(), "syntax", plain_text_syntax_path), true);
}

void text_sheet::set_window_control(control* window) {
    if (window == window_control) return;
    window_control = window;
    if (!change_listener_) return;
    change_listener_->set_window(window);
    // A change held back under the former window gets another chance under the new one.
    change_listener_->process_pending();
}

void text_sheet::window_focused() {
    if (change_listener_) change_listener_->process_pending();
}

// Null until set_buffer has run and again after forget_buffer. The buffer is reached through the
// control, so there is no second pointer to keep in step with it.
TextBuffer* text_sheet::buffer() const { return control_ ? control_->current_view()->buffer.get() : nullptr; }

// Returns a reference, so the case without a control needs a null pointer that outlives the call.
SP<TextBufferView> const& text_sheet::view() const {
    static SP<TextBufferView> const none;
    return control_ ? control_->current_view() : none;
}

// The settings are linked before the buffer is made from them, and the diff base, load listener
// and syntax chooser are in place before the load starts, so that none of them misses its outcome.
void text_sheet::load_file(std::string const& path, text_encoding encoding) {
    SP<settings> layer(new settings);
    substring syntax = services->catalogue->syntax_for_file(path);
    link_buffer_settings(*layer, *services->settings_loader, syntax.empty() ? substring(plain_text_syntax_path) : syntax,
                         project_settings, mode_settings);
    // The load gives a file too large for detection plain text: its own
    // syntax would be loaded on the main thread only to be replaced.
    int64_t const limit = int_setting(*layer, "syntax_detection_size_limit",
                                      static_cast<int64_t>(default_detection_limit));
    // A limit of zero or less skips this check. With the default of 16777216, a file of exactly
    // that many bytes keeps its syntax and one a byte longer gets plain text.
    if (limit > 0 && file_size(path.c_str()) > limit)
        link_buffer_settings(*layer, *services->settings_loader, plain_text_syntax_path, project_settings,
                             mode_settings);
    layer->notify_changed();
    set_buffer(services->create_buffer(std::move(layer)));
    // Needs the new buffer and view, and would be dropped again by set_buffer, so it comes after
    // that call.
    make_diff_base(path);

    // Listener and chooser below each take a weak reference to this view, so neither keeps it
    // alive once the sheet has moved on.
    SP<TextBufferView> const shown = view();
    // Removed with the buffer's other listeners before the sheet goes.
    buffer()->add_load_listener(this, [this, shown = weak_ref<TextBufferView>(shown)] {
        if (diff_base_) diff_base_->reload();
        SP<TextBufferView> v = shown.resolve();
        if (!v) return;
        TextBuffer const& b = *v->buffer;
        // A text without a line break is still one line, which also keeps the divisor below from
        // being zero.
        int64_t const lines = std::max<int64_t>(b.line_break_count() + 1, 1);
        // The division drops the remainder: 262146 characters on 2 lines average 131073 and lose
        // word wrap, while 262145 give 131072 and keep it.
        if (b.size() / lines < long_line_average) return;
        v->get_settings()->set("word_wrap", value::make_bool(false));
        v->get_settings()->notify_changed();
    });

    auto source = std::make_unique<FileBufferSource>(path, encoding, detection_limit());
    source->set_syntax_chooser(
        main_thread_syntax_chooser(weak_ref<TextBufferView>(shown), syntax_decision{weak_ref<text_sheet>(this)}));
    // The buffer takes over the source here, so the chooser has to be set before this call.
    buffer()->load(std::move(source));
    refresh_status();
}

void text_sheet::make_diff_base(std::string const& path) {
    diff_base_ = SP<text_sheet_diff_base>(new text_sheet_diff_base(path, SP<TextBuffer>(buffer())));
    settings& view_settings = *view()->get_settings();
    diff_base_->set_target(string_setting(view_settings, "git_diff_target", ""));
    diff_base_->set_status_listener([this] {
        if (sheet::handler* h = holder()) h->on_sheet_status_changed(this);
    });
    // Cleared first, so the sheet has one listener on these settings however often a diff base is
    // made.
    view_settings.clear_on_change(this);
    view_settings.add_on_change(this, [this] {
        if (diff_base_) diff_base_->set_target(string_setting(*view()->get_settings(), "git_diff_target", ""));
    });
}

uint64_t text_sheet::detection_limit() const {
    int64_t const limit = int_setting(*view()->get_settings(), "syntax_detection_size_limit",
                                      static_cast<int64_t>(default_detection_limit));
    // A negative limit cast straight to unsigned would become enormous; -1 gives 0 instead.
    return static_cast<uint64_t>(std::max<int64_t>(limit, 0));
}

void text_sheet::new_file(substring syntax_path) {
    SP<settings> layer(new settings);
    link_buffer_settings(*layer, *services->settings_loader, syntax_path, project_settings, mode_settings);
    layer->notify_changed();
    SP<TextBuffer> fresh = services->create_buffer(std::move(layer));
    set_buffer(fresh);
    // Nothing is read for an empty buffer, so its load listeners are fired by hand, once
    // set_buffer has put the controls in place.
    fresh->fire_load_listeners();
    refresh_status();
}

SP<SyntaxHandle> text_sheet::decide_syntax(int mode, std::u32string const& first_line) {
    if (!control_) return nullptr;
    std::string const current = string_setting(*view()->get_settings(), "syntax", plain_text_syntax_path);
    std::string candidate;
    // The size and hexadecimal modes override whatever syntax is set. The first line is tried just
    // while the syntax is still plain text, so one found from the file's name is not replaced by
    // it.
    if (mode == syntax_mode_over_size_limit) {
        candidate = plain_text_syntax_path;
    } else if (mode == syntax_mode_hexadecimal) {
        candidate = binary_syntax_path;
    } else if (mode == syntax_mode_first_line && current == plain_text_syntax_path) {
        candidate = services->catalogue->find_by_first_line(first_line);
    }
    // Null tells the reader to keep its syntax, and spares relinking the settings for one already
    // in use.
    if (candidate.empty() || candidate == current) return nullptr;
    // Applied before the handle is fetched, so the buffer's settings already name the syntax the
    // reader goes on with.
    control_->apply_syntax_settings(candidate, true);
    return services->syntax_loader->get_syntax(candidate);
}

void text_sheet::set_buffer(SP<TextBuffer> b) {
    // The parameter holds its own reference, so a buffer this sheet already shows survives being
    // let go here.
    forget_buffer();
    if (!change_listener_ && watcher) {
        change_listener_ = SP<text_sheet_file_change_listener>(new text_sheet_file_change_listener(b, watcher));
        // The sheet may have been given its window before it had a listener to pass it to.
        change_listener_->set_window(window_control);
    }
    TextServicesContext context = services->context();
    context.owner = this;
    context.completion_history = completion_history;
    SP<TextBufferView> v = b->create_view(services->font_factory.get(), true);
    control_ = SP<sheet_text_control>(new sheet_text_control(std::move(v), context));
    control_->sheet = this;
    if (plugin_loader* plugins = current_plugin_loader()) {
        control_->set_plugin_loader(plugins);
        control_->set_handler(plugins->make_view_handler(*control_));
    }
    // Stored for later calls of apply_syntax_settings; nothing is linked here. load_file and
    // new_file have linked the buffer's settings already, and from_session applies the syntax
    // afterwards.
    control_->set_window_layers(project_settings, mode_settings);
    SP<settings> minimap_settings =
        services->settings_loader ? services->settings_loader->load("Minimap.corvane-settings") : nullptr;
    SP<tandril_minimap_control> minimap(new tandril_minimap_control(control_->current_view(), minimap_settings));
    minimap->minimap_view().get_settings()->notify_changed();
    container_ = SP<text_sheet_container_control>(new text_sheet_container_control(this, control_, std::move(minimap)));
    container_->show_minimap(show_minimap_);
    control_->focus(container_.get());
    // Finds the buffer through control_, so the control has to be set by now.
    listen_to_buffer();
    name_ = b->display_name(0x04);
}

void text_sheet::show_minimap(bool shown) {
    show_minimap_ = shown;
    if (container_) container_->show_minimap(shown);
}

// Each listener is registered under the sheet itself, which lets forget_buffer remove them in one
// call. They capture a bare pointer and depend on that removal.
void text_sheet::listen_to_buffer() {
    TextBuffer& b = *buffer();
    b.add_modified_view_listener(this, [this](TextBufferView* editing) { on_modified(editing); });
    b.add_post_save_listener(this, [this] {
        // Comes first so that the holder, told of the save below, finds the name and state as they
        // are after it.
        refresh_status();
        if (sheet::handler* h = holder()) {
            h->schedule_session_save(this);
            h->on_sheet_saved(this);
        }
    });
    b.add_info_listener(this, [this] { refresh_status(); });
}

// Undoes set_buffer. Listeners go while the control still leads to the buffer and the view;
// releasing control_ first would leave both out of reach. Does nothing when there is no control,
// so it can be called twice.
void text_sheet::forget_buffer() {
    if (!control_) return;
    buffer()->remove_listeners(this);
    view()->get_settings()->clear_on_change(this);
    // Others may still hold the control or the container, so their pointers back to the sheet are
    // cleared before the references are dropped.
    control_->sheet = nullptr;
    control_->clear_commands();
    container_->sheet = nullptr;
    container_ = nullptr;
    control_ = nullptr;
    diff_base_ = nullptr;
}

void text_sheet::on_modified(TextBufferView* editing_view) {
    refresh_status();
    sheet::handler* h = holder();
    if (!h) return;
    // An edit through a clone's view names that view and does not promote this sheet, whereas one
    // without a view does. With no holder the flag stays set, so a first edit made under a later
    // holder still counts.
    if (promote_on_modify && (!editing_view || editing_view == view().get())) {
        h->on_sheet_modified(this);
        promote_on_modify = false;
    }
    h->schedule_session_save(this);
}

bool text_sheet::has_file_on_disk() const {
    TextBuffer* b = buffer();
    if (!b || b->is_scratch()) return false;
    // The cast gives null for a missing source as well as for one of another kind, so a buffer
    // without a source needs no test of its own.
    auto* file = dynamic_cast<FileBufferSource*>(b->source());
    return file && file->file_state() == FileBufferSource::file_state_valid;
}

bool text_sheet::has_live_file() const {
    TextBuffer* b = buffer();
    if (!b || !b->source()) return false;
    auto* file = dynamic_cast<FileBufferSource*>(b->source());
    // Wider than has_file_on_disk: a source that is no file passes, and so does a file in whatever
    // state but failed.
    return !file || file->file_state() != FileBufferSource::file_state_failed;
}

void text_sheet::set_name(substring n) {
    name_ = n.str();
    if (TextBuffer* b = buffer()) b->set_name(name_);
    // Told directly, even if the name is the same as before, since refresh_status speaks up just
    // for a difference.
    if (sheet::handler* h = holder()) {
        h->on_sheet_renamed(this);
        h->on_sheet_status_changed(this);
    }
}

std::string text_sheet::display_path() {
    TextBuffer* b = buffer();
    return b ? b->display_name(0x04 | 0x10) : "untitled";
}

std::string text_sheet::file_name() {
    TextBuffer* b = buffer();
    return b && b->source() ? b->source()->path() : std::string();
}

std::string text_sheet::file_name_or_untitled() {
    TextBuffer* b = buffer();
    if (!b) return "<untitled>";
    if (b->source()) return b->source()->path();
    return "<untitled " + std::to_string(b->id()) + ">";
}

// 0 is a scratch buffer or a source without changes, 1 no buffer or an unchanged one without a
// source, 2 a changed one without a source, 3 changes against a source, and 4 a failed file whose
// buffer is not unsaved. can_close_without_prompt and close depend on these numbers.
unsigned text_sheet::modified_state() {
    TextBuffer* b = buffer();
    if (!b) return 1;
    if (b->is_scratch()) return 0;
    if (BufferSource* source = b->source()) {
        auto* file = dynamic_cast<FileBufferSource*>(source);
        // A failed file gives 3 or 4 and not 0, so closing asks even when the text was left
        // untouched.
        if (file && file->file_state() == FileBufferSource::file_state_failed) return b->is_unsaved() ? 3 : 4;
        return b->is_dirty() ? 3 : 0;
    }
    return b->is_dirty() ? 2 : 1;
}

void text_sheet::finish_background_work() {
    if (TextBuffer* b = buffer()) b->wait_for_save();
}

SP<sheet> text_sheet::clone() {
    SP<text_sheet> copy(new text_sheet(services, watcher));
    // Copied before set_buffer, which would otherwise make a second change listener for the shared
    // buffer.
    copy->change_listener_ = change_listener_;
    copy->window_control = window_control;
    // The copy has no control yet, so this merely stores the values; set_buffer below reads them,
    // as it does show_minimap_.
    copy->attach_to_window(completion_history, project_settings, mode_settings);
    copy->show_minimap_ = show_minimap_;
    if (TextBuffer* b = buffer()) copy->set_buffer(SP<TextBuffer>(b));
    copy->refresh_status();
    return copy;
}

bool text_sheet::is_loading() {
    TextBuffer* b = buffer();
    return b && b->is_loading();
}

// Without a buffer the callable is dropped, not kept for a buffer set later.
void text_sheet::add_on_loaded(control* owner, function<void()> f) {
    if (TextBuffer* b = buffer()) b->add_early_load_listener(owner, std::move(f));
}

void text_sheet::remove_on_loaded(control* owner) {
    if (TextBuffer* b = buffer()) b->remove_listeners(owner);
}

// The list is emptied as it is run, so the call from the destructor repeats nothing that ran at an
// earlier close.
void text_sheet::run_on_close() { run_and_clear(on_close); }

control* text_sheet::container_control() { return container_.get(); }

control* text_sheet::content_control() { return control_.get(); }

bool text_sheet::can_store_in_session() {
    TextBuffer* b = buffer();
    return !b || b->size() <= session_text_limit;
}

void text_sheet::refresh_status() {
    // Set ahead of the early returns: an edit can change the symbols while name and state stay the
    // same.
    symbols_stale = true;
    TextBuffer* b = buffer();
    if (!b) return;
    std::string n = b->display_name(0x04);
    unsigned const state = modified_state();
    // Typing in text that already counts as changed ends here, so the holder is not called for
    // each keystroke.
    if (n == name_ && state == modified_state_) return;
    // Both values are stored before the holder is called, so a refresh it triggers in turn finds
    // no difference and stops.
    name_ = std::move(n);
    modified_state_ = state;
    if (sheet::handler* h = holder()) h->on_sheet_status_changed(this);
}

bool text_sheet::can_close_without_prompt() {
    TextBuffer* b = buffer();
    // A new untitled buffer has state 1, not 0; the second test lets it close silently while it is
    // empty, and one typed letter makes it ask.
    return modified_state() == 0 || (b && !b->source() && b->size() == 0);
}

// Passes true to `done` when the sheet may close and false when it must stay. Tries in turn a
// close without a question, a quiet save if the settings want one, and the dialog.
void text_sheet::close(window* w, function<void(bool) &&> done) {
    if (can_close_without_prompt()) return std::move(done)(true);
    if (bool_setting(*view()->get_settings(), "save_on_focus_lost", false) && has_file_on_disk()) {
        // Shared: a retry may deliver after the wait, when this frame is gone.
        auto saved = std::make_shared<bool>(false);
        // Flag 1 makes the save quiet: a failure shows no message here and leads on to the
        // question below.
        save(nullptr, 1, 0, [saved](bool written) { *saved = written; });
        finish_background_work();
        // Read after the wait. A save that failed or has not reported yet leaves this false, and
        // `done` is still unused for the dialog.
        if (*saved) return std::move(done)(true);
    }
    TextBuffer* b = buffer();
    bool const has_path = b->source() && !b->source()->path().empty();
    std::string const shown = has_path ? b->display_name(0x04) : "New file";
    // State 4 alone gets this wording; a missing file whose buffer has unsaved text is state 3 and
    // gets the usual question.
    bool const deleted = modified_state() == 4;
    std::string const message = deleted ? "The file " + shown + " was deleted. Save it before closing?"
                                        : "Save changes to " + shown + " before closing?";
    px_window_t* native = w ? w->native_window() : nullptr;
    // The answer handler holds this reference, so the sheet still exists when the answer comes,
    // even if its other owners have let it go.
    SP<text_sheet> keep(this);
    show_unsaved_changes_dialog(native, message.c_str(), deleted ? "Save Deleted File?" : nullptr,
                                deleted ? "Save As\u2026" : nullptr,
                                [keep, w, done = std::move(done)](dialog_answer answer) mutable {
                                    // Yes hands `done` to the save, whose outcome then decides
                                    // whether the sheet closes. No closes without saving, and
                                    // other answers keep the sheet open.
                                    if (answer == dialog_yes) return keep->save(w, std::move(done));
                                    std::move(done)(answer == dialog_no);
                                });
}

// Settles what can be stored before it writes to the entry, so a sheet that returns false leaves
// the entry and the list of buffers as they were.
bool text_sheet::to_session(value* entry, sheet_session_writer& writer) {
    TextBuffer* b = buffer();
    if (!b) return false;
    std::string const path = b->source() ? b->source()->path() : std::string();
    bool const has_file = !path.empty();
    bool may_store_text = writer.with_contents && b->size() < session_text_limit + 1;
    // Clones share a buffer: the first sheet written stores it, and later ones just refer to its
    // index.
    bool const new_buffer = !writer.buffer_indices.count(b);
    auto* file = dynamic_cast<FileBufferSource*>(b->source());
    std::optional<std::string> kept;
    std::optional<text_snapshot> snapshot;
    // Text is stored where the file cannot give it back. A scratch buffer reports state 0 although
    // its text may be nowhere else, so it is named separately.
    if (may_store_text && new_buffer && (modified_state() != 0 || b->is_scratch())) {
        // The exact size is unknown until the text is encoded, so a deferred text is charged its
        // upper bound. 1000 characters count as 6002 bytes; with 5000 left they go to the other
        // branch, where plain letters cost just 1002.
        if (writer.defer_contents && !b->is_loading() && largest_session_text(b->size()) <= writer.contents_budget) {
            // Taken in a moment however long the text; encoded elsewhere.
            snapshot.emplace(b->storage());
            writer.contents_budget -= largest_session_text(b->size());
        } else {
            // A buffer still loading does not hold its whole text yet, so what the file source has
            // pending is taken instead; with another source nothing is kept.
            if (!b->is_loading()) {
                kept = b->text_utf8();
            } else if (file) {
                kept = file->pending_contents();
            }
            int64_t const cost = kept ? json_text_size(*kept) : 0;
            // A sheet over budget is listed for the caller. If it has a file it still gets an
            // entry, without its text; if not, it is refused just below.
            if (cost > writer.contents_budget) {
                writer.left_out.push_back(this);
                kept.reset();
                may_store_text = false;
            } else {
                writer.contents_budget -= cost;
            }
        }
    }
    if (!has_file && !may_store_text) return false;

    value_map& sheet_entry = entry->set_object();
    sheet_entry["type"] = value("text");
    sheet_entry["settings"] = save_state(*view(), false);
    std::string const relative = has_file ? make_relative_path(writer.base_folder, path).str() : std::string();

    // The index is the place push_back gives the buffer further down, so nothing may be added to
    // the list in between. For a buffer already stored, the earlier index is found and the block
    // is skipped.
    auto [found, added] = writer.buffer_indices.try_emplace(b, static_cast<int64_t>(writer.buffers.size()));
    if (added) {
        value stored;
        value_map& buffer_entry = stored.set_object();
        if (has_file) buffer_entry["file"] = value(relative);
        if (kept) buffer_entry["contents"] = value(std::move(*kept));
        // The buffer's entry goes in without its contents; the index travels with the callable so
        // that the text can be matched to it later.
        if (snapshot)
            writer.deferred.push_back({found->second, [taken = std::move(*snapshot)] { return taken.utf8(); }});
        if (has_file && file) {
            buffer_entry["file_size"] = value::make_int(file->file_info().size);
            buffer_entry["file_write_time"] = value::make_int(file->file_info().write_time);
        }
        // A missing setting falls back to "checked", so the history is stored unless the value is
        // exactly "disabled".
        if (string_setting(*b->get_settings(), "remember_undo_history", "checked") != "disabled") {
            // Maps each element of view_selections to its position, so the undo and redo stacks
            // can refer to it by a number that still means something in a later run.
            view_index_map indices;
            for (size_t i = 0; i < b->view_selections().size(); ++i) {
                indices[b->view_selections()[i]] = static_cast<uint32_t>(i);
            }
            if (!b->undo_stack_for_session().empty()) {
                buffer_entry["undo_stack"] =
                    undo_stack_to_value(b->undo_stack_for_session(), indices, session_undo_budget, nullptr);
            }
            if (!b->redo_stack_for_session().empty()) {
                buffer_entry["redo_stack"] =
                    undo_stack_to_value(b->redo_stack_for_session(), indices, session_undo_budget, nullptr);
            }
        }
        settings own;
        b->write_session_settings(own);
        buffer_entry["settings"] = value(own.own_values());
        writer.buffers.push_back(std::move(stored));
    }
    sheet_entry["buffer"] = value::make_int(found->second);
    if (has_file) sheet_entry["file"] = value(relative);
    return true;
}

void text_sheet::from_session(value const& entry, sheet_session_reader const& reader) {
    // Stays -1 when the member is missing or no integer. That, a negative number and one past the
    // list's end all lead to a fresh empty buffer.
    int64_t index = -1;
    if (value const* stored = nullptr; entry.find_member("buffer", &stored) && stored->kind() == vkINT) {
        index = stored->as_int();
    }
    // The sign is tested before the cast, which would turn -1 into a huge index.
    auto* stored_buffer = index >= 0 && static_cast<size_t>(index) < reader.buffers.size()
                              ? dynamic_cast<TextBuffer*>(reader.buffers[index].get())
                              : nullptr;
    if (stored_buffer) {
        set_buffer(SP<TextBuffer>(stored_buffer));
    } else {
        set_buffer(services->create_buffer(SP<settings>(new settings)));
    }
    std::string file;
    entry.get_member("file", &file);
    substring found = file.empty() ? substring() : services->catalogue->syntax_for_file(file);
    std::string syntax = found.empty() ? std::string(plain_text_syntax_path) : found.str();
    value const* state = nullptr;
    // to_session stores the whole view state under "settings", and the view's own settings sit
    // inside it under the same name. A syntax named there wins over the one found from the file's
    // name, which wins over plain text.
    if (entry.get_object_member("settings", &state)) {
        value const* inner = nullptr;
        std::string named;
        if (state->get_object_member("settings", &inner) && inner->get_member("syntax", &named) && !named.empty()) {
            syntax = named;
        }
    }
    control_->apply_syntax_settings(syntax, true);
    // Comes after the syntax is applied, so the saved view state has the last word.
    if (state) restore_state(*view(), *state);
    refresh_status();
}

void text_sheet::go_to(int64_t row, int64_t column, bool animate, bool record) {
    TextBuffer* b = buffer();
    if (!b) return;
    // Only the newest move is made: one asked earlier and still waiting
    // must not land after it, nor after a cancel.
    uint64_t const ticket = ++go_to_ticket_;
    // The three waits are tried in turn: load, view size, held change. If a second call is made
    // during a load, the first holds ticket 1 and finds 2 when the load ends, so just the second
    // moves the caret. A move that waited for the load is not animated.
    if (b->is_loading()) {
        b->add_load_listener(this, [this, ticket, row, column, record] {
            if (go_to_ticket_ == ticket) move_caret_to(row, column, false, record);
        });
        return;
    }
    if (view()->viewport_size.x == 0 && view()->viewport_size.y == 0) {
        // A queued callable is out of reach of forget_buffer, which removes listeners, so it holds
        // the sheet weakly and checks that it still lives.
        px_run_on_main_thread(
            [sheet = weak_ref<text_sheet>(this), ticket, row, column, animate, record] {
                SP<text_sheet> alive = sheet.resolve();
                if (alive && alive->go_to_ticket_ == ticket) alive->move_caret_to(row, column, animate, record);
            },
            0);
        return;
    }
    // The reload may shift the rows, so the move waits until the text is the one the caller's row
    // refers to.
    if (change_listener_ && change_listener_->has_pending()) {
        // Once, at the reload the focused window makes of the held change.
        auto done = std::make_shared<bool>(false);
        b->add_reload_listener(this, [this, done, ticket, row, column, animate, record] {
            // The flag is spent at the first reload even if the ticket is out of date, since the
            // listener stays registered and would run at later reloads too.
            if (std::exchange(*done, true) || go_to_ticket_ != ticket) return;
            move_caret_to(row, column, animate, record);
        });
        return;
    }
    move_caret_to(row, column, animate, record);
}

void text_sheet::move_caret_to(int64_t row, int64_t column, bool animate, bool record) {
    if (!control_) return;
    TextBufferView& v = *view();
    if (v.viewport_size.x == 0 && v.viewport_size.y == 0 && control_->window()) {
        // Centring needs a view with a size. The window's control is laid out where it is known,
        // as the text's size follows from what surrounds it.
        if (control* root = window_control ? window_control : control_.get()) root->layout_if_needed();
    }
    TextBuffer& b = *v.buffer;
    int64_t const point = b.text_point(row, column, true);
    SelectionRegion const target(point, point);
    bool already_there = false;
    if (record) {
        // Compared before the selection is replaced below. It has to be a single empty region:
        // with the point at 9, a selection from 5 to 9 does not count as being there.
        SelectionSet const& now = v.edit_selection();
        already_there = now.size() == 1 && now[0].a == point && now[0].b == point;
    } else {
        mark_jump_region(v, target, false);
    }
    b.begin_edit("");
    v.edit_selection() = SelectionSet(target);
    show_region(v, target, show_centered | (animate ? uint32_t(show_animated) : 0u));
    b.end_edit(&v, false, false);
    // Set just when a record was asked for and the caret does not move; in that case the record is
    // made by the control's command.
    if (!already_there) return;
    value args;
    args.set_object()["selection"] = to_value(target);
    command* const jump = control_->find_command("add_jump_record");
    if (jump && jump->is_enabled(args, nullptr)) jump->run(args, nullptr);
}

// The returned list belongs to the sheet and is cleared by the first call after a status refresh,
// so callers should not hold on to the reference.
std::vector<symbol_region> const& text_sheet::symbols(int kind) {
    static std::vector<symbol_region> const none;
    TextBuffer* b = buffer();
    if ((kind != 1 && kind != 2) || !b) return none;
    if (symbols_stale) {
        for (auto& list : symbol_lists) list.clear();
        symbols_filled[0] = symbols_filled[1] = false;
        symbols_stale = false;
    }
    std::vector<symbol_region>& list = symbol_lists[kind - 1];
    // Each kind is worked out at its own first request. The flag is separate from the list because
    // an empty list can be a finished result.
    if (!symbols_filled[kind - 1]) {
        SymbolSettings with(*services->meta_info, *services->catalogue);
        b->indexed_symbols(with, static_cast<uint8_t>(kind), &list);
        symbols_filled[kind - 1] = true;
    }
    return list;
}

SP<TextBufferView> get_sheet_view(sheet* s) {
    // The cast also gives null for a null sheet, so no test is needed before it.
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view() : nullptr;
}
