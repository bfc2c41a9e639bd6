// The submodules named by the work tree's ".gitmodules" and the commit each
// one's HEAD resolves to. ".gitmodules" comes from the repository being
// read, so it is read as git reads it: no includes, not through a link, and
// names or paths that would climb out of their folders are skipped.

#include <algorithm>

#include "core/path_functions.h"
#include "zgit/config/load_config.h"
#include "zgit/refs/packed_refs.h"
#include "zgit/refs/reftable.h"
#include "zgit/refs/repo_file.h"
#include "zgit/repository/read_object_format.h"
#include "zgit/scan/change_test.h"
#include "zgit/scan/repository_record.h"

namespace zgit {

namespace {

// Relative, "/"-separated, with no empty, "." or ".." component.
bool is_clean_relative_path(substring path) {
    if (path.empty() || path.begin[0] == '/') return false;
    char const* part = path.begin;
    // The loop runs once more at path.end, so the last component is checked too: "lib/ui" passes,
    // while "lib/" fails on the empty part after the slash.
    for (char const* p = path.begin;; ++p) {
        if (p == path.end || *p == '/') {
            substring const component(part, p);
            if (component.empty() || component == substring(".") || component == substring("..")) return false;
            if (p == path.end) return true;
            part = p + 1;
        }
    }
}

// Owns the ref data that one submodule's ref_sources points into, so it has to stay alive until
// resolve_ref returns.
struct submodule_refs {
    std::vector<ref_entry> packed_heads;
    file_stat packed_refs_stat;
    reftable_refs table;
};

}  // namespace

// Compares a fresh stamp of each file the last read_submodules relied on with the one stored then.
// An empty stamp was stored for a file that did not exist yet, so its appearance counts as a
// change.
bool repository_record::submodule_dependencies_changed() {
    for (file_dependency const& d : submodule_dependencies) {
        file_stat now;
        repo->fs->lstat(d.name.c_str(), &now);
        if (!same_stamp(now, d.stamp)) return true;
    }
    return false;
}

// Both lists are emptied first, so a ".gitmodules" that is missing, refused or unparsable leaves
// no submodules and no dependencies from an earlier scan.
void repository_record::read_submodules() {
    submodule_dependencies.clear();
    submodules.clear();
    auto contents = repo->fs->read_file_beneath(repo->work_tree, ".gitmodules", size_limit::config_limit);
    if (!contents) return log_size_refusal(repo->log.get(), contents.error(), ".gitmodules");
    file_contents const& c = *contents.value();
    SP<config> const modules = parse_config_text(substring(c.data(), c.data() + c.size()), repo->log.get());
    if (!modules) return;

    for (auto const& [key, entry] : modules->entries()) {
        substring const k(key);
        // The prefix has 10 characters and the suffix 5, so a length above 15 leaves at least one
        // for the name. "submodule.path" passes both tests by sharing its dot, yet its length of
        // 14 stops it here.
        if (!k.begins_with("submodule.") || !k.ends_with(".path") || k.length() <= 15) continue;
        substring const name(k.begin + 10, k.end - 5);
        // The name becomes a folder below "modules" and the value one below the work tree, so
        // neither may step upwards.
        if (!is_clean_relative_path(name) || !is_clean_relative_path(entry.value)) continue;
        submodule_entry s;
        s.name = name.str();
        s.path = entry.value;
        std::string const modules_dir = repo->git_dir + "/modules/" + s.name;
        s.git_dir = modules_dir;
        // A repository kept under "modules" wins over a ".git" folder inside the submodule's own
        // work tree.
        if (!repo->fs->is_dir(modules_dir.c_str())) {
            s.git_dir = repo->work_tree + "/" + s.path + "/.git";
            // Noticed again once the submodule is checked out.
            if (!repo->fs->is_dir(s.git_dir.c_str())) submodule_dependencies.push_back({modules_dir + "/HEAD", {}});
        }

        submodule_refs own;
        if (auto packed = repo->fs->read_file(s.git_dir + "/packed-refs", true, size_limit::refs_limit)) {
            file_contents const& p = *packed.value();
            own.packed_heads = parse_packed_refs(substring(p.data(), p.data() + p.size()), &pool, repo->log.get()).heads;
            sort_ref_entries(&own.packed_heads);
            repo->fs->lstat((s.git_dir + "/packed-refs").c_str(), &own.packed_refs_stat);
        } else {
            log_size_refusal(repo->log.get(), packed.error(), s.git_dir + "/packed-refs");
        }
        SP<config> const settings = load_config_file(repo->fs, repo->log.get(), s.git_dir, s.git_dir + "/config");
        // A submodule may use another hash than its parent, so the format comes from its own
        // config.
        object_format const format = read_object_format(settings.get());
        // Names in found are relative to the submodule's git folder until the loop after
        // resolve_ref puts that folder in front.
        std::vector<file_dependency> found;
        file_stat tables;
        if (repo->fs->lstat((s.git_dir + "/reftable/tables.list").c_str(), &tables)) {
            own.table = read_reftable_stack(repo->fs, s.git_dir + "/reftable/tables.list", &pool, false);
            sort_ref_entries(&own.table.heads);
            found.push_back({"reftable/tables.list", tables});
        }
        ref_sources sources;
        sources.folders = repo_folders{repo->fs, s.git_dir, s.git_dir};
        sources.format = format;
        sources.heads = &own.table.heads;
        sources.packed_heads = &own.packed_heads;
        sources.packed_refs_stat = own.packed_refs_stat;
        sources.table = &own.table.others;
        s.head_id = resolve_ref(sources, "HEAD", nullptr, &found);
        for (file_dependency& d : found) submodule_dependencies.push_back({s.git_dir + "/" + d.name, d.stamp});
        s.url_configured = true;
        submodules.push_back(std::move(s));
    }
    bool const folded = ignore_case;
    std::sort(submodules.begin(), submodules.end(), [folded](submodule_entry const& a, submodule_entry const& b) {
        return folded ? substring(a.path).icompare(b.path) < 0 : a.path < b.path;
    });
    update_submodule_urls();
}

// Looks in the repository's own configuration, not in ".gitmodules", and rewrites only the flags,
// so it needs no new read of the submodules. Without a configuration each flag becomes false.
void repository_record::update_submodule_urls() {
    for (submodule_entry& s : submodules) {
        config_entry e;
        s.url_configured = configuration && get_entry(*configuration, "submodule." + s.name + ".url", &e);
    }
}

}  // namespace zgit
