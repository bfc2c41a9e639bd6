/*
 * Ties a window to its index controller. The constructor fills in the callbacks through which the
 * controller reports messages and crawls and asks about syntaxes, then subscribes to syntax, git
 * and folder changes. A changed folder list leads to new catalogues, which are given the
 * controller; its crawls come back through show_task and hide_task. The destructor withdraws the
 * folder callback, then drops the catalogues while the controller still exists.
 */
#include "app/index/index_addon.h"

#include "app/window/app_window.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_filters.h"
#include "app/window/folders/folder_list.h"
#include "app/window/status_bar/progress_controller.h"
#include "index/controller/index_catalogue_folders.h"
#include "index/file_indexer.h"
#include "index/shared_crawl_storage.h"
#include "index/syntax_hash.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/syntax_catalogue.h"

// A crawl among the window's tasks.
class crawler_task final : public task_progress {
public:
    // The job is borrowed: both answers are read from it, so hide_task must drop this object
    // before the crawler goes.
    explicit crawler_task(crawler* job) : job(job) {}
    double fraction() override { return job->progress(); }
    char const* description() override { return job->progress_text(); }

private:
    crawler* const job;
};

namespace {

// The result refers into `options` and lives no longer than they do. The keys and the pattern
// lists share one order; an unlisted key gets the first list.
std::vector<std::string> const& own_list(folder_options const& options, char const* key) {
    for (size_t i = 0; i < folder_pattern_keys.size(); ++i) {
        if (substring(key) == substring(folder_pattern_keys[i])) return options.patterns[i];
    }
    return options.patterns[0];
}

// Plain text (also a name no syntax claims), JSON and YAML are not worth
// indexing.
bool indexed_syntax_for(TextServices* text, substring name) {
    // Without a catalogue no name can be ruled out, so it counts as indexed.
    if (!text || !text->catalogue) return true;
    substring const path = text->catalogue->find_syntax_for_file(name);
    return !path.empty() && !is_unindexed_syntax(path);
}

}  // namespace

index_addon::index_addon(SP<settings> preferences, TextServices* text_services, app_window& owner,
                         async_file_system* files, command_maker maker, index_controller_parts parts)
    : app_addon(addon_index),
      text(text_services),
      window(owner),
      file_system(files),
      make_command(std::move(maker)),
      folder_list(owner.folder_list()),
      progress(owner.progress_controller()),
      window_settings(owner.as_edit_window() ? owner.as_edit_window()->window_settings() : nullptr),
      git(owner.git_repo_registry()) {
    parts.preferences = std::move(preferences);
    if (!parts.storage) parts.storage = shared_crawl_storage();
    if (progress) parts.messages = [log = progress](std::string const& line) { log->report_message(line); };
    parts.task_added = [this](crawler* job) { show_task(job); };
    parts.task_removed = [this](crawler* job) { hide_task(job); };
    // Worked out at each call from the syntaxes as they are then; 0 when the catalogue or the meta
    // info is absent.
    parts.syntax_stamp = [services = text] {
        return services && services->catalogue && services->meta_info
                   ? current_syntax_stamp(*services->catalogue, *services->meta_info)
                   : 0;
    };
    parts.known_extension = [services = text](substring name) { return indexed_syntax_for(services, name); };
    controller = SP<index_controller>(new index_controller(std::move(parts)));
    // Subscribed only once the controller exists, since the observer restarts it.
    if (text && text->catalogue) packages_changed.observe(&text->catalogue->change_value);
    if (text && text->meta_info) packages_changed.observe(text->meta_info.get());
    if (git) git->add_listener(this);
    if (folder_list) {
        folder_callback = folder_list->add_change_callback([this] { follow_folders(); });
        // The folders that are already open are taken in here, without waiting for a change.
        follow_folders();
    }
}

index_addon::~index_addon() {
    // The callback captures this add-on, so it must not outlive it.
    if (folder_list) folder_list->remove_change_callback(folder_callback);
    catalogues.reset();
    controller->stop_crawler(false);
    if (git) git->remove_listener(this);
}

void index_addon::follow_folders() {
    ::folder_list* list = folder_list.get();
    std::vector<index_catalogue_folders::folder> now;
    std::vector<std::string> paths;
    for (int i = 0; list && i < list->folder_count(); ++i) {
        folder_list::folder const& f = list->folder_at(i);
        // These patterns come from the folder's index keys alone; the filters below also draw on
        // the window's settings.
        include_exclude_filter own{patterns_of(own_list(f.options, "index_include_patterns")),
                                   patterns_of(own_list(f.options, "index_exclude_patterns"))};
        index_catalogue_folders::folder entry{f.path, std::move(own), {}, {}, {}};
        // The folders' files as the window's other catalogues list them.
        folder_filters filters = folder_filters_of(window_settings.get(), f.options);
        entry.files = std::move(filters.files);
        entry.dirs = std::move(filters.folders);
        entry.binary = std::move(filters.binary);
        now.push_back(std::move(entry));
        paths.push_back(f.path);
    }
    if (paths == folder_paths && catalogues) return;
    folder_paths = paths;
    // The old catalogues go first, so that two sets do not exist side by side. Without folders or
    // a file system none are made, and folders() gives null.
    catalogues.reset();
    if (!now.empty() && file_system)
        catalogues = std::make_unique<index_catalogue_folders>(file_system, std::move(now), controller.get());
}

void index_addon::show_task(crawler* job) {
    auto made = std::make_unique<crawler_task>(job);
    if (progress) progress->add_task(made.get());
    // The map owns the task; the progress controller was given only a raw pointer.
    tasks[job] = std::move(made);
}

void index_addon::hide_task(crawler* job) {
    auto const found = tasks.find(job);
    if (found == tasks.end()) return;
    // Taken off the progress controller before the erase, which destroys the task it points to.
    if (progress) progress->remove_task(found->second.get());
    tasks.erase(found);
}

void index_addon::add_commands(std::vector<command*>* out) {
    if (make_command) out->push_back(make_command(this, window, text));
}

void index_addon::save_state(value* state) {
    // Another kind of value is turned into an object first; an existing object keeps its other
    // entries.
    if (state->kind() != vkOBJECT) state->set_object();
    state->as_object()["select_symbol"] = to_value(panel_state);
}

// A state that is no object, or has no entry for the panel, leaves the filter state as it was.
void index_addon::load_state(value const& state) {
    if (state.kind() != vkOBJECT) return;
    auto const found = state.as_object().find("select_symbol");
    if (found != state.as_object().end()) from_value(found->second, &panel_state);
}

void index_addon::stop_background_work(bool wait) { controller->stop_crawler(wait); }

index_addon* find_index_addon(app_window& window) { return dynamic_cast<index_addon*>(window.find_addon(addon_index)); }
