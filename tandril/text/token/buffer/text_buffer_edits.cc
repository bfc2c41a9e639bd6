// The primitive edits of a TextBuffer, each applied by one pipeline, the
// shifting of everything that follows the text, the snippet transforms and
// the listener lists.

#include <algorithm>

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_edit.h"
#include "tandril/text/token/encoding/code_units.h"
#include "tandril/text/uregex/regex_replace.h"

namespace {

// Clamps to [0, size] and orders the ends.
SelectionRegion normalised(SelectionRegion const& region, int64_t size) {
    // Since begin() is the lower end and end() the upper, a reversed region comes out forward: (9,
    // 4) in a text of size 6 becomes (4, 6). A region wholly past the text collapses to an empty
    // one at size, and callers can then take a as the start of the edit.
    int64_t const start = std::clamp<int64_t>(region.begin(), 0, size);
    int64_t const end = std::clamp<int64_t>(region.end(), 0, size);
    return SelectionRegion(start, end);
}

// An erasure of [p, p + length): ends inside collapse to p, ends after it
// move back.
int64_t point_after_erase(int64_t point, int64_t p, int64_t length) {
    // Erasing 4 at 3 leaves 3 alone, takes 5 to 3, and takes 7, the first point after the erased
    // text, to 7 - 4 = 3 as well.
    if (point <= p) return point;
    return point < p + length ? p : point - length;
}

// Both ends are mapped separately by a rule that keeps their order, so a reversed region stays
// reversed. A region wholly inside the erased text ends up empty at p.
SelectionRegion region_after_erase(SelectionRegion const& r, int64_t p, int64_t length) {
    return SelectionRegion(point_after_erase(r.a, p, length), point_after_erase(r.b, p, length));
}

// Keeps the orientation of `r`.
SelectionRegion with_ends(SelectionRegion const& r, int64_t begin, int64_t end) {
    return r.reversed() ? SelectionRegion(end, begin) : SelectionRegion(begin, end);
}

// The point rule for an insertion of n at p: a non-empty region's lower end
// moves when p <= it, its upper end when p < it; an empty region moves when
// p <= its position.
SelectionRegion region_after_insert(SelectionRegion const& r, int64_t p, int64_t n) {
    if (r.empty()) return p <= r.a ? SelectionRegion(r.a + n, r.a + n) : r;
    // Text inserted at either border stays outside the region. For (4, 8) and n = 2, p = 4 gives
    // (6, 10), p = 6 gives (4, 10) and p = 8 leaves (4, 8).
    int64_t const begin = r.begin() + (p <= r.begin() ? n : 0);
    int64_t const end = r.end() + (p < r.end() ? n : 0);
    return with_ends(r, begin, end);
}

// A source field grows by text inserted at or inside it, so that typing at
// its end stays in the field.
SelectionRegion source_after_insert(SelectionRegion const& r, int64_t p, int64_t n) {
    if (r.empty()) {
        // An empty field takes in what is inserted exactly at it, where region_after_insert would
        // move it past the new text.
        if (r.a == p) return SelectionRegion(p, p + n);
        return p < r.a ? SelectionRegion(r.a + n, r.a + n) : r;
    }
    // Both borders count as inside here. For (4, 8) and n = 2, p = 3 gives (6, 10), while p = 4
    // and p = 8 both give (4, 10).
    if (p < r.begin()) return with_ends(r, r.begin() + n, r.end() + n);
    if (p <= r.end()) return with_ends(r, r.begin(), r.end() + n);
    return r;
}

// The record of the edit, made before the storage changes, so that rows
// and columns are those of the text before the change.
text_change make_change_record(TokenStorage const& storage, text_edit const& edit) {
    text_change change;
    int64_t const end = edit.removed_end();
    row_column_units const a = storage.row_col_units(edit.start);
    // An insertion removes nothing, so its two ends share one position and one lookup is enough.
    row_column_units const b = end == edit.start ? a : storage.row_col_units(end);
    change.a = edit.start;
    change.a_row = static_cast<int32_t>(a.row);
    change.a_col = static_cast<int32_t>(a.column);
    change.a_col_utf16 = static_cast<int32_t>(a.column_utf16);
    change.a_col_utf8 = static_cast<int32_t>(a.column_utf8);
    change.b = end;
    change.b_row = static_cast<int32_t>(b.row);
    change.b_col = static_cast<int32_t>(b.column);
    change.b_col_utf16 = static_cast<int32_t>(b.column_utf16);
    change.b_col_utf8 = static_cast<int32_t>(b.column_utf8);
    // The lengths describe the removed text, whereas change.text below carries the inserted one. A
    // character outside the basic plane counts as two units in UTF-16.
    for (char32_t c : edit.removed) change.len_utf16 += utf16_units(c);
    change.len_utf8 = static_cast<int64_t>(utf8_encoded_size(edit.removed));
    change.text = convert_utf32_to_utf8(edit.inserted);
    return change;
}

// Transforms see an erasure as the range it removes, an insertion or a
// replacement as the point where the new text goes.
SelectionRegion transform_touch(text_edit const& edit) {
    if (edit.inserted.empty()) return SelectionRegion(edit.start, edit.removed_end());
    return SelectionRegion(edit.start, edit.start);
}

// The tracker's neighbours of an edit, read from the text after it: the
// characters before the edit's start and after its inserted text.
class neighbours_after final : public edit_neighbours {
public:
    // Only references are kept, so the object must not outlive the edit or the storage. The
    // characters are read when asked for, which is why apply_edit builds it after the storage has
    // changed.
    neighbours_after(TokenStorage const& storage, text_edit const& edit) : storage_(storage), edit_(edit) {}
    char32_t before() const override { return storage_.char_at(edit_.start - 1); }
    char32_t after() const override { return storage_.char_at(edit_.inserted_end()); }

private:
    TokenStorage const& storage_;
    text_edit const& edit_;
};

}  // namespace

std::u32string TextBuffer::translated(u32substring text, int64_t position, bool no_translate) const {
    if (!translate_tabs_to_spaces() || no_translate) return text.str();
    // With tab stops the width of a tab depends on where it lands, so counting starts at the
    // column of the insertion point. Without them the column is not used.
    int64_t column = use_tab_stops() ? storage_->row_col(position).column : 0;
    std::u32string out;
    out.reserve(text.length());
    for (char32_t c : std::u32string_view(text.begin, text.length())) {
        if (c == U'\t') {
            // With tab_size 4, a tab at column 6 becomes 4 - 6 % 4 = 2 spaces and ends at column
            // 8, while one at column 8 becomes a full 4. The result is never zero spaces.
            int64_t const spaces = use_tab_stops() ? tab_size() - column % tab_size() : tab_size();
            out.append(static_cast<size_t>(spaces), U' ');
            column += spaces;
        } else {
            out.push_back(c);
            // A line break inside the inserted text starts the count afresh, so tabs on later
            // lines are measured from their own line start.
            column = c == U'\n' ? 0 : column + 1;
        }
    }
    return out;
}

// Returns how much the text grew, counted after tab translation, so it can exceed text.length(). A
// position outside the text or a refused edit gives 0 and changes nothing.
int64_t TextBuffer::insert(int64_t pos, u32substring text, bool no_translate, bool move_at_point) {
    // Tabs are measured at pos, which must lie in the text.
    if (pos < 0 || pos > size() || refuses_edits()) return 0;
    text_edit const edit{"insertCharacters", pos, {}, translated(text, pos, no_translate), !move_at_point};
    apply_edit(edit);
    return edit.delta();
}

void TextBuffer::erase(SelectionRegion& region) {
    // A refused or empty erase leaves the caller's region alone.
    if (refuses_edits()) return;
    SelectionRegion const range = normalised(region, size());
    if (range.empty()) return;
    // The caller gets back the clamped, ordered range that is erased, in positions of the text
    // before the erasure.
    region = range;
    apply_edit({"eraseCharacters", range.a, storage_->substr(range), {}, false});
}

// An out-of-range region is clamped here, where insert refuses a bad position. The result is the
// change in length, negative when the text shrinks: 5 characters replaced by 2 give -3. An empty
// region makes this an insertion and an empty text makes it an erasure.
int64_t TextBuffer::replace(SelectionRegion& region, u32substring text, bool no_translate) {
    if (refuses_edits()) return 0;
    SelectionRegion const range = normalised(region, size());
    region = range;
    // Most replacements are typing over nothing: no text to read back.
    text_edit const edit{"replaceCharacters", range.a, range.empty() ? std::u32string() : storage_->substr(range),
                         translated(text, range.a, no_translate), false};
    apply_edit(edit);
    return edit.delta();
}

void TextBuffer::apply_edit(text_edit const& edit) {
    // Replacing nothing by nothing is no change: no group, no record.
    if (refuses_edits() || (edit.removed.empty() && edit.inserted.empty())) return;
    begin_edit(edit.command);
    // The touched range is in positions of the text before the edit, so it has to be compared with
    // the transforms before shift moves them.
    mark_transforms(transform_touch(edit));
    // A replacement shifts by its net length only: 5 characters at 10 replaced by 2 are seen as an
    // erasure of [10, 13), and one of equal length shifts nothing.
    shift(edit.start, edit.delta(), edit.stay);
    // While reverting the listeners hear of no edit: the loaded text replaces
    // the whole text they knew.
    if (records_changes() && !reverting) text_changes.push_back(make_change_record(*storage_, edit));

    // The storage's replace needs text on both sides.
    if (edit.removed.empty()) {
        storage_->insert(edit.start, edit.inserted, edit_scratch());
    } else if (edit.inserted.empty()) {
        storage_->erase(SelectionRegion(edit.start, edit.removed_end()), edit_scratch());
    } else {
        storage_->replace(SelectionRegion(edit.start, edit.removed_end()), edit.inserted, edit_scratch());
    }
    if (is_tracking()) {
        // The tracker runs after the storage edit because neighbours_after reads the new text. The
        // removed characters come from the edit, as the storage no longer has them.
        change_tracker_.replace(static_cast<uint64_t>(edit.start), edit.removed.size(), edit.removed.data(),
                                edit.removed.data() + edit.removed.size(), edit.inserted.data(),
                                edit.inserted.data() + edit.inserted.size(), neighbours_after(*storage_, edit));
    }

    // The range now holding the inserted text, together with the removed text, is enough to put
    // the old text back.
    record_modification(edit.start, edit.inserted_end(), edit.removed);
    end_edit(nullptr, false, false);
    // Counts applied edits only, since refused and empty ones return at the top.
    ++change_counter;
}

void TextBuffer::shift(int64_t p, int64_t d, bool stay) {
    if (d == 0) return;
    // rewrite_transforms inserts with move_at_point set, which would give stay = false; this
    // overrides it for every selection while a target is rewritten.
    if (rewriting) stay = true;
    if (batching) {
        // Selections and inline diff regions wait for end_batched_shift. Transforms are moved at
        // once, because mark_transforms compares their positions with each following edit.
        batched_edits->add(p, d, stay);
        shift_transforms(p, d);
        return;
    }
    for (TextBufferSelection* selection : view_selections_) selection->shift(p, d, stay);
    for (auto& [key, regions] : inline_diff_regions_by_key) {
        if (d > 0) {
            regions.shift_for_insert(p, d, true, true);
        } else {
            // Here d is negative, so p - d is the upper end of the erased range: p = 10 and d = -3
            // give (10, 13).
            regions.shift_for_erase(SelectionRegion(p, p - d), true);
        }
    }
    shift_transforms(p, d);
}

void TextBuffer::shift_transforms(int64_t p, int64_t d) {
    for (active_transform& t : transforms) {
        if (d < 0) {
            t.source = region_after_erase(t.source, p, -d);
            t.target = region_after_erase(t.target, p, -d);
            continue;
        }
        // Outside a rewrite, text typed at the source belongs to it. During a rewrite the inserted
        // text belongs to a target, so a source starting at that point must move aside instead of
        // absorbing it.
        t.source = rewriting ? region_after_insert(t.source, p, d) : source_after_insert(t.source, p, d);
        // Keeps an empty target in front of its source. With target (5, 5) and source (5, 8), one
        // character typed at 5 makes the source (5, 9); the usual rule would push the target to 6,
        // inside the source.
        bool const target_stays = !rewriting && t.target.empty() && t.target.a == p && t.target_before_source;
        if (!target_stays) t.target = region_after_insert(t.target, p, d);
    }
}

void TextBuffer::mark_transforms(SelectionRegion const& edited) {
    // The edits of a rewrite neither drop a transform nor set one pending, even when a target lies
    // inside the source of another transform.
    if (rewriting) return;
    // An edit that overlaps a target ends its transform, so the text there is no longer
    // overwritten from the source. The test comes before the pending marks, which then reach the
    // survivors only.
    std::erase_if(transforms, [&](active_transform const& t) { return !t.target.intersection(edited).empty(); });
    for (active_transform& t : transforms) {
        if (t.source.touches(edited)) t.pending = true;
    }
}

void TextBuffer::add_transform(SelectionRegion source, SelectionRegion target, uregex regex,
                               std::u32string format, int32_t flags) {
    active_transform t;
    t.source = source;
    t.target = target;
    t.regex = std::move(regex);
    t.format = std::move(format);
    t.flags = flags;
    // Recorded now because it cannot be told later: once both regions have shrunk to the same
    // empty point, their positions no longer show which came first.
    t.target_before_source = target.b < source.b;
    transforms.push_back(std::move(t));
}

void TextBuffer::rewrite_transforms() {
    // While set, this changes how shift and shift_transforms treat an insertion and makes
    // mark_transforms do nothing, so it must span all the edits below.
    rewriting = true;
    // Entries are indexed, not iterated: the edits below may drop entries.
    for (size_t i = 0; i < transforms.size(); ++i) {
        if (!transforms[i].pending) continue;
        std::u32string const source_text = storage_->substr(transforms[i].source);
        regex_replace_result const result =
            regex_replace(transforms[i].regex, source_text, transforms[i].format, transforms[i].flags);
        // A failed replacement leaves the target text as it is and the entry pending, so the next
        // call tries again.
        if (!result.ok) continue;
        SelectionRegion const old_target = normalised(transforms[i].target, size());
        // fire_text_listeners returns while the depth is above zero, so no text listener hears of
        // the state between the insertion and the erasure, when new and old text stand side by
        // side.
        ++nesting_depth;
        // The new text goes in front of the old, which is then erased behind it. For target (10,
        // 14) and 6 new characters, the old text moves to (16, 20). The returned length is used,
        // not that of result.text, because tabs may have been expanded.
        int64_t const inserted = insert(old_target.a, result.text, false, true);
        SelectionRegion old_text(old_target.a + inserted, old_target.b + inserted);
        erase(old_text);
        --nesting_depth;
        if (i < transforms.size()) {
            // Set by hand because the shifts lose the target: in that example the insertion moves
            // (10, 14) to (16, 20) and the erasure collapses it to (16, 16), while the new text is
            // at (10, 16).
            transforms[i].target = SelectionRegion(old_target.a, old_target.a + inserted);
            transforms[i].pending = false;
        }
    }
    rewriting = false;
}

// Until end_batched_shift, view selections and inline diff regions keep positions from before the
// batch, so they must not be matched against the changed text in between.
void TextBuffer::begin_batched_shift() { batching = true; }

void TextBuffer::end_batched_shift() {
    batching = false;
    // The collected edits are applied to each selection and region set in one go. Transforms are
    // left out because shift has already moved them.
    for (TextBufferSelection* selection : view_selections_) selection->shift_batch(*batched_edits);
    for (auto& [key, regions] : inline_diff_regions_by_key) regions.apply_changes(*batched_edits, true, true);
    batched_edits->clear();
}

void TextBuffer::add_early_load_listener(void const* owner, function<void()>&& callback) {
    listeners.early_load.add(owner, std::move(callback));
}

void TextBuffer::add_each_load_listener(void const* owner, function<void()>&& callback) {
    listeners.each_load.add(owner, std::move(callback));
}

void TextBuffer::add_load_listener(void const* owner, function<void()>&& callback) {
    listeners.load.add(owner, std::move(callback));
}

void TextBuffer::add_revert_listener(void const* owner, function<void()>&& callback) {
    listeners.revert.add(owner, std::move(callback));
}

void TextBuffer::add_reload_listener(void const* owner, function<void()>&& callback) {
    listeners.reload.add(owner, std::move(callback));
}

void TextBuffer::add_pre_save_listener(void const* owner, function<void()>&& callback) {
    listeners.pre_save.add(owner, std::move(callback));
}

void TextBuffer::add_post_save_listener(void const* owner, function<void()>&& callback) {
    listeners.post_save.add(owner, std::move(callback));
}

void TextBuffer::add_lines_left_listener(void const* owner, function<void()>&& callback) {
    listeners.lines_left.add(owner, std::move(callback));
}

void TextBuffer::add_modified_listener(void const* owner, function<void()>&& callback) {
    // The list ignores an empty callback, but the lambda below would never look empty to it, so
    // the check has to come before the wrapping.
    if (!callback) return;
    listeners.modified.add(owner, [callback = std::move(callback)](TextBufferView*) mutable { callback(); });
}

void TextBuffer::add_modified_view_listener(void const* owner, function<void(TextBufferView*)>&& callback) {
    // Shares one list with add_modified_listener, so both kinds are called in the order they were
    // added.
    listeners.modified.add(owner, std::move(callback));
}

void TextBuffer::add_selection_modified_listener(void const* owner, function<void()>&& callback) {
    listeners.selection_modified.add(owner, std::move(callback));
}

void TextBuffer::add_view_selection_listener(void const* owner, TextBufferView* view,
                                             function<void()>&& callback) {
    // The view stored with the entry is what lets fire_selection_modified reach the listeners of
    // that view alone.
    listeners.view_selection.add(owner, std::move(callback), view);
}

void TextBuffer::add_text_listener(void const* owner,
                                   function<void(std::vector<text_change> const&)>&& callback) {
    listeners.text.add(owner, std::move(callback));
}

void TextBuffer::add_edit_listener(void const* owner,
                                   function<void(std::vector<text_change> const&)>&& callback) {
    listeners.edit.add(owner, std::move(callback));
}

void TextBuffer::add_source_changed_listener(void const* owner, function<void()>&& callback) {
    listeners.source_changed.add(owner, std::move(callback));
}

void TextBuffer::add_load_start_listener(void const* owner, function<void()>&& callback) {
    listeners.load_start.add(owner, std::move(callback));
    // Firing drops the listeners it called, so rearming reaches only those added since. Without
    // it, a listener added after the first firing would not be called.
    load_start_fired = false;
}

void TextBuffer::add_info_listener(void const* owner, function<void()>&& callback) {
    listeners.info.add(owner, std::move(callback));
}

void TextBuffer::add_phantom_listener(void const* owner, function<void()>&& callback) {
    listeners.phantom.add(owner, std::move(callback));
}

void TextBuffer::add_reference_listener(void const* owner, function<void()>&& callback) {
    listeners.reference.add(owner, std::move(callback));
}

void TextBuffer::remove_listeners(void const* owner) { listeners.remove(owner); }

void TextBuffer::fire_selection_modified(TextBufferView* view) {
    listeners.selection_modified.call();
    // A null view reaches every entry of this list, whichever view it was added for.
    listeners.view_selection.call_for_view(view);
}

void TextBuffer::fire_info_listeners() { listeners.info.call(); }

void TextBuffer::fire_modified_listeners(TextBufferView* view) { listeners.modified.call(view); }

void TextBuffer::fire_text_listeners() {
    // Changes made inside a nested group stay collected and go out together, in edit order, at the
    // first call with depth zero.
    if (nesting_depth > 0 || text_changes.empty()) return;
    // Taken out first: a listener may edit, which collects new changes.
    std::vector<text_change> const changes = std::move(text_changes);
    text_changes.clear();
    listeners.text.call(changes);
    listeners.edit.call(changes);
}

void TextBuffer::fire_source_changed_listeners() { listeners.source_changed.call(); }

void TextBuffer::fire_phantom_listeners() { listeners.phantom.call(); }

void TextBuffer::fire_reference_listeners() { listeners.reference.call(); }

void TextBuffer::fire_pre_save_listeners() { listeners.pre_save.call(); }

void TextBuffer::fire_post_save_listeners() { listeners.post_save.call(); }

void TextBuffer::fire_lines_left_listeners() { listeners.lines_left.call(); }

void TextBuffer::fire_revert_listeners() { listeners.revert.call(); }

void TextBuffer::fire_reload_listeners() { listeners.reload.call(); }

void TextBuffer::fire_load_listeners() {
    // early_load and load entries are dropped once called, while each_load entries stay. A second
    // load therefore calls just the each_load ones, unless others were added in between.
    listeners.early_load.call_once();
    listeners.each_load.call();
    listeners.load.call_once();
}

void TextBuffer::fire_load_start_listeners() {
    if (load_start_fired) return;
    // Set before the call, since a listener may add another one, which clears the flag again.
    // Setting it afterwards would undo that and leave the new entry waiting.
    load_start_fired = true;
    listeners.load_start.call_once();
}

void TextBuffer::mark_modified(TextBufferView* view) {
    if (history.keeps_dirty()) return;
    // Marked before the listeners run, so one that calls mark_modified again returns at once
    // instead of firing the list anew.
    history.keep_dirty();
    fire_modified_listeners(view);
}
