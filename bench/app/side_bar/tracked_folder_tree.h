#pragma once
// A side-bar folder tree over a git repository, expanded one level, with its
// rows' badges tracked, and the tree control that shows it in a scroll area
// drawn in software: what the side bar's benches scroll and update.

#include <algorithm>
#include <string>
#include <vector>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "bench/platform/start_platform.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "render/skia_render_context.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/draw_control.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/tree_data_source.h"
#include "ui/rows/tree_node_changes.h"
#include "ui/scroll/scroll_area_control.h"
#include "vcs/git_status.h"

struct tracked_folder_tree {
    static constexpr int width = 300, height = 800;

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
        show();
        rows->init_repos();
        run_loop_until([&] { return registry->pending_requests() == 0; });
        repo = registry->find_repo(root);
        if (!repo) return "the repository was not tracked";
        if (!run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }))
            return "the first scan never ended";
        return nullptr;
    }

    // Lays the tree out and draws what the area shows.
    void draw() {
        area->layout_if_needed();
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        draw_control(&context, area, {0, 0, width, height});
    }

    // The pixels the last draw left that are not the white background.
    size_t inked_pixels() const {
        return size_t(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
    }

    ~tracked_folder_tree() {
        // The view goes first, so the rows' removal below tells no table.
        if (window.root) window.root->set_window(nullptr);
        window.root = nullptr;
        area = nullptr;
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
    // The scroll animations' clock, in seconds.
    double seconds = 0;
    fake_window window;
    scroll_area_control* area = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(width) * height);
    skia_render_context context{nullptr, pixel_buffer{pixels.data(), width, height, width},
                                int_rect{{0, 0}, {width, height}}, 0, 1};

private:
    void show() {
        SP<tree_control> view(new tree_control(model, "sidebar_tree"));
        SP<scroll_area_control> scroller(new scroll_area_control(view.get(), view.get()));
        scroller->clock = [this] { return seconds; };
        scroller->set_frame({0, 0, width, height});
        window.attach_root(scroller.get());
        area = scroller.get();
        area->layout_if_needed();
    }
};
