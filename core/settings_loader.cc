#include "core/settings_loader.h"

#include <utility>
#include <vector>

#include "core/error.h"
#include "core/json_reader.h"
#include "core/json_rewriter.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/notification_manager.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

// An asynchronous load: the reads not yet applied (plus one while they are
// being issued) and who hears of the top layer.
struct pending_settings_load {
    std::unique_ptr<load_settings_callback> callback;
    SP<settings> top;
    int outstanding = 1;

    void count_down() {
        if (--outstanding > 0) return;
        callback->settings_loaded(top);
        delete this;
    }
};

namespace {

constexpr unsigned long settings_size_limit = 1073741824;

void report(notification_target* notifications, error const& e) { report_error(notifications, e.format()); }

error make_error(char const* action, std::string message, std::string const& path, int line, int column) {
    error e;
    e.action = action;
    e.message = std::move(message);
    e.add_context(path, line, column);
    return e;
}

// The members of an object, or none for an empty or comment-only file.
// False for any other value.
bool members_of(value& v, value_map* out) {
    if (v.is_null()) return true;
    if (v.kind() != vkOBJECT) return false;
    *out = std::move(v.as_object());
    return true;
}

}  // namespace

read_settings_callback::read_settings_callback(pending_settings_load* pending, notification_target* notifications,
                                               SP<settings_file> file)
    : pending(pending), notifications(notifications), file(std::move(file)) {}

void read_settings_callback::on_worker(substring, char const* data, size_t size) {
    if (!data) return;
    int line = -1;
    int column = -1;
    char const* message = "";
    parsed = true;
    if (parse_value(substring(data, data + size), &parsed_value, &line, &column, &message)) return;
    parse_failed = true;
    report(notifications, make_error("parse settings", message, file->path, line, column));
}

void read_settings_callback::on_requester(substring, char const*, size_t) {
    if (parsed) {
        file->unparsed = parse_failed;
        value_map members;
        if (parse_failed) {
            // The layer keeps what it had until the file parses again.
        } else if (members_of(parsed_value, &members)) {
            file->layer->assign(members);
        } else {
            report(notifications, make_error("load settings", "Settings must be a json object", file->path, -1, -1));
        }
    }
    if (pending) {
        pending->count_down();
    } else {
        file->layer->notify_changed();
    }
}

settings_loader::settings_loader(resource_loader* resources, notification_target* notifications)
    : resources(resources), notifications(notifications) {
    resources->add_listener(this, this);
}

settings_loader::~settings_loader() { resources->remove_listener(this); }

SP<settings_file> settings_loader::make_file(std::string const& path, SP<settings> const& parent) {
    SP<settings_file> file(new settings_file());
    file->path = path;
    if (parent) file->layer->add_parent(parent);
    files[path] = file;
    return file;
}

namespace {

// The copies of a settings file in merge order, as resource paths.
std::vector<std::string> copies_of(resource_loader* resources, char const* name) {
    memory_arena arena(4096);
    std::vector<file_info> found;
    resources->find_resource_variants(name, false, &found, &arena);
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (file_info const& f : found) paths.push_back(f.path.str());
    return paths;
}

std::string user_path_of(char const* name) { return std::string(resource_loader::user_prefix) + name; }

}  // namespace

SP<settings> settings_loader::load(char const* name) {
    std::string const user_path = user_path_of(name);
    if (auto const it = files.find(user_path); it != files.end()) return it->second->layer;

    SP<settings> top;
    bool has_user_copy = false;
    for (std::string const& path : copies_of(resources, name)) {
        string_buffer text;
        read_file_error failure;
        if (!resources->read_resource(path, &text, settings_size_limit, &failure)) text.length = 0;
        SP<settings_file> file = make_file(path, top);
        value parsed;
        int line = -1;
        int column = -1;
        char const* message = "";
        value_map members;
        if (!parse_value(substring(text.data, text.data + text.length), &parsed, &line, &column, &message)) {
            file->unparsed = true;
            report(notifications, make_error("parse settings", message, path, line, column));
        } else if (members_of(parsed, &members)) {
            file->layer->assign(members);
        }
        has_user_copy = has_user_copy || substring(path).begins_with(resource_loader::user_prefix);
        top = file->layer;
    }
    if (!has_user_copy) top = make_file(user_path, top)->layer;
    return top;
}

void settings_loader::load(char const* name, load_settings_callback* callback) {
    std::string const user_path = user_path_of(name);
    if (auto const it = files.find(user_path); it != files.end()) {
        callback->settings_loaded(it->second->layer);
        delete callback;
        return;
    }
    // The whole chain exists at once, empty, so later loads find it.
    std::vector<SP<settings_file>> chain;
    SP<settings> top;
    bool has_user_copy = false;
    for (std::string const& path : copies_of(resources, name)) {
        chain.push_back(make_file(path, top));
        has_user_copy = has_user_copy || substring(path).begins_with(resource_loader::user_prefix);
        top = chain.back()->layer;
    }
    if (!has_user_copy) top = make_file(user_path, top)->layer;

    auto* pending = new pending_settings_load{std::unique_ptr<load_settings_callback>(callback), top};
    for (SP<settings_file> const& file : chain) {
        ++pending->outstanding;
        resources->read_resource_async(file->path, new read_settings_callback(pending, notifications, file),
                                       settings_size_limit);
    }
    pending->count_down();
}

bool settings_loader::save(char const* name) {
    load(name);
    std::string const user_path = user_path_of(name);
    settings_file const& file = *files.at(user_path);

    string_buffer text;
    read_file_error failure = read_file_error::not_found;
    bool const read = resources->read_resource(user_path, &text, settings_size_limit, &failure);
    if (!read && failure != read_file_error::not_found) {
        report(notifications, make_error("save settings", "the file cannot be read", user_path, -1, -1));
        return false;
    }
    if (!read) text.length = 0;
    // A file that does not parse now, or did not at its last read, would be
    // rewritten with the user's keys turned into comments.
    value current;
    substring const current_text(text.data, text.data + text.length);
    if (file.unparsed || !parse_value(current_text, &current, nullptr, nullptr, nullptr)) {
        report(notifications, make_error("save settings", "the file has errors; fix them before saving", user_path,
                                         -1, -1));
        return false;
    }

    string_buffer updated;
    write_update_value_in_place(value(file.layer->own_values()), current_text, &updated, line_ending::LF);
    if (!resources->write_resource(user_path, substring(updated.data, updated.data + updated.length),
                                   write_file_atomic | write_file_fsync)) {
        CORVANE_LOG_HERE << "Unable to write settings file: " << user_path;
        return false;
    }
    return true;
}

void settings_loader::on_resource_modified(substring path) {
    auto const it = files.find(path.str());
    if (it == files.end()) return;
    CORVANE_LOG_HERE << "reloading settings " << path;
    resources->read_resource_async(path, new read_settings_callback(nullptr, notifications, it->second),
                                   settings_size_limit);
}

void settings_loader::on_resource_added(substring path) { on_resource_modified(path); }

void settings_loader::on_resource_removed(substring path) {
    auto const it = files.find(path.str());
    if (it == files.end()) return;
    CORVANE_LOG_HERE << "reloading settings " << path;
    value_map none;
    it->second->unparsed = false;
    it->second->layer->assign(none);
    it->second->layer->notify_changed();
}
