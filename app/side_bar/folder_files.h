#pragma once
// The files of a window's folders as goto anything, the project index and
// find in files enumerate them: each file once, in list order, the
// catalogues' filters applied already, with what the caller adds: its own
// patterns, catalogue flags that reject an entry, and git's ignored files.

#include <cstdint>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/include_exclude_filter.h"
#include "core/substring.h"

class git_repo_registry;

struct file_enumeration_filter {
    include_exclude_filter const* patterns = nullptr;  // names within their folder; may be null
    uint32_t skip_flags = 0;  // a directory or file sharing a bit with it is left out
    bool exclude_git_ignored = false;
};

// Appends the accepted files below `dir` (the whole catalogue for its root).
void collect_catalogue_files(catalogue_dir* dir, file_enumeration_filter const& filter, git_repo_registry* tracker,
                             std::vector<catalogue_file*>* out);
