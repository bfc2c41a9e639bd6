// The commands that bring files into a window: the open dialog, opening a
// path with placement options (packaged resources shown read-only), opening
// the active file again as another kind, the recent files, new untitled
// sheets and clones.

#include <algorithm>
#include <climits>
#include <memory>

#include "app/window/commands/file_opening_commands.h"
#include "app/window/commands/window_command.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/image_sheet.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/window_list.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"

namespace {

// The bound handed to read_resource for packaged text, 16 * 1024 * 1024. When that call returns
// false, open_file_command leaves the contents empty and fills nothing.
constexpr unsigned long largest_packaged_text = 16777216;

// The window list's setting unless "source" names one: 1 the window's own
// history, 0 the application's.
history_list& chosen_history(edit_window* w, value const& args) {
    // An explicit "source" wins, and the owner's setting is asked only when the argument is empty.
    // Only the exact word "window" selects history 1; another word, or no source and no owner,
    // ends in history 0.
    std::string source = string_argument(args, "source");
    if (source.empty() && w->owner()) source = w->owner()->recent_source();
    return w->file_history(source == "window" ? 1 : 0);
}

// Turns both CRLF pairs and lone carriage returns into single line feeds. A carriage return before
// a line feed is dropped, because the line feed itself is copied on the next turn; one that stands
// alone or ends the text becomes a line feed. So "a\r\nb\rc" gives "a\nb\nc".
std::string with_line_feeds(std::string text) {
    std::string out;
    // The result is never longer than the input, so this one reservation is enough.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

// The rest of "file" after a packages prefix, or empty.
std::string packaged_rest(std::string const& file) {
    // The prefix must match from the first character and in this exact case:
    // "${packages}/Text/a.txt" gives "Text/a.txt". A bare prefix gives an empty string too, which
    // the caller treats like a path with no prefix.
    for (char const* prefix : {"${packages}/", "$packages/"}) {
        std::string const p = prefix;
        if (file.compare(0, p.size(), p) == 0) return file.substr(p.size());
    }
    return {};
}

// Fills a still empty buffer: packaged text read-only and scratch with the
// caret at the start, other contents as a snippet; no undo either way.
void fill_contents(text_sheet& s, std::string const& contents, bool packaged) {
    TextBuffer* buffer = s.buffer();
    SP<TextBufferView> const view = s.view();
    // The size test keeps text that is already there, such as a file's own contents that arrived
    // before a load listener called this.
    if (!buffer || !view || buffer->size() > 0) return;
    if (packaged) {
        buffer->begin_edit("");
        // The text goes in before read_only is set below, so the insertion never meets a read-only
        // buffer.
        buffer->insert(0, convert_utf8_to_utf32(contents), true, false);
        buffer->end_edit(view.get(), false, false);
        buffer->read_only = true;
        buffer->set_scratch(true);
        view->get_settings()->set("mini_diff", value::make_bool(false));
        // Set after the insertion, so the caret ends at offset 0 whatever the edit did to the
        // selection.
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        view->notify_settings_listeners();
    } else if (sheet_text_control* control = s.text_control()) {
        // The contents travel as the argument of the control's own insert_snippet command, so a
        // sheet without a text control gets no text here.
        value args;
        args.set_object()["contents"] = value(contents);
        control->run_command("insert_snippet", args, nullptr);
    }
    // Reached from both branches, so the first undo cannot take the filled text away again.
    buffer->clear_undo_stack();
}

class prompt_open_file_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const&) override { return "Open File"; }
    void run(value const& args) override {
        std::string folder = string_argument(args, "initial_directory");
        if (folder.empty()) folder = window->default_directory();
        // The answer may come after the window has closed, so the callback holds a back reference
        // instead of the window pointer and tests it before use. A dialog with no result opens
        // nothing; otherwise each chosen path is opened in turn, with no group named and no flags.
        open_file_dialog(window->px_window(), {}, folder, true,
                         [ref = window->back_reference()](path_list_result const& chosen) {
                             if (!ref->window || !chosen.has_value) return;
                             for (std::string const& path : chosen.paths) ref->window->open_file(path, 0, -1, 0);
                         });
    }
};

class open_file_command final : public window_command {
public:
    using window_command::window_command;
    // Uses the same expansion as run, so a "file" argument that expands to nothing disables the
    // command.
    bool is_enabled(value const& args) override { return !target(args).empty(); }
    void run(value const& args) override {
        std::string const path = target(args);
        if (path.empty()) return;
        bool const encoded = bool_argument(args, "encoded_position", false);
        unsigned const flags = open_file_flags(args);
        // The sheet is opened first, whatever the contents turn out to be. They are only worked
        // out afterwards and put into the sheet's buffer if that is still empty.
        sheet* s = window->open_file(path, 0, int(int_argument(args, "group", -1)), flags);

        std::string contents = string_argument(args, "contents");
        bool packaged = false;
        int row = -1, column = -1;
        // The prefix is looked for in the raw argument, because `path` has already been through
        // variable expansion and may no longer carry it.
        std::string rest = packaged_rest(string_argument(args, "file"));
        // Contents given by the caller win over the packaged resource, which is then not read at
        // all.
        if (contents.empty() && !rest.empty() && window->services().resources) {
            // Must come before the resource name is built: the call gets `rest` itself to rewrite,
            // so that a position suffix does not become part of the name. Without
            // "encoded_position", row stays -1 and the go_to at the end is skipped.
            if (encoded) split_encoded_position(&rest, &row, &column);
            string_buffer read;
            std::string const resource = "Packages/" + expand_window_variables(window, rest);
            if (window->services().resources->read_resource(resource, &read, largest_packaged_text, nullptr)) {
                contents = with_line_feeds(read.str());
                packaged = true;
            }
        }
        auto* text = dynamic_cast<text_sheet*>(s);
        // The cast gives null both for a failed open and for a sheet of another kind. A buffer
        // with unsaved changes is left alone.
        if (!text || !text->buffer() || text->buffer()->is_dirty() || contents.empty()) return;
        // While the sheet loads, its buffer may be empty only because the file has not arrived.
        // The fill therefore waits for the load, and fill_contents then tests the size again.
        if (text->is_loading()) {
            text->buffer()->add_load_listener(text->text_control(), [kept = weak_ref<text_sheet>(text), contents,
                                                                     packaged] {
                // The listener holds only a weak reference, so it does not keep a closed sheet
                // alive; if the sheet is gone, resolve gives null and nothing happens.
                if (SP<text_sheet> const shown = kept.resolve()) fill_contents(*shown, contents, packaged);
            });
        } else {
            fill_contents(*text, contents, packaged);
        }
        // Only packaged text needs this step, since for other files the position goes to open_file
        // through the open_encoded_position flag. A position without a column leaves column at -1,
        // which is raised to 0: row 4 alone goes to row 4, column 0.
        if (packaged && row >= 0) text->go_to(row, std::max(column, 0), false, false);
    }

private:
    std::string target(value const& args) const {
        return expand_window_variables(window, convert_from_native_path(string_argument(args, "file")));
    }
};

// True for a known image extension in either case, so "PNG" matches "png". The entries carry no
// dot and are all lower case, which a new entry has to keep to because only the path's side is
// lowered.
bool has_image_extension(substring path) {
    std::string const ext = decompose(path).ext.str();
    for (char const* known : {"png", "jpg", "jpeg", "gif", "bmp", "webp", "ico", "svg", "tif", "tiff", "tga"}) {
        // The lengths must be compared first: std::equal is bounded by `ext` alone and would read
        // past the end of a shorter entry. The cast to unsigned char is needed because
        // std::tolower is undefined for negative values.
        if (ext.size() == std::char_traits<char>::length(known) &&
            std::equal(ext.begin(), ext.end(), known,
                       [](char a, char b) { return char(std::tolower(static_cast<unsigned char>(a))) == b; })) {
            return true;
        }
    }
    return false;
}

class force_reopen_as_command final : public window_command {
public:
    using window_command::window_command;
    // Offered only where it would change the sheet's kind. "image" also needs a file name that
    // looks like an image, by extension or by the window's pattern, while "text" is offered for
    // any sheet that is not a text sheet.
    bool is_visible(value const& args) override {
        sheet* s = window->active_sheet();
        if (!s) return false;
        std::string const type = string_argument(args, "type");
        if (type == "image") {
            std::string const file = s->file_name();
            return !dynamic_cast<image_sheet*>(s) &&
                   (has_image_extension(file) || window->matches_image_pattern(file));
        }
        return type == "text" && !dynamic_cast<text_sheet*>(s);
    }
    void run(value const& args) override {
        sheet* s = window->active_sheet();
        std::string const type = string_argument(args, "type");
        // Other types must be turned away here, because the choice below would treat everything
        // except "image" as text.
        if (!s || (type != "image" && type != "text")) return;
        window->open_file(s->file_name(), 0, -1, type == "image" ? open_as_image : open_as_text);
    }
};

class open_recent_file_command final : public window_command {
public:
    using window_command::window_command;
    std::string caption(value const& args) override {
        std::string const* path = entry(args);
        return path ? display_path(*path) : std::string();
    }
    bool is_visible(value const& args) override { return entry(args) != nullptr; }
    void run(value const& args) override {
        // The entry is copied first, because the pointer leads into the history list and opening a
        // file may change that list.
        if (std::string const* path = entry(args)) window->open_file(std::string(*path), 0, -1, 0);
    }

private:
    // The caption, the visibility and run all resolve the entry here, so they agree on which file
    // an index means. Null stands for no such entry, which hides the menu item.
    std::string const* entry(value const& args) const {
        history_list& files = chosen_history(window, args);
        int64_t const i = int_argument(args, "index", -1);
        // The index is checked as a 64-bit number before it is narrowed, so a huge value cannot
        // wrap round to a real entry. A missing index is -1 and fails the same test.
        return i >= 0 && i < files.size() ? &files.at(int(i)) : nullptr;
    }
};

class clear_recent_files_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const& args) override { return !chosen_history(window, args).empty(); }
    void run(value const& args) override { chosen_history(window, args).clear(); }
};

class reopen_last_file_command final : public window_command {
public:
    using window_command::window_command;
    // Stays disabled when the history is empty or each of its entries is already open.
    bool is_enabled(value const& args) override { return !first_closed(args).empty(); }
    void run(value const& args) override {
        std::string const path = first_closed(args);
        if (!path.empty()) window->open_file(path, 0, -1, 0);
    }

private:
    // The newest entry no sheet of the window shows.
    std::string first_closed(value const& args) const {
        // Entries that are already open are passed over: with A then B in the history and A open,
        // the result is B. Running the command repeatedly thus works its way back through older
        // files.
        history_list& files = chosen_history(window, args);
        for (int i = 0; i < files.size(); ++i) {
            if (!window->find_open_file(files.at(i), -1)) return files.at(i);
        }
        return {};
    }
};

class new_file_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override {
        if (sheet_list::group* g = window->sheet_list()->group_at(window->active_group())) g->update_stack();
        window->new_file(-1, 0, string_argument(args, "syntax"));
    }
};

class open_file_from_nav_bar_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override { window->open_from_nav_bar(string_argument(args, "file")); }
};

class clone_file_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const&) override { return !window->transient_sheet_in_group(window->active_group()); }
    void run(value const& args) override {
        // Missing indexes arrive as -1. The clone keeps the viewport and the selection unless told
        // otherwise, while adding it to the selected sheets has to be asked for.
        window->clone_sheet(index_argument(args, "group"), index_argument(args, "index"),
                            index_argument(args, "insertion_index"), bool_argument(args, "add_to_selection", false),
                            bool_argument(args, "retain_viewport_position", true),
                            bool_argument(args, "retain_selection", true));
    }

private:
    // A number past int names no tab or group, rather than wrapping round to one.
    static int index_argument(value const& args, substring key) {
        // The clamp comes before the cast: 4294967296 would typically turn into 0, the first tab,
        // but here becomes INT_MAX. Numbers below -1 become -1, the same as a missing argument.
        return int(std::clamp<int64_t>(int_argument(args, key, -1), -1, INT_MAX));
    }
};

}  // namespace

unsigned open_file_flags(value const& args) {
    // With none of the arguments set the result is 0, the value the recent-file commands pass to
    // open_file directly.
    unsigned flags = 0;
    if (bool_argument(args, "encoded_position", false)) flags |= open_encoded_position;
    if (bool_argument(args, "transient", false)) flags |= open_transient;
    if (bool_argument(args, "force_group", false)) flags |= open_force_group;
    if (bool_argument(args, "semi_transient", false)) flags |= open_semi_transient;
    if (bool_argument(args, "replace_mru", false)) {
        flags |= open_replace_mru;
    } else if (bool_argument(args, "add_to_selection", false)) {
        flags |= open_add_to_selection;
    }
    if (bool_argument(args, "clear_to_right", false)) flags |= open_clear_to_right;
    if (bool_argument(args, "force_clone", false)) flags |= open_force_clone;
    return flags;
}

// Makes the command for a name, or returns null when the name is not one of these. Nothing here
// keeps the new object, so it belongs to the caller.
command* make_file_opening_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    if (is("prompt_open_file")) return new prompt_open_file_command("prompt_open_file", w);
    if (is("open_file")) return new open_file_command("open_file", w);
    if (is("force_reopen_as")) return new force_reopen_as_command("force_reopen_as", w);
    if (is("open_recent_file")) return new open_recent_file_command("open_recent_file", w);
    if (is("clear_recent_files")) return new clear_recent_files_command("clear_recent_files", w);
    if (is("reopen_last_file")) return new reopen_last_file_command("reopen_last_file", w);
    if (is("new_file")) return new new_file_command("new_file", w);
    if (is("open_file_from_nav_bar")) return new open_file_from_nav_bar_command("open_file_from_nav_bar", w);
    if (is("clone_file")) return new clone_file_command("clone_file", w);
    return nullptr;
}
