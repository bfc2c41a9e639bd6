#include "file_search/walk_folder.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/path_functions.h"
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

std::string ascii_lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool stopped(walk_options const& options) { return options.cancelled && options.cancelled->load(); }

// One folder's walk over the rules of the repository it belongs to.
class git_walk {
public:
    git_walk(zgit::posix_file_system* fs, zgit::config_layers const& layers, walk_options const& options,
             std::vector<substring>* out, memory_arena* arena)
        : fs(fs), layers(layers), options(options), out(out), arena(arena) {}

    void walk(std::string const& start);

private:
    void load_rules_above(std::string const& start_relative);
    bool names_git(substring name) const {
        return ignore_case ? name.equals_ignore_case(substring(".git")) : name == substring(".git");
    }

    zgit::posix_file_system* const fs;
    zgit::config_layers const& layers;
    walk_options const& options;
    std::vector<substring>* const out;
    memory_arena* const arena;
    std::string base;
    bool ignore_case = false;
    bool precompose_unicode = false;
    zgit::path_pattern_list rules;
};

void git_walk::load_rules_above(std::string const& start_relative) {
    // The ".gitignore" of the top and of every folder down to the start
    // folder's parent; the start folder's own is read with its listing.
    std::string folder;
    size_t from = 0;
    while (true) {
        size_t const slash = start_relative.find('/', from);
        if (start_relative.empty()) break;
        zgit::load_path_patterns(fs, substring(joined(joined(base, folder), ".gitignore")), substring(folder),
                                 ignore_case, &rules, false);
        if (slash == std::string::npos) break;
        folder = start_relative.substr(0, slash);
        from = slash + 1;
    }
}

void git_walk::walk(std::string const& start) {
    std::string const top = zgit::find_repository_root(fs, substring(start));
    std::optional<zgit::repository_location> location;
    if (!top.empty()) location = zgit::resolve_repository(fs, top);
    std::string start_relative;
    if (location && !location->work_tree.empty()) {
        base = location->work_tree;
        SP<zgit::error_log> const log(new zgit::error_log(16));
        SP<zgit::config> configuration =
            zgit::load_config(fs, log.get(), layers, substring(location->git_dir), substring(base));
        if (configuration) {
            zgit::get_bool(*configuration, substring("core.ignorecase"), &ignore_case);
            zgit::get_bool(*configuration, substring("core.precomposeunicode"), &precompose_unicode);
            zgit::add_global_ignore_rules(fs, substring(zgit::read_common_dir(fs, substring(location->git_dir))),
                                          substring(base), ignore_case, *configuration, &rules);
        }
        start_relative = make_relative_path(substring(base), substring(start)).str();
        if (start_relative == start) start_relative.clear();
        load_rules_above(start_relative);
    } else {
        base = start;
    }

    struct pending {
        std::string folder;  // relative to base
        size_t rule_count;
    };
    std::vector<pending> stack{{start_relative, rules.size()}};
    std::vector<zgit::dir_entry> listing;
    memory_arena scratch(4096);
    while (!stack.empty() && !stopped(options)) {
        pending const entry = std::move(stack.back());
        stack.pop_back();
        rules.resize(entry.rule_count);
        listing.clear();
        scratch.clear();
        fs->list_dir(substring(base), substring(entry.folder), precompose_unicode, &listing, &scratch);
        std::string const parent = joined(base, entry.folder);
        if (!entry.folder.empty()) {
            bool const nested = std::any_of(listing.begin(), listing.end(),
                                            [&](zgit::dir_entry const& e) { return names_git(name_of(e)); });
            if (nested) {
                git_walk inner(fs, layers, options, out, arena);
                inner.walk(parent);
                continue;
            }
        }
        for (zgit::dir_entry const& e : listing) {
            if (!is_directory(e) && name_of(e) == substring(".gitignore"))
                zgit::load_path_patterns(fs, substring(joined(parent, name_of(e))), substring(entry.folder),
                                         ignore_case, &rules, false);
        }
        size_t const rules_here = rules.size();
        for (zgit::dir_entry const& e : listing) {
            substring const name = name_of(e);
            // The repository's own folder is never searched, as git never lists it.
            if (names_git(name) || is_skipped_kind(e)) continue;
            std::string relative = joined(substring(entry.folder), name);
            if (ignore_case) relative = ascii_lowered(relative);
            bool const directory = is_directory(e);
            if (zgit::match_path_patterns(rules, relative.c_str(), directory)) continue;
            if (directory) {
                if (dir_wildcard_match(*options.folder_filter, name, substring(parent)))
                    stack.push_back({joined(substring(entry.folder), name), rules_here});
            } else if (wildcard_match(*options.file_filter, name, substring(parent))) {
                out->push_back(dupstr(substring(joined(substring(parent), name)), arena));
            }
        }
    }
}

void plain_walk(std::string const& root, walk_options const& options, std::vector<substring>* out,
                memory_arena* arena) {
    zgit::posix_file_system fs;
    std::vector<std::string> stack{std::string()};
    std::vector<zgit::dir_entry> listing;
    memory_arena scratch(4096);
    while (!stack.empty() && !stopped(options)) {
        std::string const folder = std::move(stack.back());
        stack.pop_back();
        listing.clear();
        scratch.clear();
        fs.list_dir(substring(root), substring(folder), false, &listing, &scratch);
        std::string const parent = joined(substring(root), substring(folder));
        for (zgit::dir_entry const& e : listing) {
            if (is_skipped_kind(e)) continue;
            substring const name = name_of(e);
            if (is_directory(e)) {
                if (dir_wildcard_match(*options.folder_filter, name, substring(parent)))
                    stack.push_back(joined(substring(folder), name));
            } else if (wildcard_match(*options.file_filter, name, substring(parent))) {
                out->push_back(dupstr(substring(joined(substring(parent), name)), arena));
            }
        }
    }
}

}  // namespace

void walk_folder(substring root, walk_options const& options, std::vector<substring>* out, memory_arena* arena) {
    std::string const start = root.str();
    if (!options.use_gitignore) {
        size_t const first = out->size();
        plain_walk(start, options, out, arena);
        std::sort(out->begin() + static_cast<ptrdiff_t>(first), out->end(),
                  [](substring a, substring b) { return cs_compare_path(a, b) < 0; });
        return;
    }
    zgit::posix_file_system fs;
    zgit::config_layers const layers = zgit::config_file_list(substring());
    git_walk walk(&fs, layers, options, out, arena);
    walk.walk(start);
    path_compare_function const compare = detect_path_functions(root, false).compare;
    std::sort(out->begin(), out->end(), [compare](substring a, substring b) { return compare(a, b) < 0; });
}
