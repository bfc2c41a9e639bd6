#include "plugin/host/plugin_module_loader.h"

#include <algorithm>

#include "core/escape_for_display.h"
#include "core/file_callbacks.h"
#include "core/file_info.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/resource_loader.h"
#include "core/wildcard_match.h"
#include "plugin/host/plugin_module_path.h"
#include "plugin/host/python_version_file.h"
#include "plugin/host/runner_events.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"

namespace {

constexpr int command_refresh_delay_ms = 100;
constexpr unsigned long version_file_limit = 32;
char const* const shared_packages[] = {"Default", "CSS", "Diff", "HTML", "ShellScript"};

bool is_shared_package(substring name) {
    return std::any_of(std::begin(shared_packages), std::end(shared_packages),
                       [&](char const* shared) { return name == substring(shared); });
}

substring last_component(substring path) {
    char const* start = path.end;
    while (start > path.begin && start[-1] != '/') --start;
    return substring(start, path.end);
}

int slash_count(substring path) { return int(std::count(path.begin, path.end, '/')); }

bool is_version_file_path(substring path) {
    return last_component(path) == substring(".python-version") && slash_count(path) == 2;
}

// Packages/Foo/.python-version -> Foo.
std::string package_of_version_file(substring path) {
    substring const parent(path.begin, last_component(path).begin - (path.empty() ? 0 : 1));
    substring const name = last_component(parent);
    return std::string(name.begin, name.end);
}

// A package file's name without folder and extension.
std::string package_file_name(std::string const& file) {
    substring const leaf = last_component(substring(file));
    char const* dot = leaf.end;
    while (dot > leaf.begin && dot[-1] != '.') --dot;
    return std::string(leaf.begin, dot > leaf.begin ? dot - 1 : leaf.end);
}

bool runner_takes_modules(int version) {
    plugin_runner_state const state = plugin_runner_state_of(version);
    return state == runner_ready || state == runner_loaded || state == runner_online;
}

}  // namespace

class plugin_module_loader::change_listener : public resource_change_listener {
public:
    explicit change_listener(plugin_module_loader* loader) : loader(loader) {}
    void on_resource_modified(substring path) override { loader->added(path); }
    void on_resource_added(substring path) override { loader->added(path); }
    void on_resource_removed(substring path) override { loader->removed(path); }

private:
    plugin_module_loader* const loader;
};

class plugin_module_loader::version_callback : public read_file_callback {
public:
    version_callback(std::shared_ptr<plugin_module_loader*> loader, std::string package)
        : loader(std::move(loader)), package(std::move(package)) {}
    void on_worker(substring, char const*, size_t) override {}
    void on_requester(substring path, char const* data, size_t size) override {
        if (!*loader) return;
        python_version_reading const reading = read_python_version(package, path, data, size);
        (*loader)->on_python_version_read(package, reading.version, reading.message);
    }

private:
    std::shared_ptr<plugin_module_loader*> const loader;
    std::string const package;
};

plugin_module_loader::plugin_module_loader(resource_loader* resources, ignored_list ignored_packages)
    : resources(resources), ignored_packages(std::move(ignored_packages)),
      self(std::make_shared<plugin_module_loader*>(this)) {
    package_versions["User"] = python_3_14;
    resources->add_listener(this, new change_listener(this));
}

plugin_module_loader::~plugin_module_loader() {
    if (command_refresh) px_cancel_timeout(command_refresh);
    resources->remove_listeners(this);
    *self = nullptr;
}

void plugin_module_loader::set_default_versions(int default_version, int user_version) {
    default_python_version = default_version;
    package_versions["User"] = user_version;
}

int plugin_module_loader::package_python_version(std::string const& package) const {
    auto const found = package_versions.find(package);
    int const version = found == package_versions.end() ? default_python_version : found->second;
    if (version != python_3_3 && version != python_3_14) return python_invalid;
    plugin_runner_state const state = plugin_runner_state_of(version);
    if (state == runner_dead) return python_invalid;
    if (state == runner_disabled) return python_3_14;
    return version;
}

int plugin_module_loader::user_python_version() const {
    auto const found = package_versions.find("User");
    return found == package_versions.end() ? default_python_version : found->second;
}

void plugin_module_loader::read_python_version_files(std::vector<std::string> const& package_files) {
    if (!version_files_scanned) {
        memory_arena arena(4096);
        std::vector<file_info> found;
        resources->find_resources(substring(".python-version"), &found, &arena);
        for (file_info const& file : found) {
            if (is_plugin_path(file.path)) read_python_version_file(file.path);
        }
        version_files_scanned = true;
    }
    if (initial_versions_pending) {
        assign_compressed_packages(package_files);
        if (pending_version_packages.empty()) {
            initial_versions_pending = false;
            send_compressed_packages({});
        }
        return;
    }
    version_set const changed = assign_compressed_packages(package_files);
    if (!changed.empty()) send_compressed_packages(changed);
}

void plugin_module_loader::read_python_version_file(substring path) {
    std::string const package = package_of_version_file(path);
    pending_version_packages.insert(package);
    px_run_on_main_thread(
        [loader = self, package, path = std::string(path.begin, path.end)] {
            if (!*loader) return;
            (*loader)->resources->read_resource_async(substring(path), new version_callback(loader, package),
                                                      version_file_limit);
        },
        0);
}

void plugin_module_loader::on_python_version_read(std::string const& package, int version,
                                                  std::string const& message) {
    pending_version_packages.erase(package);
    if (package == "User") {
        CORVANE_LOG_HERE << "ignoring .python-version inside User package";
    } else {
        if (version == python_invalid && !message.empty()) CORVANE_LOG_HERE << message;
        if (!initial_versions_pending) {
            set_package_version(package, version);
            return;
        }
        if (!package_versions.count(package) && version != default_python_version)
            package_versions[package] = version;
    }
    if (initial_versions_pending && pending_version_packages.empty()) {
        initial_versions_pending = false;
        rebuild_compressed_packages();
        send_compressed_packages({});
    }
}

plugin_module_loader::version_set plugin_module_loader::assign_compressed_packages(
    std::vector<std::string> const& package_files) {
    std::vector<std::string> lists[2];
    std::vector<std::string> shared;
    std::string const* previous = nullptr;
    for (std::string const& file : package_files) {
        if (previous && *previous == file) continue;
        previous = &file;
        std::string const name = package_file_name(file);
        if (is_shared_package(substring(name))) shared.push_back(file);
        int const version = package_python_version(name);
        if (version != python_invalid) lists[python_version_to_runner(version)].push_back(file);
    }
    for (std::vector<std::string>& list : lists) {
        for (std::string const& file : shared) {
            auto const at = std::lower_bound(list.begin(), list.end(), file);
            if (at == list.end() || *at != file) list.insert(at, file);
        }
    }
    version_set changed;
    for (uint64_t index = 0; index < 2; ++index) {
        if (lists[index] != compressed[index]) changed.insert(runner_python_version(index));
        compressed[index] = std::move(lists[index]);
    }
    return changed;
}

plugin_module_loader::version_set plugin_module_loader::rebuild_compressed_packages() {
    std::vector<std::string> all = compressed[0];
    all.insert(all.end(), compressed[1].begin(), compressed[1].end());
    std::sort(all.begin(), all.end());
    return assign_compressed_packages(all);
}

void plugin_module_loader::send_compressed_packages(version_set const& changed) {
    if (initial_versions_pending) return;
    for (uint64_t index = 0; index < 2; ++index) {
        int const version = runner_python_version(index);
        if (!changed.empty() && !changed.count(version)) continue;
        plugin_runner_state const state = plugin_runner_state_of(version);
        if (state == runner_started || state == runner_dead) continue;
        plugin_update_compressed_packages(version, compressed[index]);
        set_plugin_runner_flag(version, runner_flag_compressed_packages);
        if (plugin_runner_ready_to_load(version)) {
            set_plugin_runner_state(version, runner_ready);
            load_runner_plugins(version);
        }
    }
}

void plugin_module_loader::on_runner_ready(int version) {
    if (initial_versions_pending) return;
    send_compressed_packages({version});
}

void plugin_module_loader::on_runner_disabled(int) { rebuild_compressed_packages(); }

std::vector<std::string> plugin_module_loader::module_paths() const {
    memory_arena arena(4096);
    std::vector<file_info> found;
    resources->find_resources(substring("*.py"), &found, &arena);
    std::vector<std::string> paths;
    for (file_info const& file : found) {
        if (is_plugin_path(file.path)) paths.emplace_back(file.path.begin, file.path.end);
    }
    return paths;
}

void plugin_module_loader::load_runner_plugins(int version) {
    if (initial_versions_pending || plugin_runner_state_of(version) != runner_ready) return;
    for (std::string const& path : module_paths()) reload_plugin(substring(path), false, version, false);
    plugin_load_finished(version);
}

bool plugin_module_loader::reload_plugin(substring path, bool blocking, int version_filter, bool schedule_refresh) {
    plugin_module const module = plugin_module_from_path(path);
    if (pending_version_packages.count(module.package)) return false;
    int const version = package_python_version(module.package);
    if (version == python_invalid) return false;
    if (version_filter != python_any && version_filter != version) return false;
    if (!runner_takes_modules(version)) return false;
    if (!is_loadable_module_name(substring(module.name))) {
        // Escaped: a file name may hold line breaks that would forge log lines.
        string_buffer shown;
        escape_for_display(path.begin, path.length(), &shown);
        CORVANE_LOG_HERE << "ignoring plugin " << std::string(shown.data, shown.length) << ": not a module name";
        return false;
    }
    loaded_modules.insert(module.name);
    if (blocking) plugin_reload_plugin_blocking(version, module.name);
    else plugin_reload_plugin(version, module.name);
    if (schedule_refresh) schedule_command_refresh();
    return true;
}

bool plugin_module_loader::unload_plugin(substring path, bool schedule_refresh) {
    plugin_module const module = plugin_module_from_path(path);
    int const version = package_python_version(module.package);
    if (version == python_invalid) return false;
    loaded_modules.erase(module.name);
    plugin_unload_plugin(version, module.name);
    if (schedule_refresh) schedule_command_refresh();
    return true;
}

void plugin_module_loader::schedule_command_refresh() {
    bool any_loaded = false;
    for (int version : {python_3_3, python_3_14}) {
        plugin_runner_state const state = plugin_runner_state_of(version);
        any_loaded |= state == runner_loaded || state == runner_online;
    }
    if (!any_loaded) return;
    if (command_refresh) px_cancel_timeout(command_refresh);
    command_refresh = px_set_timeout(
        [loader = self] {
            if (*loader) (*loader)->refresh_application_commands();
        },
        command_refresh_delay_ms);
}

void plugin_module_loader::set_package_version(std::string const& package, int version) {
    int const old = package_python_version(package);
    std::vector<std::string> modules;
    for (std::string const& path : module_paths()) {
        if (plugin_module_from_path(substring(path)).package == package) modules.push_back(path);
    }
    if (old != version) {
        for (std::string const& path : modules) {
            if (is_module_loaded(plugin_module_from_path(substring(path)).name)) unload_plugin(substring(path), false);
        }
    }
    if (version == default_python_version) package_versions.erase(package);
    else package_versions[package] = version;
    version_set const changed = rebuild_compressed_packages();
    if (!changed.empty()) send_compressed_packages(changed);
    for (std::string const& path : modules) {
        if (!is_module_loaded(plugin_module_from_path(substring(path)).name))
            reload_plugin(substring(path), false, version, false);
    }
    schedule_command_refresh();
}

void plugin_module_loader::on_python_version_file_removed(std::string const& package) {
    if (initial_versions_pending) {
        rebuild_compressed_packages();
        return;
    }
    std::vector<std::string> const ignored = ignored_packages ? ignored_packages() : std::vector<std::string>();
    bool const is_ignored = std::find(ignored.begin(), ignored.end(), package) != ignored.end();
    px_run_on_main_thread(
        [loader = self, package, is_ignored] {
            if (!*loader) return;
            if (is_ignored) (*loader)->package_versions.erase(package);
            else (*loader)->set_package_version(package, (*loader)->default_python_version);
        },
        0);
}

void plugin_module_loader::added(substring path) {
    if (!version_files_scanned || !is_plugin_path(path)) return;
    if (wildcard_match(substring("*.py"), path, false)) {
        px_run_on_main_thread(
            [loader = self, file = std::string(path.begin, path.end)] {
                if (*loader) (*loader)->reload_plugin(substring(file), true, python_any, true);
            },
            0);
    }
    if (is_version_file_path(path)) read_python_version_file(path);
}

void plugin_module_loader::removed(substring path) {
    if (!version_files_scanned || !is_plugin_path(path)) return;
    if (wildcard_match(substring("*.py"), path, false)) unload_plugin(path, true);
    if (is_version_file_path(path)) on_python_version_file_removed(package_of_version_file(path));
}

void plugin_module_loader::set_application_commands(int version, plugin_command_list const& commands) {
    int const index = python_version_to_runner(version);
    if (index < 0) return;
    application_commands[index].clear();
    for (auto const& [object, name] : commands)
        application_commands[index].push_back(std::make_unique<api_command>(version, object, name));
}

void plugin_module_loader::clear_view_and_window_commands() {
    if (on_commands_cleared) on_commands_cleared();
}

void plugin_module_loader::refresh_application_commands() {
    clear_view_and_window_commands();
    for (auto& list : application_commands) list.clear();
    plugin_create_application_commands();
}

command* plugin_module_loader::find_application_command(substring name) const {
    for (auto const& list : application_commands) {
        for (std::unique_ptr<api_command> const& c : list) {
            if (substring(c->name()) == name) return c.get();
        }
    }
    return nullptr;
}
