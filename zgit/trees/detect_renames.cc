/*
 * Pairs deleted with added blobs by the distance between their signatures and folds each pair into
 * one change. The deleted side's signatures are computed first; each added change, in list order,
 * then takes the nearest candidate left. The pairing is greedy, so an earlier change may take a
 * candidate that suits a later one better.
 */
#include "zgit/trees/detect_renames.h"

#include <algorithm>

#include "zgit/trees/blob_signature.h"

namespace zgit {

namespace {

struct rename_candidate {
    blob_signature signature;
    int bits = 0;
    std::string path;
    oid id;
    uint16_t mode = 0;
};

bool cancelled(std::atomic<bool> const* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

bool is_deleted(change const& c) { return c.new_id == oid(); }
bool is_added(change const& c) { return c.old_id == oid(); }

bool read_blob(object_store* store, lookup_cache* cache, oid const& id, blob_signature* out) {
    object_result found = store->find_object(id, cache, size_limit::object_limit);
    if (!found.ok() || found.value().type != object_type::blob) return false;
    SP<buffer> const& content = found.value().content;
    *out = content_signature(substring(content->data(), content->data() + content->size()));
    return true;
}

}  // namespace

size_t detect_renames(object_store* store, lookup_cache* cache, std::vector<change>* changes,
                      std::atomic<bool> const* cancel, bool lenient) {
    size_t deleted = 0, added = 0;
    for (change const& c : *changes) {
        if (is_deleted(c)) ++deleted;
        else if (is_added(c)) ++added;
    }
    // Checked before any blob is read. At the default limit the worst case is 4096 deleted times
    // 4096 added, or 16,777,216 comparisons.
    size_t const limit = lenient ? lenient_rename_candidates_limit : rename_candidates_limit;
    if (deleted == 0 || added == 0 || deleted + added > limit) return 0;
    // Two signatures of 100 bits that share 82 differ in 36, a distance of 0.36, which pairs only
    // when lenient.
    float const threshold = lenient ? 0.45f : 0.35f;

    std::vector<rename_candidate> candidates;
    for (change const& c : *changes) {
        if (cancelled(cancel)) return 0;
        if (!is_deleted(c)) continue;
        rename_candidate r;
        // What cannot be read or is no blob, such as a submodule's commit, stays a plain deletion.
        if (read_blob(store, cache, c.old_id, &r.signature)) {
            r.bits = signature_bits(r.signature);
            r.path = c.old_path;
            r.id = c.old_id;
            r.mode = c.old_mode;
            candidates.push_back(std::move(r));
        }
    }

    size_t renames = 0;
    std::vector<rename_candidate> sources;  // the matched candidates, whose deleted changes go
    for (change& c : *changes) {
        // Leaves the loop rather than the function: deletions already matched must still be erased
        // below, or a renamed file would also show as deleted.
        if (cancelled(cancel)) break;
        if (!is_added(c) || is_deleted(c) || candidates.empty()) continue;
        blob_signature signature;
        if (!read_blob(store, cache, c.new_id, &signature)) continue;
        int const bits = signature_bits(signature);
        size_t best = candidates.size();
        float best_distance = 1;
        for (size_t i = 0; i < candidates.size(); ++i) {
            float const d = signature_distance(signature, bits, candidates[i].signature, candidates[i].bits);
            // Strictly less, so the earlier candidate wins a tie and a distance of 1 does not
            // match.
            if (d < best_distance) best_distance = d, best = i;
        }
        if (best == candidates.size() || best_distance >= threshold) continue;
        c.old_path = candidates[best].path;
        c.old_id = candidates[best].id;
        c.old_mode = candidates[best].mode;
        sources.push_back(std::move(candidates[best]));
        candidates.erase(candidates.begin() + static_cast<long>(best));
        ++renames;
    }
    // Done after the loop, because erasing from the list inside it would invalidate its iterators.
    for (rename_candidate const& source : sources) {
        auto const gone = std::find_if(changes->begin(), changes->end(), [&](change const& c) {
            return is_deleted(c) && c.old_path == source.path && c.old_id == source.id && c.old_mode == source.mode;
        });
        if (gone != changes->end()) changes->erase(gone);
    }
    return renames;
}

void move_renames_last(std::vector<change>* changes) {
    std::stable_partition(changes->begin(), changes->end(), [](change const& c) {
        // True keeps a change in front; a pair matched under one and the same path stays there
        // too.
        return c.old_path.empty() || c.new_path.empty() || c.old_path == c.new_path;
    });
}

}  // namespace zgit
