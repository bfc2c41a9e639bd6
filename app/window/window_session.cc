// The window written into its state object and rebuilt from it: its sheets
// in their groups, the buffers with unsaved text and undo history, and its
// folders; and its close at the end of a session, which asks only about
// what the session cannot keep.

#include <algorithm>
#include <utility>

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/session_buffer.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_session.h"
#include "app/window/state/sheet_groups_state.h"
#include "app/window/state/state_sheet_maker.h"
#include "core/path_functions.h"
#include "platform/interfaces/window.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// Text sheets over the reader's buffers; other kinds join when they can be
// rebuilt from their entries.
class window_sheet_maker final : public state_sheet_maker {
public:
    explicit window_sheet_maker(edit_window* window) : window(window) {}

    SP<sheet> make_sheet(substring type, value const& entry, sheet_session_reader const& reader) override {
        if (type != "text") return nullptr;
        SP<text_sheet> s = window->make_text_sheet();
        s->from_session(entry, reader);
        return s;
    }

    void fill_empty_group(int32_t group) override { window->new_file(group, 0, {}); }

private:
    edit_window* const window;
};

}  // namespace

bool edit_window::workspace_keeps_unsaved_text() const {
    return !workspace_path_.empty() && bool_setting(*window_settings_, "hot_exit_projects", true);
}

std::string edit_window::session_base_folder() const {
    return workspace_path_.empty() ? std::string() : branch_path(workspace_path_).str();
}

void edit_window::save_session(value_map* state, int mode, int64_t* contents_budget) {
    std::string const base = session_base_folder();
    (*state)["folders"] = folders_->save_folders(base);
    value addon_state;
    addon_state.set_object();
    for (SP<app_addon> const& a : addons_) a->save_state(&addon_state);
    for (auto& [key, member] : addon_state.as_object()) (*state)[key] = std::move(member);
    left_out_of_session_.clear();
    if (mode == 0) return;
    sheet_session_writer writer;
    writer.base_folder = base;
    writer.with_contents = mode == 2;
    if (contents_budget) writer.contents_budget = *contents_budget;
    write_sheet_groups(*sheets_, writer, state);
    if (contents_budget) *contents_budget = writer.contents_budget;
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (std::find(writer.left_out.begin(), writer.left_out.end(), s.get()) != writer.left_out.end())
            left_out_of_session_.push_back(s);
    }
}

void edit_window::load_session(value const& state) {
    loading_session_ = true;
    std::string const base = session_base_folder();
    if (value const* folders = nullptr; state.find_member("folders", &folders)) folders_->load_folders(*folders, base);
    for (SP<app_addon> const& a : addons_) a->load_state(state);
    // The layout comes first, when a window applies one, so that the
    // groups read below find their panes.
    sheet_session_reader reader;
    reader.base_folder = base;
    value_array const* buffers = nullptr;
    if (services_.text && state.get_array_member("buffers", &buffers)) {
        for (value const& entry : *buffers) {
            reader.buffers.push_back(
                buffer_from_session(*services_.text, entry, base, text_sheet::default_detection_limit, true));
        }
    }
    window_sheet_maker maker(this);
    sheets_->begin_change();
    restored_groups restored = read_sheet_groups(state, sheets_->group_count(), maker, reader);
    insert_restored_groups(state, std::move(restored), *sheets_, maker);
    sheets_->end_change();
    loading_session_ = false;
}

bool edit_window::needs_prompt_to_close(sheet& s, int mode) const {
    if (s.can_close_without_prompt()) return false;
    bool const kept = mode == 2 || workspace_keeps_unsaved_text();
    if (!kept || !s.can_store_in_session()) return true;
    return std::find(left_out_of_session_.begin(), left_out_of_session_.end(), SP<sheet>(&s)) !=
           left_out_of_session_.end();
}

bool edit_window::can_close_without_prompt(int mode) const {
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (needs_prompt_to_close(*s, mode)) return false;
    }
    return true;
}

void edit_window::close_with_mode(int mode, function<void(bool) &&> done) {
    std::vector<SP<sheet>> asked;
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        if (needs_prompt_to_close(*s, mode)) asked.push_back(s);
    }
    SP<::edit_window> self(this);
    close_sheets_then(asked, [self, done = std::move(done)](bool go_on) mutable {
        if (go_on) {
            // What is left is in the session just written.
            self->close_confirmed_ = true;
            if (::window* native = self->control::window()) native->close();
        }
        if (done) std::move(done)(go_on);
    });
}
