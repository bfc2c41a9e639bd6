/*
 * Finds objects by id across a repository's object directories and keeps the lists that lookups
 * run on. A scan, under the write lock, turns directory listings into loose id sets and pack
 * handles; lookups share the read lock and leave those lists alone. Which pack last ended a search
 * is remembered in the caller's lookup_cache, not in the store. pack_counter ties the two
 * together: a cache whose counter differs from the store's starts its pack orders afresh.
 */
#include "zgit/objects/object_store.h"

#include <algorithm>
#include <cstring>

#include "core/path_functions.h"
#include "zgit/objects/loose_object.h"
#include "zgit/objects/pack_object.h"

namespace zgit {

namespace {

#define LOCATION (source_code_location{"find_object", __FILE__, __LINE__})

// "objects/xx/" and the rest of the id's digits. A name of zeros is left to
// the probe of the loose file, like any object written after the scan.
bool loose_name_to_oid(substring name, object_format format, oid* out) {
    unsigned const h = oid_length(format);
    // For SHA-1 the whole name is 8 + 40 + 1 = 49 characters, and the slash at index 10 splits the
    // digits into 2 and 38; the two copies below close that gap. Digits that are not hex come back
    // from parse_oid as the zero id, so the last test refuses them too.
    if (name.length() != 8 + 2 * h + 1 || !name.begins_with("objects/") || name.begin[10] != '/') return false;
    char digits[64];
    std::memcpy(digits, name.begin + 8, 2);
    std::memcpy(digits + 2, name.begin + 11, 2 * h - 2);
    *out = parse_oid(substring(digits, digits + 2 * h));
    return !out->is_zero();
}

bool is_pack_index_name(substring name) {
    path_parts const parts = decompose(name);
    return parts.dir == substring("objects/pack") && !parts.name.begins_with("tmp") &&
           !parts.name.begins_with(".") && parts.ext == substring("idx");
}

// With order {0, 1, 2, 3} and at = 2 the result is {2, 0, 1, 3}: the packs before it move back one
// and keep their relative order.
void move_to_front(std::vector<uint32_t>* order, size_t at) {
    std::rotate(order->begin(), order->begin() + static_cast<long>(at), order->begin() + static_cast<long>(at) + 1);
}

// A size limit error ends the search as a hit does, so the caller learns that the object was too
// large, not that it was missing. After other failures the search goes on to the next place.
bool stops_the_search(object_result const& r) {
    return r.ok() || is_size_limit_error(r.error().message.c_str());
}

}  // namespace

void object_store::scan_object_directories(std::vector<object_directory_listing> const& listings) {
    write_lock_guard guard(&lock);
    dirs.resize(listings.size());
    for (size_t d = 0; d < listings.size(); ++d) {
        object_directory& dir = dirs[d];
        dir.path = listings[d].path;
        dir.loose_ids.clear();
        struct candidate {
            substring name;
            int64_t mtime;
        };
        std::vector<candidate> candidates;
        if (listings[d].entries) {
            for (dir_entry const& e : *listings[d].entries) {
                substring const name(e.name, e.name + e.name_length);
                oid id;
                if (is_pack_index_name(name)) candidates.push_back({name, e.mtime});
                else if (loose_name_to_oid(name, format, &id)) dir.loose_ids.insert(id);
            }
        }
        // Packs with equal times keep the listing's order.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](candidate const& a, candidate const& b) { return a.mtime > b.mtime; });
        std::vector<SP<pack_handle>> packs;
        for (candidate const& c : candidates) {
            path_parts const parts = decompose(c.name);
            std::string const stem = dir.path + "/" + parts.dir.str() + "/" + parts.stem.str();
            std::string const index_path = stem + ".idx";
            std::string const pack_path = stem + ".pack";
            SP<pack_handle> kept;
            for (SP<pack_handle> const& old : dir.packs) {
                if (old->index_path != index_path || old->pack_path != pack_path) continue;
                // A handle left closed by an earlier scan gets another try here; if that fails
                // too, a new handle with a new number replaces it.
                open_pack_handle(old.get(), fs, format);
                if (old->is_open) kept = old;
                break;
            }
            if (!kept) {
                // Raising pack_counter makes lookups reset the pack orders in their caches. The
                // handle is listed even if it could not be opened: searches skip it and the next
                // scan tries again.
                kept = SP<pack_handle>(new pack_handle(index_path, pack_path, ++pack_counter));
                open_pack_handle(kept.get(), fs, format);
            }
            packs.push_back(std::move(kept));
        }
        dir.packs = std::move(packs);
    }
}

object_result object_store::find_object(oid const& id, lookup_cache* cache, size_limit limit) {
    if (!fs) return object_result(LOCATION, "Repository not ready");
    // Held until the search returns, so a scan can't replace dirs or their packs while they are
    // being read.
    read_lock_guard guard(&lock);
    if (cache && (cache->pack_orders.size() != dirs.size() || cache->pack_counter != pack_counter)) {
        cache->pack_orders.clear();
        cache->pack_orders.resize(dirs.size());
        cache->pack_counter = pack_counter;
    }
    for (size_t d = 0; d < dirs.size(); ++d) {
        object_directory const& dir = dirs[d];
        if (dir.loose_ids.find(id) != dir.loose_ids.end().position()) {
            object_result loose = find_loose_object(dir, id, limit);
            if (stops_the_search(loose)) return loose;
        }
        object_result packed = find_in_packs(dir, d, id, cache, limit);
        if (stops_the_search(packed)) return packed;
        // Written since the last scan, perhaps.
        object_result loose = find_loose_object(dir, id, limit);
        if (stops_the_search(loose)) return loose;
    }
    return object_result(LOCATION, "Unable to find object");
}

object_result object_store::find_in_packs(object_directory const& dir, size_t directory_index, oid const& id,
                                          lookup_cache* cache, size_limit limit) {
    delta_base_cache* bases = cache ? &cache->bases : nullptr;
    if (!cache) {
        for (SP<pack_handle> const& p : dir.packs) {
            if (!p->is_open) continue;
            object_result r = find_object_in_pack(id, p->index, p->pack, p->number, limit, bases);
            if (stops_the_search(r)) return r;
        }
        return object_result(LOCATION, "");
    }
    std::vector<uint32_t>& order = cache->pack_orders[directory_index];
    // Removing a pack leaves pack_counter as it was, so the length is compared as well; otherwise
    // an old entry could index past the end of dir.packs.
    if (order.size() != dir.packs.size()) {
        order.resize(dir.packs.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    }
    for (size_t at = 0; at < order.size(); ++at) {
        pack_handle const& p = *dir.packs[order[at]];
        if (!p.is_open) continue;
        object_result r = find_object_in_pack(id, p.index, p.pack, p.number, limit, bases);
        if (stops_the_search(r)) {
            move_to_front(&order, at);
            return r;
        }
    }
    return object_result(LOCATION, "");
}

object_result object_store::find_loose_object(object_directory const& dir, oid const& id, size_limit limit) {
    std::string const hex = oid_to_hex(id, format);
    std::string const path = dir.path + "/objects/" + hex.substr(0, 2) + "/" + hex.substr(2);
    auto file = fs->read_file(path, true, limit);
    // The file system's own error is passed on, because stops_the_search looks at its message.
    if (!file.ok()) return object_result(std::move(file).error());
    return read_loose_object(file.value()->data(), file.value()->size(), limit);
}

}  // namespace zgit
