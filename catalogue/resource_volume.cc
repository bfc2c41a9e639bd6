/*
 * Folds search hits into one list without duplicates and moves path patterns below a base folder.
 */
#include "catalogue/resource_volume.h"

#include <string>

#include "core/memory_arena.h"

void merge_found_file(seen_map* seen, std::vector<file_info>* results, memory_arena* arena, substring resource_path,
                      file_info info) {
    // The map keeps this text as its key, so it must be the arena copy, which outlives the
    // caller's path.
    info.path = dupstr(resource_path, arena);
    // The size before the push is the index a new entry will get; for a known path emplace keeps
    // the old index.
    auto const [it, inserted] = seen->emplace(info.path, results->size());
    if (inserted) {
        results->push_back(info);
    } else {
        (*results)[it->second] = info;
    }
}

namespace {

void rebase_patterns(std::vector<parsed_pattern> const& patterns, substring base, std::vector<parsed_pattern>* out) {
    out->reserve(patterns.size());
    for (parsed_pattern const& pattern : patterns) {
        if (pattern.kind != pcPATTERN_WITH_PATH) {
            out->push_back(pattern);
            continue;
        }
        // With base "Foo", "a/b" becomes "Foo/a/b".
        std::string text = base.str();
        text += '/';
        text += pattern.text;
        out->emplace_back(std::move(text), pcPATTERN_WITH_PATH);
    }
}

}  // namespace

include_exclude_filter rebase_filter(include_exclude_filter const& filter, substring base) {
    include_exclude_filter result;
    rebase_patterns(filter.include, base, &result.include);
    rebase_patterns(filter.exclude, base, &result.exclude);
    return result;
}
