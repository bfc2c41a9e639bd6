/*
 * Reads, writes and creates workspace files, keeping no state of its own between calls. A switch
 * goes through read_workspace_for_switch, which may first create a missing file and then reads it
 * like any other. Creation never overwrites, while write_workspace replaces the whole file. The
 * history passed in gains a path only after a successful read or write.
 */
#include "app/window/workspace/workspace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/error.h"
#include "core/file_info.h"
#include "core/history_list.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "core/write_file.h"

namespace {

// 1 GiB, the most read_file is asked to take in.
constexpr unsigned long workspace_size_limit = 1073741824;

// Makes a new workspace holding "{}"; an existing file is left as it is.
bool create_empty_workspace(std::string const& path) {
    // O_EXCL makes the check and the creation one step: a file that already exists fails here and
    // is never truncated.
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool const written = ::write(fd, "{}", 2) == 2;
    // close comes first in the condition, so the descriptor is released even when the write fell
    // short.
    return close(fd) == 0 && written;
}

}  // namespace

bool read_workspace(std::string const& path, value* out, notification_target* notifications, history_list* history) {
    out->set_object();
    if (path.empty() || path[0] != '/') return false;
    std::string text;
    if (!read_file(path.c_str(), &text, workspace_size_limit, nullptr)) return false;
    // Parsed into a local, so after a failure the caller still holds the empty object set above.
    value v;
    int line = -1;
    int column = -1;
    char const* message = "";
    bool parsed = parse_value(text, &v, &line, &column, &message);
    if (parsed && v.kind() != vkOBJECT) {
        parsed = false;
        // The text did parse, so there is no position to report; -1 stands for none, as before the
        // parse.
        line = -1;
        column = -1;
        message = "invalid workspace format, expected a map";
    }
    if (!parsed) {
        error e;
        e.action = "parse workspace";
        e.message = message;
        e.add_context(path, line, column);
        report_error(notifications, e.format());
        return false;
    }
    *out = std::move(v);
    value_map& state = out->as_object();
    // For "/w/site.corvane-workspace" holding "{}", the state becomes one member, "project", with
    // "/w/site.corvane-project".
    if (state.find("project") == state.end()) state["project"] = with_extension(path, "corvane-project");
    if (history) history->add(std::string(path));
    return true;
}

bool write_workspace(std::string const& path, value const& state, notification_target* notifications,
                     history_list* history) {
    string_buffer text;
    write_pretty_value(state, &text);
    unsigned int const flags = write_file_atomic | write_file_fsync | write_file_private | write_file_keep_read_only;
    if (!write_file(path.c_str(), text.data, text.length, flags)) {
        report_error(notifications, "Unable to write workspace " + path);
        return false;
    }
    if (history) history->add(std::string(path));
    return true;
}

bool read_workspace_for_switch(std::string const& path, value* out, notification_target* notifications,
                               history_list* history) {
    if (path.empty()) {
        out->set_object();
        return true;
    }
    // The result isn't needed: whether the file was made, was there already or couldn't be made,
    // the read below decides.
    create_workspace_beside_project(path);
    if (read_workspace(path, out, notifications, history)) return true;
    CORVANE_LOG_HERE << "Ignoring invalid workspace " << path;
    return false;
}

std::string workspace_for_opened_path(std::string const& path) {
    if (extension(path) == "corvane-workspace") return path;
    // create_empty_workspace also answers false for a file that is already there, so a failure is
    // logged only if the file is still missing afterwards.
    std::string workspace = with_extension(path, "corvane-workspace");
    // A folder that cannot take it still lets the project open.
    if (!workspace.empty() && !create_empty_workspace(workspace) && !file_exists(workspace.c_str()))
        CORVANE_LOG_HERE << "Unable to create workspace " << workspace;
    return workspace;
}

bool create_workspace_beside_project(std::string const& path) {
    // An existing workspace or a missing project ends it here, so a mistyped path doesn't leave a
    // new file behind.
    if (file_exists(path.c_str()) || !file_exists(with_extension(path, "corvane-project").c_str())) return false;
    CORVANE_LOG_HERE << "Workspace doesn't exist, but a project was found instead";
    return create_empty_workspace(path);
}
