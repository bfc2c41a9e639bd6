/*
 * Sets up just enough of the program for an indexing worker: paths, the platform layer, the
 * package files and their protocols. The paths come first because the startup cache and the mounts
 * are found through them. The loader's callback runs inside the main loop and ends the process
 * there.
 */
#include "index/crawl_worker_main.h"

#include <cstdio>

#include "app/resources/file_protocol.h"
#include "app/resources/resource_protocol.h"
#include "catalogue/catalogue.h"
#include "catalogue/mounted_resource_loader.h"
#include "core/application_paths.h"
#include "core/current_process.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/startup_cache.h"
#include "core/task_pool.h"
#include "core/url_protocol.h"
#include "index/crawl_app_loader.h"
#include "index/worker_protocol.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"

int crawl_worker_main(int argc, char** argv) {
    if (argc != crawl_worker_argument_count) {
        std::fputs("Invalid argument count\n", stderr);
        return 1;
    }
    set_current_process_background_priority();
    // argv[0] to argv[4] are the program, "--crawl", the two channel names and the editor's
    // process id, so the three folders start at 5.
    init_paths_from_args(3, argv + 5);
    catalogue_watch_enabled = false;
    if (!px_init("Corvane Text", "org.corvane.text", &argc, &argv, true)) {
        std::fputs("Unable to init px\n", stderr);
        return 1;
    }

    default_file_system files(&px_main_work_queue(), 1);
    mounted_resource_loader resources(".corvane-package", &files, detect_path_functions);
    register_url_protocol(new file_protocol(&files));
    register_url_protocol(new resource_protocol(&resources));
    load_startup_cache((get_cache_path() + "/Default/Startup.cache").c_str(), nullptr, 0, true);
    init_single_worker_task_pool();
    {
        // Its last callback runs the request loop and ends the process.
        crawl_app_loader loader(&resources, argv);
        px_run_main_loop();
    }
    // The protocols point at `files` and `resources`, locals of this function, so they go first.
    clear_url_protocols();
    return 0;
}
