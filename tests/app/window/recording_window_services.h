/*
 * Implements the two interfaces an edit_window calls out to, so that a test can compare the calls
 * it received, as plain strings, with a list it expects. Commands, plug-in hooks and the window
 * list append to event logs they only point to; when the caller gives them the same log, it shows
 * the order across all of them. The events pointers start out null and are used unchecked, so they
 * have to be set before a window makes its first call. Public fields such as renames,
 * during_pre_save and make let a test choose the answers.
 */
#pragma once
// The window list and plug-in loader a window under test talks to: each
// writes down what the window asks of it. Free of GoogleTest, so
// benchmarks make windows with them too.

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/edit_window.h"
#include "app/window/window_list.h"
#include "core/history_list.h"
#include "core/path_functions.h"
#include "plugin/plugin_loader.h"
#include "ui/commands/command.h"

namespace window_test {

using event_log = std::vector<std::string>;

// Null arguments add nothing, so command "a" run without any is logged as just "run a"; others
// follow after a space.
inline std::string with_args(std::string const& text, value const& args) {
    std::ostringstream out;
    out << text;
    if (args.kind() != vkNULL) out << ' ' << args;
    return out.str();
}

// Holds its log by pointer without owning it, so the log has to outlive the command.
class recording_command : public command {
public:
    recording_command(std::string name, bool enabled, event_log* events)
        : name_(std::move(name)), enabled_(enabled), events_(events) {}
    // The pointer leads into name_ and is good only as long as the command lives.
    char const* name() const override { return name_.c_str(); }
    bool is_enabled(value const&) override { return enabled_; }
    // Runs are logged even for a disabled command, so a "run off" in the log means that the caller
    // did not ask is_enabled or ignored the answer.
    void run(value const& args) override { events_->push_back(with_args("run " + name_, args)); }

private:
    std::string name_;
    bool enabled_;
    event_log* events_;
};

// Window commands "a", "b" and "c", and "off", which is disabled; rewrites
// by name; every hook it hears, in order.
struct recording_plugins : plugin_loader {
    void create_text_commands(text_control_interface&, std::vector<command*>*) override {}
    void register_window(edit_window*, int id) override { events->push_back("register window " + std::to_string(id)); }
    void unregister_window(edit_window*) override { events->push_back("unregister window"); }
    // The hook is logged whether or not a rewrite follows. With "a" mapped to "b" in renames,
    // "rewrite a" is logged and "b" is returned with the arguments unchanged; a name that is not
    // in the map gives an empty result.
    rewritten_command on_window_command(edit_window*, substring name, value const& args) override {
        events->push_back(with_args("rewrite " + name.str(), args));
        auto found = renames.find(name.str());
        if (found == renames.end()) return {};
        return {found->second, args};
    }
    // Only the name is logged; the arguments are left out.
    void on_post_window_command(edit_window*, substring name, value const&) override {
        events->push_back("post " + name.str());
    }
    // The commands take the value of events as it is now, so setting it later does not reach them.
    // No pointer to them is kept here: freeing them falls to whoever receives the list.
    void create_window_commands(edit_window*, std::vector<command*>* out) override {
        for (char const* name : {"a", "b", "c"}) out->push_back(new recording_command(name, true, events));
        out->push_back(new recording_command("off", false, events));
    }
    void on_new(sheet*) override { events->push_back("new"); }
    void on_clone(sheet*) override { events->push_back("clone"); }
    void on_pre_close(sheet*) override { events->push_back("pre_close"); }
    void on_close(sheet*) override { events->push_back("close"); }
    void on_post_move(sheet*) override { events->push_back("post_move"); }
    // A window's project events go to a log of their own.
    void on_new_project(edit_window* w) override { project_event("new", w); }
    void on_load_project(edit_window* w) override { project_event("load", w); }
    void on_pre_save_project(edit_window* w) override {
        project_event("pre_save", w);
        // Calling an empty std::function throws, hence the test. The event is logged first, so it
        // comes before anything the callback causes.
        if (during_pre_save) during_pre_save(w);
    }
    void on_post_save_project(edit_window* w) override { project_event("post_save", w); }
    void on_pre_close_project(edit_window* w) override { project_event("pre_close", w); }
    // Only the file's last name is logged, which keeps a test's temporary folder out of the
    // expected strings. It is taken from the window at the time of the event.
    void project_event(char const* name, edit_window* w) {
        project_events.push_back(std::string(name) + " " + leaf_name(w->project_path()).str());
    }

    event_log* events = nullptr;
    std::map<std::string, std::string> renames;
    // "event project-file-name", e.g. "load p.corvane-project".
    event_log project_events;
    // What a plug-in does while it hears of a save to come.
    std::function<void(edit_window*)> during_pre_save;
};

// Knows one application command, "app_only".
struct recording_window_list : window_list {
    bool quitting() const override { return false; }
    bool safe_mode() const override { return false; }
    history_list& file_history() override { return files; }
    history_list& folder_history() override { return folders; }
    std::string recent_source() override { return "application"; }
    SP<settings> new_window_settings() override { return nullptr; }
    ::window_factory* window_factory() override { return nullptr; }
    ::pane_context* pane_context() override { return nullptr; }
    ::progress_controller* top_progress() override { return nullptr; }
    // Made on the first request, because events is not yet set when the list is constructed. Later
    // requests get the same pointer, which this list owns.
    command* application_command(substring name) override {
        if (name != substring("app_only")) return nullptr;
        if (!app_only) app_only = std::make_unique<recording_command>("app_only", true, events);
        return app_only.get();
    }
    void window_focused(edit_window*) override {}
    void add_recent_file(std::string const& path) override { files.add(std::string(path)); }
    // Counted and not logged, so session saves do not disturb the expected events. Requests for a
    // save soon are not counted.
    void schedule_session_save() override { ++session_saves; }
    void schedule_session_save_soon() override {}
    void close_window(edit_window*) override { events->push_back("close window"); }
    edit_window* create_window() override { return make ? make() : nullptr; }
    history_list& workspace_history() override { return workspaces; }
    // Answers the first window whose workspace path equals the given one exactly, or null. Only
    // windows a test put into holding_workspaces are considered, and they are not owned here.
    edit_window* window_with_workspace(substring path) override {
        for (edit_window* w : holding_workspaces) {
            if (substring(w->workspace_path()) == path) return w;
        }
        return nullptr;
    }
    // The preference becomes part of the text, so one comparison checks both the path and the
    // flag.
    void open_project_or_workspace(std::string const& path, bool prefer_new_window) override {
        events->push_back("open " + path + (prefer_new_window ? " preferring a new window" : ""));
    }

    event_log* events = nullptr;
    int session_saves = 0;
    // Files and workspaces are set to remove duplicates, while folders keeps the default
    // behaviour.
    history_list files{history_list::remove_duplicates};
    history_list folders;
    history_list workspaces{history_list::remove_duplicates};
    // The windows window_with_workspace looks through.
    std::vector<edit_window*> holding_workspaces;
    std::unique_ptr<recording_command> app_only;
    // Makes the new windows create_window answers; none when empty.
    std::function<edit_window*()> make;
};

}  // namespace window_test
