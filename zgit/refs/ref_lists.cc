/*
 * Builds and queries the ref lists of a repository. Loose refs and packed refs are read
 * separately, then merged into sorted lists; name lookup, HEAD resolution and upstreams all work
 * from those lists, so they belong after the reading steps. HEAD also keeps the stamps of the
 * files it came from, which lets a later scan tell whether it must be resolved again.
 */
#include "zgit/refs/ref_lists.h"

#include <algorithm>
#include <cstring>

#include "zgit/refs/natural_compare.h"
#include "zgit/refs/packed_refs.h"
#include "zgit/refs/repo_file.h"
#include "zgit/refs/valid_ref_name.h"
#include "zgit/repository/ref_name.h"

namespace zgit {
namespace {

// An all-zero stamp stands for "no such file", both for the reftable and for HEAD's dependencies.
bool is_zero(file_stat const& s) {
    return s.size == 0 && s.mtime == 0 && s.ctime == 0 && s.inode == 0 && s.device == 0 && s.kind == 0;
}

bool is_loose_ref_name(substring name) {
    return (name.begins_with("refs/heads") || name.begins_with("refs/remotes") || name.begins_with("refs/tags")) &&
           !name.ends_with(".lock");
}

void merge_one(std::vector<ref_entry>* loose, std::vector<ref_entry> const& packed) {
    sort_ref_entries(loose);
    size_t const loose_count = loose->size();
    for (ref_entry const& entry : packed) {
        // Iterators are taken anew for each entry because push_back may reallocate. The search
        // stays within the loose entries; appended ones lie past `end`. With loose {main} and
        // packed {dev, main}, dev is appended, main is dropped, and the merge gives dev, main.
        auto const end = loose->begin() + static_cast<long>(loose_count);
        auto const at = std::lower_bound(loose->begin(), end, entry.name, [](ref_entry const& e, substring n) {
            return natural_compare(e.name, n) < 0;
        });
        if (at == end || at->name != entry.name) loose->push_back(entry);
    }
    // Both runs are sorted: the packed list was sorted when it was read.
    std::inplace_merge(loose->begin(), loose->begin() + static_cast<long>(loose_count), loose->end());
}

}  // namespace

void read_loose_refs(ref_lists* refs, repo_folders const& folders, object_format format, string_pool* pool,
                     std::vector<std::string> const& names) {
    if (is_zero(refs->reftable_stat)) {
        refs->heads.clear();
        refs->remotes.clear();
        refs->tags.clear();
    }
    // Two hex digits per id byte plus the line feed: 41 for a 20-byte id. Files of any other size
    // are passed over below.
    unsigned long const file_size = oid_length(format) * 2 + 1;
    for (std::string const& name : names) {
        // The name is checked before it is used as a path to read.
        if (!is_loose_ref_name(name) || !is_valid_ref_name(name)) continue;
        ref_name_view const kind = parse_ref_name(name);
        std::vector<ref_entry>* list = kind.kind == ref_kind::branch   ? &refs->heads
                                       : kind.kind == ref_kind::remote ? &refs->remotes
                                       : kind.kind == ref_kind::tag    ? &refs->tags
                                                                       : nullptr;
        if (!list) continue;
        auto contents = read_repo_file(folders, name, true, nullptr, size_limit::loose_ref_limit);
        if (!contents || contents.value()->size() != file_size) continue;
        pooled_string const* short_name = pool->intern(kind.short_name);
        if (!short_name) continue;
        char const* text = contents.value()->data();
        list->push_back(ref_entry{short_name->text(), parse_oid(substring(text, text + file_size - 1))});
    }
}

void read_packed_refs(ref_lists* refs, repo_folders const& folders, string_pool* pool, error_log* errors) {
    // Everything is emptied before the read, so a failed read leaves no entries from an earlier
    // one.
    refs->packed_remotes.clear();
    refs->packed_heads.clear();
    refs->packed_tags.clear();
    refs->packed_refs_stat = {};
    auto contents = read_repo_file(folders, "packed-refs", true, &refs->packed_refs_stat);
    if (!contents) return log_size_refusal(errors, contents.error(), "packed-refs");
    char const* text = contents.value()->data();
    packed_ref_lists lists = parse_packed_refs(substring(text, text + contents.value()->size()), pool, errors);
    refs->packed_remotes = std::move(lists.remotes);
    refs->packed_heads = std::move(lists.heads);
    refs->packed_tags = std::move(lists.tags);
    // Sorted here so that merging and HEAD's fallback can search them.
    sort_ref_entries(&refs->packed_remotes);
    sort_ref_entries(&refs->packed_heads);
    sort_ref_entries(&refs->packed_tags);
}

void merge_packed_refs(ref_lists* refs) {
    merge_one(&refs->remotes, refs->packed_remotes);
    merge_one(&refs->heads, refs->packed_heads);
    merge_one(&refs->tags, refs->packed_tags);
}

bool head_needs_resolving(ref_lists const& refs, name_table const& names) {
    // Without recorded dependencies there is nothing to compare against, as before the first
    // resolve_head.
    if (refs.head_dependencies.empty()) return true;
    for (file_dependency const& dependency : refs.head_dependencies) {
        unsigned const at = names.find(dependency.name);
        bool const listed = at < names.capacity();
        // `find` gives the capacity for a missing name. A file that appeared or vanished since
        // HEAD was resolved forces a new resolve: a dependency with a zero stamp that is now
        // listed compares true with false.
        if (listed != !is_zero(dependency.stamp)) return true;
        if (listed && !same_stamp(names.at(at).second, dependency.stamp)) return true;
    }
    return false;
}

void resolve_head(ref_lists* refs, repo_folders const& folders, object_format format) {
    refs->head_dependencies.clear();
    ref_sources sources;
    sources.folders = folders;
    sources.format = format;
    // These pointers lead into `refs`, so the branch lists and the table must be filled before
    // this call.
    sources.heads = &refs->heads;
    sources.packed_heads = &refs->packed_heads;
    sources.packed_refs_stat = refs->packed_refs_stat;
    sources.table = &refs->table;
    refs->head_id = resolve_ref(sources, "HEAD", &refs->head, &refs->head_dependencies);
}

bool find_ref(ref_lists const& refs, substring short_name, oid* id) {
    for (auto const* list : {&refs.heads, &refs.remotes, &refs.tags}) {
        // Needs sorted lists, so entries from read_loose_refs can be searched only after
        // merge_packed_refs. If a branch and a tag share the name, the branch's id is returned;
        // *id is left alone when nothing matches.
        if (ref_entry const* entry = find_ref_entry(*list, short_name)) {
            *id = entry->id;
            return true;
        }
    }
    return false;
}

void update_remote_names(ref_lists* refs, config const& settings) {
    std::vector<std::string> names;
    for (auto const& [key, entry] : settings.entries()) {
        substring const k(key);
        if (!k.begins_with("remote.")) continue;
        char const* last_dot = k.rfind('.');
        // "remote." is 7 bytes, and the name runs from there to the last dot: "remote.origin.url"
        // gives "origin" and "remote.a.b.url" gives "a.b". In "remote.pushdefault" the last dot is
        // at offset 6, so it names no remote.
        if (last_dot > k.begin + 7) names.emplace_back(k.begin + 7, last_dot);
    }
    std::sort(names.begin(), names.end());
    // One remote usually has several keys; `unique` drops only neighbours, hence the sort before
    // it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    refs->remote_names = std::move(names);
}

void update_upstreams(ref_lists* refs, config const& settings) {
    refs->upstreams.clear();
    for (ref_entry const& branch : refs->heads) {
        std::string const prefix = "branch." + branch.name.str();
        substring remote, merge;
        // A branch gets an upstream only when both keys are set. The entries follow the order of
        // `heads`, so this must run again when that list changes.
        if (!find_value(settings, prefix + ".remote", &remote) || !find_value(settings, prefix + ".merge", &merge))
            continue;
        ref_name_view const merged = parse_ref_name(merge);
        // A merge value of "refs/heads/main" with remote "origin" becomes "origin/main"; a name of
        // no known kind is kept whole.
        substring const merged_name = merged.kind == ref_kind::other ? merge : merged.short_name;
        refs->upstreams.push_back(upstream_entry{branch.name.str(), remote.str() + "/" + merged_name.str()});
    }
}

}  // namespace zgit
