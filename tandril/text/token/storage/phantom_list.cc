#include "tandril/text/token/storage/phantom_list.h"

std::size_t phantom_list::insert(PhantomEntry entry) {
    auto at = std::upper_bound(phantoms.begin(), phantoms.end(), entry, phantom_before);
    auto const index = static_cast<std::size_t>(at - phantoms.begin());
    phantoms.insert(at, std::move(entry));
    return index;
}

std::pair<std::size_t, std::size_t> phantom_list::starting_in(int64_t from, int64_t to) const {
    auto starts_before = [](PhantomEntry const& e, int64_t p) { return e.a < p; };
    auto first = std::lower_bound(phantoms.begin(), phantoms.end(), from, starts_before);
    auto last = std::lower_bound(first, phantoms.end(), to + 1, starts_before);
    return {static_cast<std::size_t>(first - phantoms.begin()), static_cast<std::size_t>(last - phantoms.begin())};
}

SelectionRegion phantom_list::region_of_id(uint64_t id) const {
    for (PhantomEntry const& e : phantoms)
        if (e.id == id) return e.region();
    return SelectionRegion(-1, -1);
}

SelectionRegion phantom_list::region_of_key(uint64_t key) const {
    for (PhantomEntry const& e : phantoms)
        if (e.key == key) return e.region();
    return SelectionRegion(-1, -1);
}

bool phantom_list::shift(SelectionRegion const& edit, int64_t new_length, std::vector<PhantomEntry>* removed) {
    int64_t const s = edit.begin();
    int64_t const e = edit.end();
    int64_t const delta = new_length - (e - s);
    if (delta > 0) {
        // Text inserted at an empty phantom or at a region's start goes after
        // its start; text at a region's end stays outside it.
        for (PhantomEntry& p : phantoms) {
            if (p.a == p.b) {
                if (p.a > e) p.a = p.b = p.a + delta;
                continue;
            }
            if (p.a >= e) p.a += delta;
            if (p.b > e) p.b += delta;
        }
        return false;
    }
    int64_t const low = std::min(s + new_length, e);
    int64_t const high = std::max(s + new_length, e);
    auto move = [&](int64_t end) { return end < low ? end : end <= high ? low : end - (high - low); };
    // Compacted in place: most edits remove nothing.
    auto kept = phantoms.begin();
    for (PhantomEntry& p : phantoms) {
        p.a = move(p.a);
        p.b = move(p.b);
        if (p.a == p.b && p.non_empty)
            removed->push_back(std::move(p));
        else if (&*kept == &p)
            ++kept;
        else
            *kept++ = std::move(p);
    }
    phantoms.erase(kept, phantoms.end());
    bool const reorder = !std::is_sorted(phantoms.begin(), phantoms.end(), phantom_before);
    if (reorder) std::stable_sort(phantoms.begin(), phantoms.end(), phantom_before);
    return reorder;
}

std::string check_phantom_list(phantom_list const& list, int64_t text_size) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        PhantomEntry const& e = list[i];
        if (!e.run) return "phantom without a run";
        if (e.token_run()->flags != run_phantom || e.token_run()->length != 0)
            return "phantom run with other flags or characters";
        if (e.a < 0 || e.a > e.b || e.b > text_size) return "phantom region out of order or outside the text";
        if (e.non_empty && e.a == e.b) return "phantom emptied by an edit is still there";
        if (i > 0 && phantom_before(e, list[i - 1])) return "phantoms out of order";
    }
    return {};
}
