#include "file_search/walk_folder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/mutex.h"
#include "core/path_functions.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "zgit/config/config_file_list.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/patterns/path_pattern_list.h"
#include "zgit/repository/discovery.h"
#include "zgit/repository/global_ignore_rules.h"

namespace {

substring name_of(zgit::dir_entry const& e) { return substring(e.name, e.name + e.name_length); }
bool is_directory(zgit::dir_entry const& e) { return e.kind & zgit::kind_directory; }
// Links are never followed. Listings carry kinds only, so FIFOs, sockets
// and devices are listed as files; the search refuses to open them.
bool is_skipped_kind(zgit::dir_entry const& e) { return e.kind & zgit::kind_symlink; }

std::string joined(substring a, substring b) {
    std::string out = a.str();
    if (!b.empty()) {
        if (!out.empty()) out += '/';
        out.append(b.begin, b.length());
    }
    return out;
}

void ascii_lower(std::string* text) {
    for (char& c : *text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The ignore rules in force in a folder: its own files' rules after those
// of the folders above, which decide less. Shared, never changed.
struct rule_node {
    std::shared_ptr<rule_node const> above;
    zgit::path_pattern_list rules;
};

// The repository a folder is walked in: paths are tested relative to its
// work tree's top (`base`). A plain walk, or a folder outside any
// repository, has no rules.
struct walk_repository {
    std::string base;
    bool found = false;  // false: the folder is in no repository
    bool ignore_case = false;
    bool precompose_unicode = false;
};

struct pending_folder {
    std::shared_ptr<walk_repository const> repository;
    std::string folder;  // relative to the repository's base
    std::shared_ptr<rule_node const> rules;
};

bool names_git(walk_repository const& r, substring name) {
    return r.ignore_case ? name.equals_ignore_case(substring(".git")) : name == substring(".git");
}

// Whether the rules ignore `relative` (a path below the base).
bool ignored(std::vector<zgit::path_pattern_list const*> const& lists, std::string const& relative, bool directory) {
    zgit::path_parts const parts = zgit::make_path_parts(relative.data(), relative.data() + relative.size());
    uint8_t state = 0;
    for (zgit::path_pattern_list const* list : lists)
        for (zgit::path_pattern const& pattern : *list)
            zgit::apply_path_pattern(zgit::view_of(pattern), parts, directory, &state);
    return state != 0;
}

// One root's walk: folders wait on a shared stack and every walking thread
// lists one at a time, so a wide tree is listed in parallel. Files are
// gathered in no fixed order; the caller sorts them.
class parallel_walk {
public:
    parallel_walk(walk_options const& options, std::vector<substring>* out, memory_arena* arena)
        : options(options), out(out), arena(arena) {
        if (options.use_gitignore) layers = zgit::config_file_list(substring());
    }

    void run(std::string const& root, unsigned threads);

private:
    static void* thread_entry(void* walk) {
        static_cast<parallel_walk*>(walk)->work();
        return nullptr;
    }
    void work();
    // The next folder, or nothing once every folder is walked (or the
    // search was cancelled).
    std::optional<pending_folder> take();
    void finish(std::vector<pending_folder>* found_folders, std::vector<std::string>* found_files);
    // The folder to walk first for `start` over the rules of its repository.
    pending_folder repository_start(zgit::posix_file_system* fs, std::string const& start) const;
    // One folder's entries into *folders and *files; `listing` and
    // `scratch` are the calling thread's, cleared for each folder.
    void list(zgit::posix_file_system* fs, pending_folder const& item, std::vector<zgit::dir_entry>* listing,
              memory_arena* scratch, std::vector<pending_folder>* folders, std::vector<std::string>* files);
    bool stopped() const { return options.cancelled && options.cancelled->load(); }

    walk_options const& options;
    std::vector<substring>* const out;
    memory_arena* const arena;
    zgit::config_layers layers;
    unsigned thread_count = 1;

    mutex lock;
    // One unit a waiting folder, and one a thread once the walk is over.
    semaphore waiting;
    std::vector<pending_folder> stack;
    unsigned busy = 0;
    bool over = false;
};

pending_folder parallel_walk::repository_start(zgit::posix_file_system* fs, std::string const& start) const {
    auto repository = std::make_shared<walk_repository>();
    auto rules = std::make_shared<rule_node>();
    pending_folder item;
    std::string const top = zgit::find_repository_root(fs, substring(start));
    std::optional<zgit::repository_location> location;
    if (!top.empty()) location = zgit::resolve_repository(fs, top);
    if (!location || location->work_tree.empty()) {
        repository->base = start;
        item.repository = std::move(repository);
        item.rules = std::move(rules);
        return item;
    }
    repository->base = location->work_tree;
    repository->found = true;
    SP<zgit::error_log> const log(new zgit::error_log(16));
    SP<zgit::config> configuration =
        zgit::load_config(fs, log.get(), layers, substring(location->git_dir), substring(repository->base));
    if (configuration) {
        zgit::get_bool(*configuration, substring("core.ignorecase"), &repository->ignore_case);
        zgit::get_bool(*configuration, substring("core.precomposeunicode"), &repository->precompose_unicode);
        zgit::add_global_ignore_rules(fs, substring(zgit::read_common_dir(fs, substring(location->git_dir))),
                                      substring(repository->base), repository->ignore_case, *configuration,
                                      &rules->rules);
    }
    std::string start_relative = make_relative_path(substring(repository->base), substring(start)).str();
    if (start_relative == start) start_relative.clear();
    // The ".gitignore" of the top and of every folder down to the start
    // folder's parent; the start folder's own is read with its listing.
    std::string folder;
    for (size_t from = 0; !start_relative.empty();) {
        zgit::load_path_patterns(fs, substring(joined(joined(repository->base, folder), ".gitignore")),
                                 substring(folder), repository->ignore_case, &rules->rules, false);
        size_t const slash = start_relative.find('/', from);
        if (slash == std::string::npos) break;
        folder = start_relative.substr(0, slash);
        from = slash + 1;
    }
    item.repository = std::move(repository);
    item.folder = std::move(start_relative);
    item.rules = std::move(rules);
    return item;
}

void parallel_walk::list(zgit::posix_file_system* fs, pending_folder const& item,
                         std::vector<zgit::dir_entry>* entries, memory_arena* scratch,
                         std::vector<pending_folder>* folders, std::vector<std::string>* files) {
    walk_repository const* const repository = item.repository.get();
    std::vector<zgit::dir_entry>& listing = *entries;
    listing.clear();
    scratch->clear();
    std::string const& base = repository->base;
    fs->list_dir(substring(base), substring(item.folder), repository->precompose_unicode, &listing, scratch);
    std::string const parent = joined(substring(base), substring(item.folder));
    std::shared_ptr<rule_node const> rules = item.rules;
    bool const git = options.use_gitignore;
    if (git) {
        // The top of a nested repository is walked over its own rules. A
        // ".git" that makes no repository leaves the folder in this one.
        if (!item.folder.empty() && std::any_of(listing.begin(), listing.end(), [&](zgit::dir_entry const& e) {
                return names_git(*repository, name_of(e));
            })) {
            pending_folder nested = repository_start(fs, parent);
            if (nested.repository->found && nested.repository->base != base) {
                folders->push_back(std::move(nested));
                return;
            }
        }
        std::shared_ptr<rule_node> own;
        for (zgit::dir_entry const& e : listing) {
            if (is_directory(e) || name_of(e) != substring(".gitignore")) continue;
            if (!own) own = std::make_shared<rule_node>(rule_node{rules, {}});
            zgit::load_path_patterns(fs, substring(joined(parent, name_of(e))), substring(item.folder),
                                     repository->ignore_case, &own->rules, false);
        }
        if (own && !own->rules.empty()) rules = std::move(own);
    }
    std::vector<zgit::path_pattern_list const*> lists;
    for (rule_node const* node = rules.get(); node; node = node->above.get()) lists.push_back(&node->rules);
    std::reverse(lists.begin(), lists.end());
    std::string relative;
    for (zgit::dir_entry const& e : listing) {
        substring const name = name_of(e);
        // The repository's own folder is never searched, as git never lists it.
        if (is_skipped_kind(e) || (git && names_git(*repository, name))) continue;
        bool const directory = is_directory(e);
        if (git) {
            relative = joined(substring(item.folder), name);
            if (repository->ignore_case) ascii_lower(&relative);
            if (ignored(lists, relative, directory)) continue;
        }
        if (directory) {
            if (dir_wildcard_match(*options.folder_filter, name, substring(parent)))
                folders->push_back({item.repository, joined(substring(item.folder), name), rules});
        } else if (wildcard_match(*options.file_filter, name, substring(parent))) {
            files->push_back(joined(substring(parent), name));
        }
    }
}

std::optional<pending_folder> parallel_walk::take() {
    waiting.wait();
    lock_guard hold(&lock);
    if (over) return std::nullopt;
    if (stopped()) {
        // Every thread is woken to see the walk is over.
        over = true;
        for (unsigned i = 0; i < thread_count; ++i) waiting.signal();
        return std::nullopt;
    }
    pending_folder item = std::move(stack.back());
    stack.pop_back();
    ++busy;
    return item;
}

void parallel_walk::finish(std::vector<pending_folder>* found_folders, std::vector<std::string>* found_files) {
    lock_guard hold(&lock);
    for (std::string const& path : *found_files) out->push_back(dupstr(substring(path), arena));
    size_t const pushed = found_folders->size();
    for (pending_folder& f : *found_folders) stack.push_back(std::move(f));
    --busy;
    for (size_t i = 0; i < pushed; ++i) waiting.signal();
    if (stack.empty() && busy == 0 && !over) {
        over = true;
        for (unsigned i = 0; i < thread_count; ++i) waiting.signal();
    }
    found_folders->clear();
    found_files->clear();
}

void parallel_walk::work() {
    zgit::posix_file_system fs;
    std::vector<zgit::dir_entry> listing;
    memory_arena scratch(4096);
    std::vector<pending_folder> folders;
    std::vector<std::string> files;
    while (std::optional<pending_folder> item = take()) {
        list(&fs, *item, &listing, &scratch, &folders, &files);
        finish(&folders, &files);
    }
}

void parallel_walk::run(std::string const& root, unsigned threads) {
    thread_count = std::max(1u, threads);
    {
        zgit::posix_file_system fs;
        if (options.use_gitignore) {
            stack.push_back(repository_start(&fs, root));
        } else {
            stack.push_back({std::make_shared<walk_repository>(walk_repository{root, false, false, false}), "", nullptr});
        }
        waiting.signal();
    }
    std::vector<thread_handle> extra;
    for (unsigned i = 1; i < thread_count; ++i) {
        // A thread the system refuses leaves its share to the others.
        if (thread_handle const t = create_thread(&parallel_walk::thread_entry, this)) extra.push_back(t);
    }
    work();
    for (thread_handle t : extra) join_thread(t);
}

}  // namespace

void walk_folder(substring root, walk_options const& options, std::vector<substring>* out, memory_arena* arena) {
    size_t const first = out->size();
    parallel_walk walk(options, out, arena);
    walk.run(root.str(), options.threads);
    if (!options.use_gitignore) {
        std::sort(out->begin() + static_cast<ptrdiff_t>(first), out->end(),
                  [](substring a, substring b) { return cs_compare_path(a, b) < 0; });
        return;
    }
    path_compare_function const compare = detect_path_functions(root, false).compare;
    std::sort(out->begin(), out->end(), [compare](substring a, substring b) { return compare(a, b) < 0; });
}
