#include "app/side_bar/folder_files.h"

#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "vcs/git_repo_registry.h"
#include "vcs/git_status.h"

namespace {

bool git_ignored(git_repo_registry* tracker, catalogue_file const* f) {
    string_buffer path;
    f->path(&path);
    SP<git_repo> const repo = tracker->find_repo(f->dir->path);
    return repo && (repo->file_status(substring(path.str())) & git_status::ignored) != 0;
}

}  // namespace

void collect_catalogue_files(catalogue_dir* dir, file_enumeration_filter const& filter, git_repo_registry* tracker,
                             std::vector<catalogue_file*>* out) {
    // Depth first without recursion: folders can nest deeper than a stack.
    std::vector<catalogue_dir*> stack{dir};
    while (!stack.empty()) {
        catalogue_dir* const d = stack.back();
        stack.pop_back();
        for (catalogue_file* f : d->files) {
            if (f->flags & (filter.skip_flags | catalogue_flags::kept)) continue;
            if (filter.patterns && !wildcard_match(*filter.patterns, f->name, d->path)) continue;
            if (filter.exclude_git_ignored && tracker && git_ignored(tracker, f)) continue;
            out->push_back(f);
        }
        // Pushed last first, so that they come out in name order; links and
        // repeats stand for folders listed elsewhere.
        for (auto it = d->subdirs.rbegin(); it != d->subdirs.rend(); ++it) {
            catalogue_dir* const sub = *it;
            if ((sub->flags & (filter.skip_flags | catalogue_flags::kept)) || sub->is_alias()) continue;
            stack.push_back(sub);
        }
    }
}
