#pragma once
// Both real plugin_runners (3.3 and 3.14), started by the editor's own
// supervision from a folder of their own, with the packages given: each a
// folder under "Packages" holding a ".python-version" file and one plug-in
// module named like the package in lower case. Ready once both are online
// with every module loaded; stopped, reaped and removed at the end. Free of
// GoogleTest, so benchmarks use it too. Needs RUNNER_PATH and RUNNER33_PATH.

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "plugin/editor_transport_side.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/host/plugin_module_loader.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/memory_packages.h"
#include "tests/plugin/host/runner_host_rig.h"

namespace host_testing {

struct runner_package {
    std::string name;     // "Old"
    std::string version;  // the ".python-version" text, "3.3"
    std::string source;   // of the module "Old.old"
};

class real_runners {
public:
    explicit real_runners(std::vector<runner_package> const& packages) {
        owns_notifications = !has_notification_manager();
        if (owns_notifications) set_notification_manager(new NotificationManager(false, [](std::string const&) {}));
        root = std::filesystem::temp_directory_path() / ("real_runners_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        for (char const* folder : {"bin", "data/Packages", "local", "builtin"})
            std::filesystem::create_directories(root / folder);
        std::filesystem::create_symlink(RUNNER_PATH, root / "bin/plugin_runner-3.14");
        std::filesystem::create_symlink(RUNNER33_PATH, root / "bin/plugin_runner-3.3");
        std::vector<std::string> modules;
        for (runner_package const& p : packages) {
            std::string module = p.name;
            for (char& c : module) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::filesystem::path const folder = root / "data/Packages" / p.name;
            std::filesystem::create_directories(folder);
            std::ofstream(folder / ".python-version") << p.version << "\n";
            std::ofstream(folder / (module + ".py")) << p.source;
            files.files["Packages/" + p.name + "/.python-version"] = p.version;
            files.files["Packages/" + p.name + "/" + module + ".py"] = "";
            modules.push_back(p.name + "." + module);
        }
        if (!fresh_host_with_runner_channels(&error)) return;
        set_transport_side(&side);
        loader.set_default_versions(python_3_3, python_3_14);
        loader.read_python_version_files({});
        if (!run_until(&px_main_work_queue(), [this] { return loader.initial_versions_read(); })) {
            error = "the version files were not read";
            return;
        }
        start_plugin_runners(&loader, launch_config_in(root), true);
        ready = run_until(&px_main_work_queue(), [&] {
            if (!plugin_runners_online()) return false;
            for (std::string const& m : modules)
                if (!loader.is_module_loaded(m)) return false;
            return true;
        });
        if (!ready) error = "the runners did not come online with every module";
    }
    ~real_runners() {
        stop_and_reap_plugin_runners();
        set_transport_side(nullptr);
        if (owns_notifications) destroy_notification_manager();
        std::filesystem::remove_all(root);
    }
    real_runners(real_runners const&) = delete;
    real_runners& operator=(real_runners const&) = delete;

    // The data folder that holds "Packages".
    std::filesystem::path data_folder() const { return root / "data"; }
    bool module_loaded(std::string const& name) const { return loader.is_module_loaded(name); }
    // The loader, which holds the runners' application commands.
    plugin_module_loader& modules() { return loader; }

    bool ready = false;
    std::string error;

private:
    bool owns_notifications = false;
    std::filesystem::path root;
    editor_transport_side side{&dispatch_host_request, nullptr};
    memory_packages files;
    plugin_module_loader loader{&files, nullptr};
};

}  // namespace host_testing
