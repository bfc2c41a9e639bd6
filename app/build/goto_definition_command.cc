/*
 * Turns a symbol into a list of definition locations and acts on the length of that list. The
 * command's run takes the symbol from its arguments or the caret, appends the index's hits to
 * those from the open sheets, then jumps, shows a panel or sets a status text. Both searches
 * return the same location type, with rows and columns from 0, so the jump code works alike for
 * either. A panel pick is opened later, in a task posted to the main thread, through a window
 * reference that may be empty by then.
 */
#include "app/build/goto_definition_command.h"

#include <iterator>
#include <memory>
#include <unordered_set>

#include "app/index/index_addon.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/folders/folder_list.h"
#include "app/window/commands/window_command.h"
#include "app/window/edit_window.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/memory_arena.h"
#include "core/notification_manager.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/point_search.h"
#include "ui/filter/filter_source.h"

namespace {

// A missing key or a value of another kind counts as false, so the number 1 does not switch an
// option on.
bool flag(value const& args, char const* key) {
    value const* v = nullptr;
    return args.find_member(key, &v) && v->kind() == vkBOOL && v->as_bool();
}

// The "kind" argument when it is a whole number.
std::optional<int64_t> kind_arg(value const& args) {
    value const* v = nullptr;
    double n = 0;
    // Converting to an integer and back drops a fraction: 2.5 becomes 2, differs and gives no
    // kind, while 3.0 passes as 3. No kind means no filter, so an unusable argument widens the
    // search and does not fail it.
    if (!args.find_member("kind", &v) || !v->is_number() || !v->copy_to(&n) || n != double(int64_t(n)))
        return std::nullopt;
    return int64_t(n);
}

// The selected text, else the word at the caret, of the active document.
std::string symbol_at_caret(edit_window& window) {
    auto* text = dynamic_cast<text_sheet*>(window.active_sheet());
    if (!text || !text->buffer() || !text->view() || text->view()->selection().empty()) return {};
    TextBufferView const& view = *text->view();
    // With several carets the last region counts. A caret without selected text is widened to the
    // word around it.
    SelectionRegion region = view.selection().regions().back();
    if (region.empty()) region = word_from_point(view, region.b);
    return text->buffer()->substr_utf8(SelectionRegion(region.begin(), region.end()));
}

// The encoded position flag is set in every case because open_definition appends the row and
// column to the path. The three options are independent and can be combined.
unsigned open_flags(value const& args) {
    unsigned flags = open_encoded_position;
    if (flag(args, "side_by_side")) flags |= open_add_to_selection;
    if (flag(args, "clear_to_right")) flags |= open_clear_to_right;
    if (flag(args, "replace")) flags |= open_replace_mru;
    return flags;
}

// An open document that has a file also goes through open_file, so the flags apply to it too. Only
// a location without a path is focused directly, and there the flags have no effect.
void open_definition(edit_window& window, definition_location const& at, unsigned flags) {
    std::string const path = at.in ? at.in->file_name() : at.path;
    if (!path.empty()) {
        // Positions are held from 0 and written from 1: row 11, column 4 of a.cc becomes
        // "a.cc:12:5".
        window.open_file(path + ":" + std::to_string(at.row + 1) + ":" + std::to_string(at.column + 1), 0, -1,
                         flags);
        return;
    }
    // A document without a file is reached through its sheet.
    window.focus_sheet(at.in.get());
    if (auto* text = dynamic_cast<text_sheet*>(at.in.get())) text->go_to(at.row, at.column, false, true);
}

// Ignores all three events, since a pick is acted on in the callback passed to prepare.
class quiet_handler final : public filter_window::handler {
public:
    void highlight(int) override {}
    void finished(int) override {}
    void closed() override {}
};

// Shows nothing when there is no active pane, no quick panel overlay in it or no text services.
void offer_definitions(edit_window& window, std::vector<definition_location> found, unsigned flags) {
    pane_container_control* pane = window.active_pane();
    auto* overlay = pane ? dynamic_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel")) : nullptr;
    if (!overlay || !window.services().text) return;
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (definition_location const& d : found)
        entries.push_back(make_filter_entry(substring(d.caption), arena.get(), true));
    SP<filter_source> source(new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr));
    // Moved only after the entries have been built from the captions, and in the same order, so
    // the panel's entry number indexes this list. The callback and the task it posts share it,
    // which keeps it alive after this function returns.
    auto shared = std::make_shared<std::vector<definition_location>>(std::move(found));
    SP<edit_window::reference> ref = window.back_reference();
    overlay->prepare(
        std::make_unique<quiet_handler>(), source, nullptr, window.services().text, 0, 0,
        [shared, ref, flags](int entry, input_event const&) {
            if (entry < 0 || entry >= int(shared->size())) return;
            // After the panel closed, so the opened document takes the focus.
            px_run_on_main_thread(
                [shared, ref, flags, entry] {
                    // The window may be gone by the time this task runs, so the reference is
                    // tested here and not when the pick is made.
                    if (ref->window) open_definition(*ref->window, (*shared)[size_t(entry)], flags);
                },
                0);
        },
        "", nullptr);
    window.show_quick_panel(overlay, value());
}

class goto_definition_command final : public window_command {
public:
    explicit goto_definition_command(edit_window* w) : window_command("goto_definition", w) {}
    void run(value const& args) override {
        std::string symbol = string_argument(args, "symbol");
        // An empty argument falls back to the caret; if that yields nothing either, the command
        // ends without a message.
        if (symbol.empty()) symbol = symbol_at_caret(*window);
        if (symbol.empty()) return;
        std::vector<definition_location> found = find_open_definitions(*window, substring(symbol), kind_arg(args));
        std::vector<definition_location> in_project =
            find_project_definitions(*window, substring(symbol), kind_arg(args));
        // Hits from open documents stay in front and so head the panel. The count is taken after
        // this merge: one open hit and one from the index make 2, which brings up the panel.
        found.insert(found.end(), std::make_move_iterator(in_project.begin()),
                     std::make_move_iterator(in_project.end()));
        if (found.empty()) {
            notification_manager()->set_status("No definition of " + symbol + " found");
        } else if (found.size() == 1) {
            open_definition(*window, found.front(), open_flags(args));
        } else {
            offer_definitions(*window, std::move(found), open_flags(args));
        }
    }
};

}  // namespace

std::vector<definition_location> find_open_definitions(edit_window& window, substring symbol,
                                                       std::optional<int64_t> kind) {
    std::vector<SP<sheet>> sheets = window.sheets();
    // The active sheet can now occur twice in the list. The set of seen buffers drops the repeat,
    // and also a second sheet that shows the same buffer.
    if (sheet* active = window.active_sheet()) sheets.insert(sheets.begin(), SP<sheet>(active));
    std::unordered_set<TextBuffer*> seen;
    std::vector<definition_location> out;
    for (SP<sheet> const& s : sheets) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        TextBuffer* buffer = text ? text->buffer() : nullptr;
        if (!buffer || !seen.insert(buffer).second) continue;
        for (symbol_region const& d : text->symbols(1)) {
            if (substring(d.name) != symbol || (kind && int64_t(d.kind) != *kind)) continue;
            row_column const at = buffer->row_col(d.region.begin());
            // The path is left empty because open_definition goes by the sheet. The counted
            // reference keeps that sheet alive while a panel waits for a pick.
            out.push_back({s, "", text->display_path() + ":" + std::to_string(at.row + 1) + ":" +
                                  std::to_string(at.column + 1),
                           at.row, at.column});
        }
    }
    return out;
}

std::vector<definition_location> find_project_definitions(edit_window& window, substring symbol,
                                                          std::optional<int64_t> kind) {
    index_addon* addon = find_index_addon(window);
    SP<symbol_index> index = addon ? addon->symbol_index() : nullptr;
    // The index takes the kind as a uint8_t, so a value outside 0 to 255 is answered with no
    // results; cast, 257 would become 1 and match a different kind.
    if (!index || !window.folder_list() || (kind && (*kind < 0 || *kind > 255))) return {};
    // The buffers of these files are searched by find_open_definitions, so leaving them in would
    // list a definition twice.
    excluded_paths open;
    for (SP<sheet> const& s : window.sheets()) {
        if (auto* text = dynamic_cast<text_sheet*>(s.get()); text && text->buffer()) open.insert(text->file_name());
    }
    std::vector<symbol_location> found;
    index->find_by_name(window.folder_list()->display_names(), symbol, kind ? uint8_t(*kind) : 0, 0, {}, open,
                        &found);
    std::vector<definition_location> out;
    for (symbol_location const& at : found) {
        // The index counts from 1: its 12:5 goes into the caption unchanged and is stored as 11
        // and 4, and open_definition adds the 1 back.
        out.push_back({nullptr, at.path,
                       at.display_name + ":" + std::to_string(at.row) + ":" + std::to_string(at.column),
                       at.row - 1, at.column - 1});
    }
    return out;
}

command* make_goto_definition_command(edit_window* window) { return new goto_definition_command(window); }
