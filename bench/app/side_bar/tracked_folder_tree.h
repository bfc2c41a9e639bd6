#pragma once
// A side-bar folder tree over a git repository, expanded one level, with its
// rows' badges tracked: what the side bar's benches scroll and update.

#include <string>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "bench/platform/start_platform.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_data_source.h"
#include "ui/rows/tree_node_changes.h"
#include "vcs/git_status.h"

struct tracked_folder_tree {
    // Loads `root` unwatched and waits for its repository's first scan; the
    // reason when that fails, else null.
    char const* open(std::string const& root) {
        catalogue_watch_enabled = false;
        folder = SP<catalogue>(new catalogue(&file_system, root, {}, {}, {}, {}, {}, true,
                                             detect_path_functions(root, false), nullptr, 1));
        if (!run_loop_until([&] { return !folder->is_busy(); })) return "the catalogue never loaded";
        rows = SP<folder_catalogue_data_source>(new folder_catalogue_data_source(folder, nullptr, registry, "", true));
        top.insert_child(rows.get(), -1);
        model = SP<flattened_tree_data_source>(new flattened_tree_data_source(&top));
        rows->set_subscriber(model.get());
        expand_node(rows.get(), model.get(), false);
        rows->init_repos();
        run_loop_until([&] { return registry->pending_requests() == 0; });
        repo = registry->find_repo(root);
        if (!repo) return "the repository was not tracked";
        if (!run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }))
            return "the first scan never ended";
        return nullptr;
    }

    ~tracked_folder_tree() {
        if (rows) {
            rows->release_repos();
            rows->set_subscriber(nullptr);
        }
        top.remove_all_children();
        registry = nullptr;
        run_loop_until([] { return true; });
    }

    default_file_system file_system{&px_main_work_queue(), 2};
    // Nothing watched: each scan is one a bench asks for.
    SP<git_repo_registry> registry{new git_repo_registry(nullptr)};
    SP<catalogue> folder;
    SP<folder_catalogue_data_source> rows;
    tree_data_source top{true};
    SP<flattened_tree_data_source> model;
    SP<git_repo> repo;
};
