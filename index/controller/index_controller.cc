/*
 * Turns folder events, settings changes and finished crawls into one indexing job at a time.
 * Events record what changed and call start_if_possible, which posts start_indexing; that collects
 * the files and starts a crawler. The crawler's `done` leads to on_crawl_done, which passes the
 * records to a builder thread, and that thread posts finish_crawl. `job` ties these steps
 * together: a callback whose crawler is no longer `job` belongs to a stopped job and does nothing.
 * No job is made before folders_loaded has built the id table.
 */
#include "index/controller/index_controller.h"

#include <sstream>
#include <utility>

#include "catalogue/catalogue.h"
#include "core/indexing_log_switch.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/parsed_pattern.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "index/builder/index_build.h"

namespace {

bool setting_flag(settings const* layer, char const* key, bool fallback) {
    value const* v = layer ? layer->get(substring(key)) : nullptr;
    return v && v->kind() == vkBOOL ? v->as_bool() : fallback;
}

// A real number is cut toward zero, so 2.9 gives 2; a string or a boolean gives `fallback`.
int64_t setting_integer(settings const* layer, char const* key, int64_t fallback) {
    value const* v = layer ? layer->get(substring(key)) : nullptr;
    if (!v) return fallback;
    if (v->kind() == vkINT) return v->as_int();
    if (v->kind() == vkDOUBLE) return static_cast<int64_t>(v->as_double());
    return fallback;
}

std::vector<parsed_pattern> setting_patterns(settings const* layer, char const* key) {
    return parse_patterns(layer ? layer->get(substring(key)) : nullptr);
}

// The catalogue's binary and kept-but-hidden entries are never indexed.
constexpr uint32_t unindexed_flags = catalogue_flags::binary | catalogue_flags::kept;

// What one builder thread needs, held by count or by value, so a build under way keeps its indexes
// when the controller drops its own.
struct builder_start {
    SP<index_controller> controller;
    SP<crawler> job;
    SP<symbol_index> symbols;
    SP<word_index> words;
    SP<crawl_storage> storage;
    index_build_job work;
    std::function<void(std::string const&)> messages;
    function<void() &&> finished;
};

void* run_builder_thread(void* argument) {
    set_current_thread_name("index_builder");
    std::unique_ptr<builder_start> start(static_cast<builder_start*>(argument));
    if (!start->job->cancelled()) {
        index_build_report const report = run_index_build(*start->storage, *start->symbols, *start->words, start->work);
        for (std::string const* line : {&report.done, &report.size}) {
            if (start->messages) start->messages(*line);
            if (log_indexing()) log_message("run_builder_thread", "index_builder", -1, line->data(), line->size());
        }
        // Asked again because a cancel may come during the build. Then stop_crawler has already
        // dropped the job, and finish_crawl would have nothing to end.
        if (!start->job->cancelled()) px_run_on_main_thread(std::move(start->finished), 0);
    }
    return nullptr;
}

}  // namespace

index_controller::index_controller(index_controller_parts made_with) : parts(std::move(made_with)) {
    read_settings();
    if (parts.preferences) parts.preferences->add_on_change(this, [this] { on_settings_changed(); });
    // The first controller's setting holds for the whole process. 0 or no setting leaves the
    // choice to automatic_worker_count.
    crawler::worker_count(static_cast<int>(setting_integer(parts.preferences.get(), "index_workers", 0)));
}

index_controller::~index_controller() {
    if (parts.preferences) parts.preferences->clear_on_change(this);
    if (job) {
        if (parts.task_removed) parts.task_removed(job.get());
        job->cancel(false);
    }
}

void index_controller::read_settings() {
    settings const* layer = parts.preferences.get();
    index_files = setting_flag(layer, "index_files", true);
    exclude_gitignored = setting_flag(layer, "index_exclude_gitignore", true);
    options.filter.include = setting_patterns(layer, "index_include_patterns");
    options.filter.exclude = setting_patterns(layer, "index_exclude_patterns");
    options.skip_unknown_extensions = setting_flag(layer, "index_skip_unknown_extensions", true);
}

void index_controller::on_settings_changed() {
    bool const was_on = index_files;
    bool const was_gitignored = exclude_gitignored;
    file_options const was = options;
    read_settings();
    if (index_files != was_on) {
        if (index_files) {
            restart();
        } else {
            stop_crawler(false);
            symbols.reset();
            words.reset();
        }
        return;
    }
    if (options != was || exclude_gitignored != was_gitignored) restart();
}

void index_controller::git_status_changed() {
    if (exclude_gitignored) restart();
}

// Starts no job itself: folders_loaded does that once the new files have ids. The word index goes
// at once because it was made with the old folders' roots.
void index_controller::set_folders(index_folders* list) {
    if (list == folders) return;
    if (folders) {
        words.reset();
        stop_crawler(false);
    }
    folders = list;
    changed_dirs.clear();
    pending.clear();
    removed_ids.clear();
    if (folders) full_rebuild = true;
}

void index_controller::restart() {
    stop_crawler(false);
    if (!folders) return;
    full_rebuild = true;
    start_if_possible();
}

// `job` is emptied before the cancel, so whatever the stopped crawler still posts no longer
// matches it. `stopping` keeps the crawler alive meanwhile, since cancel drops `done` and the
// references in it.
void index_controller::stop_crawler(bool wait) {
    if (!job) return;
    if (parts.task_removed) parts.task_removed(job.get());
    SP<crawler> const stopping = std::move(job);
    stopping->cancel(wait);
    restart_pending = false;
}

void index_controller::start_if_possible() {
    if (!index_files || !folders || folders->folder_count() == 0 || !ids) return;
    if (job) {
        // A crawler still waiting for its posted start has collected nothing yet, so the change
        // joins it. One already started has its list fixed, and the flag makes finish_crawl follow
        // it with a full rebuild.
        if (job->started()) restart_pending = true;
        return;
    }
    function<void(std::string const&)> lines;
    if (parts.messages) lines = [messages = parts.messages](std::string const& line) { messages(line); };
    job = SP<crawler>(new crawler(parts.storage, std::move(lines)));
    if (!parts.worker_command.program.empty()) job->worker_command = parts.worker_command;
    // The closure's count on the crawler also keeps its address from being reused, so the
    // comparison with `job` in start_indexing cannot mistake a newer crawler for this one.
    px_run_on_main_thread([self = SP<index_controller>(this), scheduled = job] { self->start_indexing(scheduled); },
                          parts.start_delay_ms);
}

void index_controller::start_indexing(SP<crawler> const& scheduled) {
    if (scheduled != job || !folders) return;
    if (parts.task_added) parts.task_added(job.get());
    std::vector<uint32_t> removed = std::move(removed_ids);
    removed_ids.clear();
    bool const full = full_rebuild;
    uint64_t const stamp = ids->counter();
    // Set before start, which calls `done` on the spot for an empty list. The closure refers to
    // the very crawler that holds it; the cycle ends when the crawler runs or cancels `done`.
    job->done = [self = SP<index_controller>(this), scheduled, full, stamp, removed]() mutable {
        self->on_crawl_done(scheduled, full, stamp, std::move(removed));
    };
    std::vector<std::pair<catalogue_file const*, int>> collected;
    collect_files(&collected);
    // Reset after collect_files, which reads both; `full` above keeps the old value for the
    // builder.
    full_rebuild = false;
    changed_dirs.clear();
    int64_t const limit = setting_integer(parts.preferences.get(), "index_files_sanity_limit", default_sanity_limit);
    // With the default limit 524287 files pass and 524288 do not. The crawler is started all the
    // same, on an empty list, so that `done` runs and the job ends.
    if (static_cast<int64_t>(collected.size()) >= limit) {
        std::ostringstream line;
        line << "number of files to index (" << collected.size() << ") exceeds index_files_sanity_limit (" << limit
             << "), bailing out";
        log(line.str());
        collected.clear();
    }
    memory_arena arena;
    std::vector<crawl_file> files;
    files.reserve(collected.size());
    string_buffer path;
    for (auto const& [file, folder] : collected) {
        (void)folder;
        file->path(&path);
        files.push_back({path.copy_to(&arena), ids->find(file), file->size, file->write_time});
    }
    uint64_t const syntaxes = parts.syntax_stamp ? parts.syntax_stamp() : 0;
    // An empty job may end inside start, where finish_crawl resets `job`; this count holds the
    // crawler until start returns.
    SP<crawler> const starting = job;
    starting->start(std::move(files), std::move(arena), syntaxes);
}

// The incremental branch takes a changed directory's other files too: with a.cc and b.cc in it and
// a.cc saved, both are sent, and the crawler skips b.cc if its stored record is current. Files
// seen here leave `pending`, so that their next change is noted again.
void index_controller::collect_files(std::vector<std::pair<catalogue_file const*, int>>* out) {
    if (full_rebuild) {
        for (int folder = 0; folder < folders->folder_count(); ++folder) {
            if (catalogue_dir const* root = folders->folder_root(folder)) collect_dir(root, folder, true, out);
        }
        pending.clear();
        return;
    }
    for (auto const& [dir, folder] : changed_dirs) {
        if (folder >= folders->folder_count()) continue;
        collect_dir(dir, folder, false, out);
        for (catalogue_file const* file : dir->files) pending.erase(file);
    }
}

void index_controller::collect_dir(catalogue_dir const* dir, int folder, bool recursive,
                                   std::vector<std::pair<catalogue_file const*, int>>* out) const {
    for (catalogue_file const* file : dir->files) {
        if (indexable(file, folder)) out->push_back({file, folder});
    }
    if (!recursive) return;
    for (catalogue_dir const* sub : dir->subdirs) {
        if ((sub->flags & unindexed_flags) || sub->is_alias()) continue;
        collect_dir(sub, folder, true, out);
    }
}

bool index_controller::indexable(catalogue_file const* file, int folder) const {
    if (file->flags & (unindexed_flags | catalogue_flags::directory)) return false;
    if (!wildcard_match(options.filter, file->name, file->dir->path)) return false;
    include_exclude_filter const own = folders->folder_filter(folder);
    if (!wildcard_match(own, file->name, file->dir->path)) return false;
    if (options.skip_unknown_extensions && parts.known_extension && !parts.known_extension(file->name)) return false;
    return true;
}

void index_controller::on_crawl_done(SP<crawler> const& done_job, bool full, uint64_t stamp,
                                     std::vector<uint32_t> removed) {
    if (done_job->cancelled() || done_job != job) return;
    if (!full && done_job->job_files().empty() && removed.empty()) {
        finish_crawl(done_job.get());
        return;
    }
    // Made when first needed and kept for later incremental jobs. The leading :: is required,
    // since inside the class the plain name finds the member function.
    if (!symbols) symbols = SP<::symbol_index>(new ::symbol_index(parts.storage, ids));
    if (!words) {
        std::vector<word_folder> roots;
        for (int folder = 0; folder < folders->folder_count(); ++folder)
            roots.push_back({folders->folder_root(folder), folders->folder_names(folder)});
        words = SP<::word_index>(new ::word_index(std::move(roots), parts.storage, ids));
    }
    // A plain pointer, since it travels through the thread's void*. run_builder_thread owns it
    // once the thread exists; the failure branch below deletes it.
    auto* start = new builder_start;
    start->controller = SP<index_controller>(this);
    start->job = done_job;
    start->symbols = symbols;
    start->words = words;
    start->storage = parts.storage;
    start->work.full_rebuild = full;
    start->work.stamp = stamp;
    start->work.index_name = index_name();
    start->work.files = done_job->job_files();
    start->work.removed = std::move(removed);
    start->messages = parts.messages;
    start->finished = [self = SP<index_controller>(this), done_job] { self->finish_crawl(done_job.get()); };
    thread_handle const thread = create_thread(run_builder_thread, start);
    if (thread) {
        detach_thread(thread);
    } else {
        // The job must be ended from here: left in `job`, a started crawler would make
        // start_if_possible put off each later job.
        log("indexing: no thread for the index builder");
        delete start;
        finish_crawl(done_job.get());
    }
}

void index_controller::finish_crawl(crawler* finished) {
    if (!job || job.get() != finished) return;
    if (parts.task_removed) parts.task_removed(job.get());
    job.reset();
    if (restart_pending) {
        // Cleared here because the stop_crawler in restart returns before its own reset when `job`
        // is empty.
        restart_pending = false;
        restart();
    }
}

void index_controller::folders_loaded() {
    rebuild_file_ids();
    full_rebuild = true;
    start_if_possible();
}

// Both indexes were made with the old table, so they go with it. Files are registered without
// asking `indexable`, so a change of patterns needs no new table.
void index_controller::rebuild_file_ids() {
    symbols.reset();
    words.reset();
    ids = SP<file_id_table>(new file_id_table);
    if (!folders) return;
    struct walker {
        file_id_table* table;
        void add(catalogue_dir const* dir, int folder) {
            for (catalogue_file const* file : dir->files) table->add(file, folder);
            for (catalogue_dir const* sub : dir->subdirs) add(sub, folder);
        }
    } walk{ids.get()};
    for (int folder = 0; folder < folders->folder_count(); ++folder) {
        if (catalogue_dir const* root = folders->folder_root(folder)) walk.add(root, folder);
    }
}

void index_controller::file_added(int folder, catalogue_file const* file) {
    if (!folders) return;
    if (ids) ids->add(file, folder);
    file_changed(folder, file);
}

void index_controller::file_changed(int folder, catalogue_file const* file) {
    if (!folders || full_rebuild || pending.count(file)) return;
    pending.insert(file);
    // Tested before the insert, so the map can reach 1024 directories; the next file noted, even
    // from one of them, then turns the job into a full rebuild.
    if (changed_dirs.size() > most_changed_dirs) {
        full_rebuild = true;
    } else {
        changed_dirs.emplace(file->dir, folder);
    }
    start_if_possible();
}

void index_controller::file_removed(catalogue_file const* file) {
    if (!folders) return;
    pending.erase(file);
    uint32_t id = file_id_table::no_id;
    bool const registered = ids && ids->remove(file, &id);
    if (!full_rebuild && registered) {
        // 131072 ids are kept; the next removal gives up the list for a full rebuild.
        if (removed_ids.size() >= most_removed_ids) {
            full_rebuild = true;
            removed_ids.clear();
        } else {
            removed_ids.push_back(id);
        }
    }
    start_if_possible();
}

void index_controller::directory_removed(int folder, catalogue_dir const* dir) {
    if (!folders) return;
    changed_dirs.erase(dir);
    for (catalogue_file const* file : dir->files) file_removed(file);
    for (catalogue_dir const* sub : dir->subdirs) directory_removed(folder, sub);
}

// A single folder /work/proj gives "proj"; with a second folder the name is "proj...".
std::string index_controller::index_name() const {
    if (!folders || folders->folder_count() == 0) return {};
    std::string name = leaf_name(folders->folder_path(0)).str();
    if (folders->folder_count() >= 2) name += "...";
    return name;
}

void index_controller::log(std::string const& line) {
    if (parts.messages) parts.messages(line);
    log_message("start_indexing", "index_controller", -1, line.data(), line.size());
}
