/*
 * Gathers symbols from the window's index and its open text buffers into one source, shows that in
 * the quick panel and turns a chosen row into a command for the focused view. When the index is up
 * to date the panel opens filled; otherwise an empty panel opens and a repeating main thread task
 * fills it later. Both paths go through the same preparation step, which installs the callback for
 * the choice. Callbacks and queued tasks outlast the call that made them, so they reach the window
 * through its back reference and test it first.
 */
#include "app/quick_panel/goto_symbol_in_project_command.h"

#include <memory>
#include <unordered_set>

#include "app/index/index_addon.h"
#include "app/quick_panel/project_symbol_source.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/edit_window.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "index/symbols/project_symbol_rows.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"

namespace {

constexpr char const placeholder[] = "Symbols in project";
constexpr char const indexing_placeholder[] = "Indexing\xe2\x80\xa6";
constexpr char const frame_classes[] = "overlay_control goto_symbol_in_project kind_info";
// How often a panel waiting for a collation looks again.
constexpr int collation_poll_ms = 50;

// The records name their syntax by the hash of its symbol name.
syntax_name_table syntax_names_of(TextServices* text) {
    // Without services or a catalogue the table is empty, and the panel is built all the same.
    return text && text->catalogue ? text->catalogue->symbol_names_by_hash() : syntax_name_table();
}

// The panel is given a handler object, but choices arrive through the callback passed beside it,
// so nothing is done here.
class quiet_handler final : public filter_window::handler {
public:
    void highlight(int) override {}
    void finished(int) override {}
    void closed() override {}
};

class goto_symbol_in_project_command final : public command {
public:
    goto_symbol_in_project_command(index_addon* addon, app_window& window, TextServices* text)
        : addon(addon), window(window), text(text) {}

    char const* name() const override { return "goto_symbol_in_project"; }
    using command::run;
    void run(value const&) override { open(); }

private:
    // Gives the active pane's quick panel only while it has no parent, so a panel already in place
    // is not taken over. Null also stands for no edit window, no active pane or no such overlay,
    // and callers then do nothing.
    quick_panel_overlay* free_overlay() {
        edit_window* w = window.as_edit_window();
        pane_container_control* pane = w ? w->active_pane() : nullptr;
        auto* overlay = pane ? dynamic_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel")) : nullptr;
        return overlay && !overlay->parent() ? overlay : nullptr;
    }

    void open() {
        edit_window* w = window.as_edit_window();
        if (!w) return;
        SP<symbol_index> index = addon->symbol_index();
        // The update test comes before the rows are gathered, as a listing read during an update
        // could be out of date. With no index at all, the open files alone supply the rows.
        if (index && updating(*index)) {
            wait_for_collation(index);
            return;
        }
        SP<project_symbol_source> source = project_symbols(*w, index);
        // With nothing to list, no panel appears.
        if (source->entry_count() == 0) return;
        quick_panel_overlay* overlay = free_overlay();
        if (!overlay) return;
        prepare(overlay, source, placeholder);
        w->show_quick_panel(overlay, value());
    }

    SP<project_symbol_source> project_symbols(edit_window& w, SP<symbol_index> const& index) {
        // Holds the names of the open files' rows and is freed on return, so those rows must not
        // be used after this call.
        memory_arena names(65536);
        return make_project_symbol_source(index ? index->listing() : nullptr, open_file_rows(w, &names),
                                          syntax_names_of(text), index);
    }

    // A collation, or the builder still making the listing after its job.
    static bool updating(symbol_index& index) { return index.is_collating() || !index.listing_current(); }

    // An empty panel that says so, filled when the update ends unless it
    // was closed or replaced meanwhile.
    void wait_for_collation(SP<symbol_index> const& index) {
        quick_panel_overlay* overlay = free_overlay();
        if (!overlay) return;
        // Shared by the panel's callback and the polling task: the callback clears it to stop the
        // polling, and the task clears it just before filling, so the panel is filled at most
        // once.
        auto waiting = std::make_shared<bool>(true);
        SP<project_symbol_source> empty = make_project_symbol_source(nullptr, {}, {}, index);
        prepare(overlay, empty, indexing_placeholder, waiting);
        window.as_edit_window()->show_quick_panel(overlay, value());
        poll(SP<edit_window::reference>(window.as_edit_window()->back_reference()), index, waiting, overlay);
    }

    // Each run queues the next one only while the index is still updating. An update that takes
    // 120 ms is noticed by the third look, about 150 ms after the panel opened.
    void poll(SP<edit_window::reference> ref, SP<symbol_index> index, std::shared_ptr<bool> waiting,
              quick_panel_overlay* overlay) {
        px_run_on_main_thread(
            [this, ref, index, waiting, overlay] {
                // Tested before anything else, since the panel may have been answered or the
                // window destroyed during the delay; returning here ends the chain of polls.
                if (!*waiting || !ref->window) return;
                if (updating(*index)) {
                    poll(ref, index, waiting, overlay);
                    return;
                }
                *waiting = false;
                fill(overlay, index);
            },
            collation_poll_ms);
    }

    // The waiting panel, still shown, takes the rows in place.
    void fill(quick_panel_overlay* overlay, SP<symbol_index> const& index) {
        // The overlay is passed in rather than looked up again, because free_overlay() refuses a
        // panel that has a parent, as a shown one does.
        edit_window* w = window.as_edit_window();
        SP<project_symbol_source> source = project_symbols(*w, index);
        // The waiting panel is taken down when the finished index and the open files give no rows,
        // matching open(), which shows none in that case.
        if (source->entry_count() == 0) {
            w->hide_overlay();
            return;
        }
        prepare(overlay, source, placeholder);
        // Shown directly, not through the window's show_quick_panel(), because the panel is
        // already up and only its contents change.
        overlay->show(nullptr, value());
    }

    void prepare(quick_panel_overlay* overlay, SP<project_symbol_source> source, char const* text_shown,
                 std::shared_ptr<bool> waiting = nullptr) {
        // The callback holds this reference and the source, so the rows stay alive for as long as
        // the panel can report a choice.
        SP<edit_window::reference> ref = window.as_edit_window()->back_reference();
        // The panel starts with the text it was last chosen with, also in a
        // window restored from its session.
        overlay->prepare(
            std::make_unique<quiet_handler>(), source, addon->symbol_panel_state(), text, -1,
            quick_panel_overlay::restore_filter_text,
            [ref, source, waiting](int entry, input_event const& event) {
                // Cleared before the range test, so that a call with a negative entry, which
                // chooses nothing, also ends the wait.
                if (waiting) *waiting = false;
                if (entry < 0 || entry >= source->entry_count()) return;
                // Built now, while the event is at hand, since the queued task runs after this
                // call has returned and must own all it needs.
                value args =
                    goto_definition_arguments(source->entry_display_text(entry), source->detail_of(entry).kind, &event);
                // After the panel closed, so that the focused view runs it.
                px_run_on_main_thread(
                    [ref, args = std::move(args)] {
                        if (!ref->window) return;
                        // The message only points at the arguments; they live in the task itself,
                        // which lasts until the send is done.
                        command_message message{substring("goto_definition"), &args, nullptr};
                        send_to_focus_chain(message_run_command, &message, ref->window);
                    },
                    0);
            },
            text_shown, frame_classes);
    }

    index_addon* const addon;
    app_window& window;
    TextServices* const text;
};

}  // namespace

std::vector<project_symbol_row> open_file_rows(edit_window& window, memory_arena* arena) {
    std::unordered_set<TextBuffer*> seen;
    std::vector<project_symbol_row> rows;
    for (SP<sheet> const& s : window.sheets()) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        TextBuffer* buffer = text ? text->buffer() : nullptr;
        // A buffer shown in several sheets counts once: with one file open in two panes, only the
        // first sheet met adds its symbols.
        if (!buffer || !seen.insert(buffer).second) continue;
        for (symbol_region const& d : text->symbols(1)) {
            add_open_file_definition(&rows, substring(d.name), substring(d.syntax), uint8_t(d.kind), d.letter, arena);
        }
    }
    // Sorting waits until all sheets are read, since rows from different files arrive in sheet
    // order.
    sort_open_file_rows(&rows);
    return rows;
}

// Maps the modifiers of a key or mouse button event to options; a null or other event counts as
// none held. Shift gives side_by_side, Ctrl gives side_by_side and clear_to_right, and Alt alone
// gives replace. Ctrl with Alt acts like Ctrl. Options that don't apply are left out rather than
// set to false.
value goto_definition_arguments(substring name, uint8_t kind, input_event const* event) {
    uint32_t modifiers = 0;
    if (event && event->kind == input_event_kind::key) modifiers = event->data.key.modifiers;
    if (event && event->kind == input_event_kind::mouse_button) modifiers = event->data.mouse_button.modifiers;
    bool const shift = modifiers & key_modifier::shift;
    bool const ctrl = modifiers & key_modifier::ctrl;
    bool const alt = modifiers & key_modifier::alt;
    value args;
    args.set_object();
    args.as_object()["symbol"] = value(name);
    args.as_object()["kind"] = value::make_int(kind);
    if (shift || ctrl) args.as_object()["side_by_side"] = value::make_bool(true);
    if (ctrl) args.as_object()["clear_to_right"] = value::make_bool(true);
    if (alt && !shift && !ctrl) args.as_object()["replace"] = value::make_bool(true);
    return args;
}

// The command keeps a reference to the window and plain pointers to the rest, so all three must
// outlive it.
command* make_goto_symbol_in_project_command(index_addon* addon, app_window& window, TextServices* text) {
    return new goto_symbol_in_project_command(addon, window, text);
}
