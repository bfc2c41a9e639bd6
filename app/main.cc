// The editor program's entry.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/build_info.h"
#include "app/command_line_args.h"
#include "app/commands/exit_process.h"
#include "app/loader/app_loader.h"
#include "app/startup/plugin_runner_channels.h"
#include "plugin/host/runner_supervision.h"
#include "app/startup/single_instance_client.h"
#include "app/startup/start_windows.h"
#include "core/application_paths.h"
#include "core/crash_reporting.h"
#include "core/file_operations.h"
#include "core/init_core.h"
#include "core/log.h"
#include "core/log_message_router.h"
#include "core/path_functions.h"
#include "core/startup_cache.h"
#include "core/task_pool.h"
#include "index/crawl_worker_main.h"
#include "platform/desktop_integration/default_icons.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/single_instance/server.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/uregex/snippet_transform.h"
#include "zgit/files/sigbus_guard.h"

namespace {

char const application_id[] = "org.corvane.text";

// Files the start-up cache never records: syntaxes and their caches, which
// have caches of their own, and sessions, which change at every run.
char const* const startup_cache_exclusions[] = {
    "*.hidden-tmLanguage", "*.hidden-tmLanguage.cache", "*.hidden-tmLanguage.rcache", "*.tmLanguage",
    "*.tmLanguage.cache",  "*.tmLanguage.rcache",       "*.corvane-syntax",           "*.corvane-syntax.cache",
    "*.corvane-syntax.rcache", "*.tmPreferences",       "*.tmPreferences.cache",      "*.corvane_session",
};

// Joins the paths with colons, smallest size first:
// "<folder>/16x16/corvane-text.png:<folder>/32x32/corvane-text.png" and so on.
std::string icon_list() {
    std::string const folder = get_executable_path() + "/Icon";
    std::string list;
    for (char const* size : {"16x16", "32x32", "48x48", "128x128"})
        list += (list.empty() ? "" : ":") + folder + "/" + size + "/corvane-text.png";
    return list;
}

// Prints the paths in use, so it has to come after init_paths has settled them.
void log_banner(bool safe_mode) {
    CORVANE_LOG_HERE << "startup, version: " << build_number << " linux " << machine_architecture
                     << " channel: " << release_channel;
    if (safe_mode) CORVANE_LOG_HERE << "SAFE MODE - overriding packages, state and cache paths";
    CORVANE_LOG_HERE << "executable: " << get_executable_fname();
    CORVANE_LOG_HERE << "application: " << get_application_path();
    CORVANE_LOG_HERE << "working dir: " << get_current_directory();
    CORVANE_LOG_HERE << "packages path: " << get_packages_path();
    CORVANE_LOG_HERE << "state path: " << get_state_path();
}

// The extra packages and secondary data paths stay empty, which the loader's configuration allows;
// valid_loader_config requires the five other settings made here apart from the ignored names.
app_loader_config loader_config() {
    app_loader_config config;
    config.io_workers = 2;
    config.builtin_packages_path = get_builtin_packages_path();
    config.data_path = get_data_path();
    config.packages_path = get_packages_path();
    config.cache_path = get_cache_path();
    config.ignored_packages = {"Pavonet"};
    return config;
}

}  // namespace

int main(int argc, char** argv) {
    init_core();
    install_snippet_transforms();
    register_plist_keys();
    // Looked for at any position and before the normal parse, so a crawl worker never reaches the
    // single-instance exchange or the window set-up.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--crawl") == 0) return crawl_worker_main(argc, argv);

    // The loader keeps a bare pointer to this and to the router below. Both live in main's frame,
    // which lasts as long as the main loop runs.
    command_line_args args;
    parse_command_line(argc, argv, &args);
    // Help and version answer before the paths and the single instance are touched, so they print
    // here even while another editor is running.
    if (args.help) {
        print_usage(args.argv0 ? leaf_name(args.argv0) : substring("corvane_text"));
        return 0;
    }
    if (args.version) {
        std::printf("%s Build %s\n", product_name, build_number);
        return 0;
    }
    if (args.debug) {
        // Each log line shows as it is written, also through a pipe.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        enable_console_logging();
    }
    log_message_router router;

    bool safe_mode_by_platform = false;
    // The platform is asked only when the command line did not already choose safe mode; the
    // second flag lets init_paths tell the two cases apart.
    if (!args.safe_mode && px_safe_mode_requested()) args.safe_mode = safe_mode_by_platform = true;
    init_paths(product_name, true, safe_mode_by_platform, &args.safe_mode);

    // The instance name is made from the data path, so init_paths must have run by now.
    single_instance_start const instance = {argc, argv, single_instance_name(get_data_path()),
                                            get_executable_fname()};
    // A status means this process has nothing left to do but exit with it; no status means it goes
    // on to become the editor.
    if (std::optional<int> status = settle_single_instance(instance, &args)) {
        // Handed over: the libraries still binding for a window are not
        // waited for, as a normal exit would.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(*status);
    }

    // From here on each failure exit also destroys the single-instance server, so that later
    // starts do not find an instance that is going away.
    if (!px_init(product_name, application_id, &argc, &argv, false)) {
        std::fputs("Unable to init px\n", stderr);
        px_destroy_single_instance_server();
        return 1;
    }
    register_editor_crash_handler();
    zgit::install_sigbus_handler();
    log_banner(args.safe_mode);

    std::string error;
    if (!init_plugin_runner_channels(&error)) {
        std::fprintf(stderr, "Unable to init shm: %s\n", error.c_str());
        px_destroy_single_instance_server();
        return 1;
    }
    load_startup_cache((get_cache_path() + "/Default/Startup.cache").c_str(), startup_cache_exclusions,
                       std::size(startup_cache_exclusions), false);
    px_set_default_icons(icon_list().c_str());

    // Never destroyed on the normal path: the process ends in _exit.
    auto* loader = new app_loader(loader_config(), &args, &router);
    // Set before start, since the loader calls it when the start-up loads are done. When no window
    // could be started, the main loop is told to quit instead of idling without one.
    loader->loaded = [](app_loader* loaded) {
        if (!start_windows(loaded)) px_quit_after_last_window();
    };
    // A refused configuration has started nothing, so the loader can be deleted directly; the
    // plugin runners and the server set up earlier are then taken down in turn.
    if (!loader->start()) {
        CORVANE_LOG_HERE << "Unable to init loader";
        delete loader;
        stop_plugin_runners();
        px_destroy_single_instance_server();
        return 1;
    }
    init_task_pool();
    // Blocks until the program is asked to quit; the lines after it are the normal way out.
    px_run_main_loop();
    CORVANE_LOG_HERE << "shutdown";
    exit_process();
}
