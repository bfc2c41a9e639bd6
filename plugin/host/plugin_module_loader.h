#pragma once
// plugin_module_loader: decides which package's plug-in modules run in
// which runner, tells each runner the zipped packages it may import from,
// loads the modules into a runner once it is ready, reloads and unloads
// them as package files change, and keeps the runners' application
// commands. Main thread only.
//
// A package runs in the version its ".python-version" names, or the
// default one; "User" always in 3.14. While the version files found at the
// start are still being read nothing is sent and nothing loads.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/main_thread_queue.h"
#include "core/substring.h"
#include "plugin/host/api_command.h"
#include "plugin/host/runner_client.h"

class resource_loader;

class plugin_module_loader : public runner_client {
public:
    using ignored_list = function<std::vector<std::string>()>;

    // Listens to the catalogue's changes from now on.
    plugin_module_loader(resource_loader* resources, ignored_list ignored_packages);
    ~plugin_module_loader() override;
    plugin_module_loader(plugin_module_loader const&) = delete;
    plugin_module_loader& operator=(plugin_module_loader const&) = delete;

    void set_default_versions(int default_version, int user_version);
    // The zipped package files (full paths, sorted, ignored ones left out)
    // after every scan of the package folders; the first call also starts
    // the search for version files.
    void read_python_version_files(std::vector<std::string> const& package_files);

    // runner_client
    void on_runner_ready(int version) override;
    void on_runner_disabled(int version) override;
    void set_application_commands(int version, plugin_command_list const& commands) override;
    void clear_view_and_window_commands() override;
    // Run by clear_view_and_window_commands.
    function<void()> on_commands_cleared;

    // Catalogue notices, by resource path.
    void added(substring path);
    void removed(substring path);

    // The version a package's modules go to now: 0 for none (invalid, or
    // its runner dead), 2 for a package of a disabled 3.3 runner.
    int package_python_version(std::string const& package) const;
    int user_python_version() const;
    std::vector<std::string> const& compressed_packages(uint64_t runner_index) const {
        return compressed[runner_index];
    }
    bool is_module_loaded(std::string const& name) const { return loaded_modules.count(name) != 0; }
    bool initial_versions_read() const { return !initial_versions_pending; }
    // The application command of that name, 3.3 runner first; null when
    // neither runner offers one.
    command* find_application_command(substring name) const;
    // The refresh 100 ms after the last module change: the controls'
    // and windows' commands are rebuilt, both runners' application commands
    // let go, and the runners asked to report them again (request 280).
    void refresh_application_commands();

private:
    class change_listener;
    class version_callback;
    using version_set = std::set<int>;

    void read_python_version_file(substring path);
    void on_python_version_read(std::string const& package, int version, std::string const& message);
    void set_package_version(std::string const& package, int version);
    void on_python_version_file_removed(std::string const& package);
    version_set assign_compressed_packages(std::vector<std::string> const& package_files);
    version_set rebuild_compressed_packages();
    void send_compressed_packages(version_set const& changed);
    void load_runner_plugins(int version);
    bool reload_plugin(substring path, bool blocking, int version_filter, bool schedule_refresh);
    bool unload_plugin(substring path, bool schedule_refresh);
    void schedule_command_refresh();
    std::vector<std::string> module_paths() const;

    resource_loader* const resources;
    ignored_list ignored_packages;
    // Each runner's, as it last reported them; emptied for a refresh.
    std::vector<std::unique_ptr<api_command>> application_commands[2];
    bool version_files_scanned = false;
    bool initial_versions_pending = true;
    std::set<std::string> pending_version_packages;
    // Only packages whose version differs from the default, and "User".
    std::map<std::string, int> package_versions;
    int default_python_version = 1;
    std::vector<std::string> compressed[2];
    std::set<std::string> loaded_modules;
    SP<px_timeout_work_proxy> command_refresh;
    // Cleared when the loader goes, so reads still running find it gone.
    std::shared_ptr<plugin_module_loader*> self;
};
