// The inline diff of a buffer: which hunks are shown, their style runs and
// the phantoms with their old text, kept up to date after every change.

#include <algorithm>
#include <cstdint>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/changes/inline_diff.h"

namespace {

// The address serves only as an identity. Phantoms are added and erased under the same number, so
// both sides must go through this function.
uint64_t phantom_key(void const* key) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)); }

}  // namespace

SelectionSet TextBuffer::regions_of(void const* key) const {
    auto found = inline_diff_regions_by_key.find(key);
    // Returned by value, so callers can go on using the set after they replace or erase the map
    // entry.
    return found == inline_diff_regions_by_key.end() ? SelectionSet() : found->second;
}

void TextBuffer::set_regions_of(void const* key, SelectionSet regions) {
    inline_diff_regions_by_key[key] = std::move(regions);
}

void TextBuffer::erase_regions_of(void const* key) { inline_diff_regions_by_key.erase(key); }

SelectionSet TextBuffer::inline_diff_regions() const { return regions_of(inline_diff_key()); }

void TextBuffer::set_inline_diff_phantom_maker(SP<inline_diff_phantom_maker> maker) {
    if (maker == inline_diff_maker) return;
    // The hunks shown for the previous control go with it.
    if (inline_diff_regions_by_key.count(inline_diff_key()) || !inline_diff_runs.empty()) {
        clear_inline_diff();
        erase_regions_of(inline_diff_key());
    }
    // Nothing is rebuilt here; the new maker is first used when hunks are next toggled on.
    inline_diff_maker = std::move(maker);
}

// Removes what is drawn but keeps the stored regions, from which rebuild_inline_diff finds the
// hunks again. Hiding for good also needs erase_regions_of.
void TextBuffer::clear_inline_diff() {
    erase_phantoms(phantom_key(inline_diff_key()));
    inline_diff_runs.clear();
}

void TextBuffer::toggle_inline_diff(SelectionSet const& regions, bool exclusive) {
    void const* const key = inline_diff_key();
    if (regions.empty()) {
        clear_inline_diff();
        erase_regions_of(key);
        return;
    }
    SelectionSet const shown = regions_of(key);
    int64_t begin = regions[0].begin();
    int64_t end = regions[regions.size() - 1].end();
    if (!shown.empty()) {
        // The span must also cover hunks already shown, or those outside the request would be lost
        // when the set is replaced. A request for (50, 60) with (10, 20) and (80, 90) shown
        // searches (10, 90).
        begin = std::min(begin, shown[0].begin());
        end = std::max(end, shown[shown.size() - 1].end());
    }
    std::vector<hunk_record> records;
    SelectionSet const found = hunks({begin, end}, &records);

    SelectionSet chosen;
    std::vector<hunk_record> chosen_records;
    std::vector<bool> touched;
    regions.count_touching(found, &touched);
    for (size_t i = 0; i < found.size(); ++i) {
        // In the flipping case below, a touched hunk is kept if it was not shown and an untouched
        // one if it was. Exclusive mode keeps exactly the touched ones.
        bool keep = touched[i];
        // Not exclusive: touched hunks flip, the others keep their state.
        if (!exclusive)
            keep = touched[i] != std::any_of(shown.begin(), shown.end(),
                                             [&](SelectionRegion const& r) { return r == found[i]; });
        if (!keep) continue;
        chosen.push_back(found[i]);
        chosen_records.push_back(records[i]);
    }

    clear_inline_diff();
    if (exclusive && chosen == shown && !shown.empty()) {
        // A second toggle on the same hunks hides them.
        erase_regions_of(key);
        return;
    }
    // Flipping off the last shown hunk stores an empty set, for which build_inline_diff draws
    // nothing.
    set_regions_of(key, chosen);
    build_inline_diff(chosen, chosen_records);
}

void TextBuffer::rebuild_inline_diff() {
    // Nothing shown and nothing drawn: every edit calls this, and the
    // phantom listeners need not hear of it.
    if (inline_diff_runs.empty() && inline_diff_regions_by_key.empty()) return;
    void const* const key = inline_diff_key();
    SelectionSet const shown = regions_of(key);
    if (shown.empty() && inline_diff_runs.empty()) return;
    clear_inline_diff();
    if (shown.empty()) return;

    std::vector<hunk_record> records;
    // The stored regions have been shifted along with the edits, so they still lie where the shown
    // hunks were, and the search yields the present extents.
    SelectionSet const found = hunks({shown[0].begin(), shown[shown.size() - 1].end()}, &records);
    std::vector<bool> touched;
    shown.count_touching(found, &touched);
    SelectionSet kept;
    std::vector<hunk_record> kept_records;
    for (size_t i = 0; i < found.size(); ++i) {
        // The span runs from the first shown hunk to the last, so it can include hunks between
        // them that were not chosen.
        if (!touched[i]) continue;
        kept.push_back(found[i]);
        kept_records.push_back(records[i]);
    }
    if (kept.empty()) {
        // The edit has undone every shown hunk. Dropping the entry lets later calls return early.
        erase_regions_of(key);
        return;
    }
    set_regions_of(key, kept);
    build_inline_diff(kept, kept_records);
}

void TextBuffer::build_inline_diff(SelectionSet const& shown, std::vector<hunk_record> const& records) {
    if (!shown.empty()) {
        // Interned once: each interning takes the syntax's lock.
        inline_diff_style_names const styles = intern_inline_diff_styles(*storage_);
        // records[i] describes shown[i]; callers fill both in step.
        for (size_t i = 0; i < shown.size(); ++i) build_inline_diff_hunk(shown[i], records[i], styles);
    }
    // The runs have to reach the end of the text. If the last one ends at 40 in a text of 100, a
    // run without style ending at 100 is added.
    if (!inline_diff_runs.empty() && inline_diff_runs.back().end != size())
        inline_diff_runs.push_back({size(), nullptr});
}

void TextBuffer::build_inline_diff_hunk(SelectionRegion const& hunk, hunk_record const& record,
                                        inline_diff_style_names const& styles) {
    hunk_old_text old = old_text_of_hunk(*storage_, change_tracker_, hunk);
    // Comes before the returns below, so a hunk that only adds text, or a buffer without a phantom
    // maker, still gets its styles.
    append_hunk_styles(hunk, old.inserted, styles, &inline_diff_runs);
    trim_old_text(record, &old);
    if (old.text.empty()) return;
    old_text_placement const place = place_old_text(*storage_, hunk, record);
    // Moves the text and deleted parts out of old, which must not be read for them afterwards.
    SP<old_text_tokens> tokens =
        lex_old_text(storage_.get(), std::move(old.text), old.line_breaks, std::move(old.deleted), place.row_start);
    if (!inline_diff_maker) return;
    SP<PhantomObject> phantom = inline_diff_maker->make(place.position, std::move(tokens));
    // Uses the key that clear_inline_diff erases by; under another one the phantom would outlive
    // its hunk.
    add_phantom(phantom_key(inline_diff_key()), {place.position, place.position}, std::move(phantom),
                place.layout_kind);
}
