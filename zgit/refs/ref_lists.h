#pragma once
// The references a repository scan keeps: loose refs merged with the
// packed lists, HEAD with the files it was resolved from, upstreams and
// remote names. Every list is sorted by compare_ref_entries.

#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/string_pool.h"
#include "zgit/config/config.h"
#include "zgit/config/error_log.h"
#include "zgit/refs/ref_entry.h"
#include "zgit/refs/reflog.h"
#include "zgit/refs/resolve_ref.h"

namespace zgit {

// The scan's names relative to the git folder, with their stamps.
using name_table = basic_hash_map<std::string, file_stat>;

struct upstream_entry {
    std::string branch;    // short name
    std::string upstream;  // remote, "/", the branch's short name there
};

struct ref_lists {
    std::vector<ref_entry> packed_remotes, packed_heads, packed_tags;
    file_stat packed_refs_stat;
    ref_table table, common_table;
    file_stat reftable_stat, common_reftable_stat;
    std::vector<ref_entry> remotes, heads, tags;
    oid head_id;
    head_state head;
    std::vector<file_dependency> head_dependencies;
    std::vector<upstream_entry> upstreams;
    std::vector<std::string> remote_names;  // byte order
    std::vector<reflog_entry> head_log, stash_log;
};

// Empties the three lists unless they came from a reftable, then reads every
// loose ref file among `names` (those under refs/heads, refs/remotes and
// refs/tags, not "*.lock") into them, unsorted.
void read_loose_refs(ref_lists* refs, repo_folders const& folders, object_format format, string_pool* pool,
                     std::vector<std::string> const& names);

// Rebuilds the packed lists from "packed-refs", sorted; its stamp is kept.
void read_packed_refs(ref_lists* refs, repo_folders const& folders, string_pool* pool, error_log* errors);

// Sorts the loose lists and adds each packed entry whose name none of the
// loose entries holds; a ref both loose and packed keeps its loose id.
void merge_packed_refs(ref_lists* refs);

// Whether a file HEAD was read from changed, by the scan's name table.
bool head_needs_resolving(ref_lists const& refs, name_table const& names);

// Re-reads HEAD with its dependencies.
void resolve_head(ref_lists* refs, repo_folders const& folders, object_format format);

// The branch, remote-tracking ref or tag of that short name, searched in
// that order.
bool find_ref(ref_lists const& refs, substring short_name, oid* id);

// Recomputed after the configuration is loaded.
void update_remote_names(ref_lists* refs, config const& settings);
void update_upstreams(ref_lists* refs, config const& settings);

}  // namespace zgit
