/*
 * Turns a ref name into an object id by following symbolic refs through one of two sources: an
 * in-memory table when it has entries, otherwise files on disk. Both walks share one limit on hops
 * and can end in a sorted branch list when the name reached is not in the source itself. A zero id
 * is the one sign of failure, whatever the cause.
 */
#include "zgit/refs/resolve_ref.h"

#include "zgit/refs/valid_ref_name.h"
#include "zgit/repository/ref_name.h"

namespace zgit {
namespace {

constexpr int further_steps = 5;

oid find_branch(std::vector<ref_entry> const* list, substring full_name, bool* found) {
    *found = false;
    ref_name_view const kind = parse_ref_name(full_name);
    if (!list || kind.kind != ref_kind::branch) return {};
    ref_entry const* entry = find_ref_entry(*list, kind.short_name);
    if (!entry) return {};
    *found = true;
    return entry->id;
}

head_state const* look_up(ref_table const& table, std::string const& name) {
    unsigned const at = table.find(name);
    return at < table.capacity() ? &table.at(at).second : nullptr;
}

oid resolve_in_table(ref_sources const& sources, substring name, head_state* head) {
    std::string current = name.str();
    head_state const* entry = look_up(*sources.table, current);
    if (!entry) return {};
    if (head) *head = *entry;
    for (int step = 0; entry->symbolic && step < further_steps; ++step) {
        head_state const* next = look_up(*sources.table, entry->target);
        current = entry->target;
        // With HEAD pointing to refs/heads/main and that branch absent from the table, the walk
        // stops here: `entry` stays HEAD, and `current` already holds the name that find_branch
        // needs.
        if (!next) break;
        entry = next;
    }
    if (!entry->symbolic) return entry->id;
    bool found;
    return find_branch(sources.heads, current, &found);
}

oid resolve_from_files(ref_sources const& sources, substring name, head_state* head,
                       std::vector<file_dependency>* dependencies) {
    unsigned const text_length = oid_length(sources.format) * 2;
    std::string current = name.str();
    // Step 0 is the named file itself, hence `<=`: six reads at most.
    for (int step = 0; step <= further_steps; ++step) {
        // Checked on each hop, since the next name comes from a file's content.
        if (!is_valid_ref_name(current)) return {};
        file_stat stamp;
        auto contents = read_repo_file(sources.folders, current, true, &stamp, size_limit::loose_ref_limit);
        // Recorded before the result is tested, so a missing file is a dependency too: its
        // appearing later could change the answer.
        if (dependencies) dependencies->push_back(file_dependency{current, stamp});
        if (!contents) {
            bool found;
            oid const id = find_branch(sources.packed_heads, current, &found);
            if (found && dependencies) dependencies->push_back(file_dependency{"packed-refs", sources.packed_refs_stat});
            return id;
        }
        substring text(contents.value()->data(), contents.value()->data() + contents.value()->size());
        if (!text.empty() && text.end[-1] == '\n') --text.end;
        if (text.begins_with("ref: refs/")) {
            // "ref: refs/heads/main" gives "refs/heads/main", as 5 skips just "ref: ". str()
            // copies the name out of `contents`, which is gone after this pass.
            current = text.substr(5).str();
            if (step == 0 && head) *head = head_state{true, current, {}};
            continue;
        }
        // Two hex digits a byte: 40 for sha1, 64 for sha256. Other content in the first file
        // leaves `head` as resolve_ref reset it.
        if (text.length() != text_length) return {};
        oid const id = parse_oid(text);
        if (step == 0 && head) *head = head_state{false, {}, id};
        return id;
    }
    return {};
}

}  // namespace

oid resolve_ref(ref_sources const& sources, substring name, head_state* head,
                std::vector<file_dependency>* dependencies) {
    if (head) *head = head_state{};
    if (sources.table && !sources.table->empty()) return resolve_in_table(sources, name, head);
    return resolve_from_files(sources, name, head, dependencies);
}

}  // namespace zgit
