// The find state's operations over its linked view: they prepare the
// options, call the view's search operations and record the outcome.

#include <string>
#include <utility>

#include "app/find/find_regions.h"
#include "app/find/find_state.h"
#include "app/find/slurp_region.h"
#include "tandril/text/view/status_message.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/expand_to_words.h"
#include "tandril/text/view/find_all_and_select.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/find_pattern.h"
#include "tandril/text/view/replace_all.h"
#include "tandril/text/view/replace_next.h"
#include "tandril/text/view/scrolling.h"
#include "ui/observe/change_batch.h"

namespace {

std::u32string text_of(TextBufferView const& view, SelectionRegion r) {
    return view.buffer->substr(SelectionRegion(r.begin(), r.end()));
}

// Compares the ordered ends, so a region from 3 to 7 equals one from 7 to 3; the caret's side
// doesn't matter.
bool same_span(SelectionRegion x, SelectionRegion y) { return x.begin() == y.begin() && x.end() == y.end(); }

// Drops each region with the given span and keeps the others in order. The result is empty when
// that was the only one.
SelectionSet without(SelectionSet const& set, SelectionRegion gone) {
    SelectionSet kept;
    for (SelectionRegion const& r : set) {
        if (!same_span(r, gone)) kept.push_back(r);
    }
    return kept;
}

// The command name of an undo group's command string.
std::string command_name(std::string const& command) { return command.substr(0, command.find(' ')); }

uint32_t const shown_match = show_centered | show_prefer_left_edge | show_animated;

}  // namespace

// Options are synced only while the panel is shown. With it hidden, the active options that
// find_text_under() or find_under_expand() set stay in force for the next find.
void find_state::prepare() {
    fetch_find_clipboard();
    if (panel_shown_) sync_options();
}

// The pattern is tested after prepare(), so the test sees the state that the search will use.
void find_state::find_once(bool invert_reverse) {
    prepare();
    if (pattern.current().empty() || !view_) return;
    if (!invert_reverse) control_->commit_jump_record();
    // Flips the direction instead of forcing it: with the reverse option on, find_prev() searches
    // forward.
    uint32_t const flags = invert_reverse ? search_flags() ^ find_reverse : search_flags();
    set_last_find_found(find_and_select(*view_, search_area(), pattern.current(), flags));
    add_pattern_to_history();
}

void find_state::find_next() { find_once(false); }

void find_state::find_prev() { find_once(true); }

void find_state::find_all() {
    prepare();
    if (pattern.current().empty() || !view_) return;
    set_last_find_found(find_all_and_select(*view_, search_area(), pattern.current(), search_flags()));
    add_pattern_to_history();
}

// Takes pattern and options from the text at the selection, so prepare() isn't called: a sync from
// the panel could undo the values set here.
void find_state::find_text_under(bool invert_reverse, bool all) {
    if (!view_) return;
    slurped const under = slurp_region(*view_);
    if (under.region.empty()) return;
    {
        // The inner block ends the batch before search_flags() and the pattern are read below.
        change_batch batch;
        batch.set(active_options[find_options::regex], false);
        batch.set(active_options[find_options::in_selection], false);
        // Whole word follows what was picked up, so a word found around the caret and a hand-made
        // selection can search differently.
        batch.set(active_options[find_options::whole_word], under.word);
        batch.set(active_options[find_options::reverse], false);
        batch.set(pattern, text_of(*view_, under.region));
    }
    uint32_t const flags = invert_reverse ? search_flags() ^ find_reverse : search_flags();
    bool const found = all ? find_all_and_select(*view_, search_area(), pattern.current(), flags)
                           : find_and_select(*view_, search_area(), pattern.current(), flags);
    set_last_find_found(found);
    add_pattern_to_history();
}

void find_state::find_under() { find_text_under(false, false); }

void find_state::find_under_prev() { find_text_under(true, false); }

void find_state::find_all_under() { find_text_under(false, true); }

// Grows a multiple selection by one match per call. A call with an empty caret first widens it to
// a word; later calls add the next match, or with `skip` give up the latest one in exchange for
// it. The named region remembers which match was added last, so the walk goes on from there and
// not from the last region in the buffer.
void find_state::find_under_expand(bool skip) {
    if (!view_) return;
    TextBufferView& view = *view_;
    bool expanded = false;
    // One empty region is enough to count as expanding, even when others hold text.
    for (SelectionRegion const& r : view.selection()) {
        if (r.empty()) expanded = true;
    }
    if (expanded) expand_to_words(view);
    slurped const under = slurp_region(view);
    if (under.region.empty()) return;

    std::string const last = command_name(view.buffer->last_command().command);
    // The buffer's last command tells whether this call continues a run. During a run, whole word
    // keeps the value of the first call, and the pattern changes only if a caret was widened
    // again.
    bool const repeat = last == "find_under_expand" || last == "find_under_expand_skip";
    std::u32string const text = text_of(view, under.region);
    {
        change_batch batch;
        if (!repeat) batch.set(active_options[find_options::whole_word], expanded);
        if (!repeat || expanded) batch.set(pattern, text);
        batch.set(active_options[find_options::regex], false);
        batch.set(active_options[find_options::in_selection], false);
        batch.set(active_options[find_options::reverse], false);
        batch.set(active_options[find_options::select_text], true);
    }
    // Widening is all that a plain first call does. The last region is remembered as the starting
    // point, and no search is made. With `skip` the call goes on to search.
    if (expanded && !skip) {
        set_named_region(view, last_find_under_region_name, SelectionSet(view.selection().regions().back()), 0);
        view.notify_highlight_listeners();
        add_pattern_to_history();
        return;
    }

    uint32_t flags = 0;
    std::u32string const expression =
        find_pattern_for_options(text, search_flags() & (find_case_sensitive | find_whole_word), &flags);
    TextBuffer const& buffer = *view.buffer;
    // A working copy: the view's selection is replaced at the end, so the early returns on a
    // search error leave it as it is.
    SelectionSet s = view.selection();
    bool found = false;
    // The next match from a point, wrapping once to the start; {-1, -1}
    // when there is none, false on a search error.
    auto next_from = [&](int64_t point, SelectionRegion* out) {
        result<SelectionRegion> match = buffer.find_from(expression, flags, point, nullptr, nullptr);
        if (match.ok() && match.value().a < 0) match = buffer.find_from(expression, flags, 0, nullptr, nullptr);
        if (!match.ok()) return false;
        *out = match.value();
        return true;
    };
    auto take = [&](SelectionRegion match) {
        s.add(match);
        show_region(view, match, shown_match);
        found = true;
    };

    bool done = false;
    region_entry const* last_under = find_named_region(view, last_find_under_region_name);
    if (last_under && !last_under->regions.empty()) {
        SelectionRegion const r = last_under->regions.regions().back();
        // Past the matches the selection holds already.
        SelectionRegion match(-1, -1);
        // In "foo foo foo" with 0 to 3 and 4 to 7 selected and 4 to 7 remembered, the search
        // starts at 7 and takes 8 to 11.
        int64_t point = r.end();
        for (;;) {
            result<SelectionRegion> next = buffer.find_from(expression, flags, point, nullptr, nullptr);
            if (!next.ok()) return;
            match = next.value();
            // The last test stops the loop when a match ends no further than the point searched
            // from; without it the same match could come back forever.
            if (match.a < 0 || !s.contains(match) || match.end() <= point) break;
            point = match.end();
        }
        // Nothing was left up to the end, so one search from the start follows. If the selection
        // already holds that match, the fallback below looks for a gap.
        if (match.a < 0) {
            result<SelectionRegion> first = buffer.find_from(expression, flags, 0, nullptr, nullptr);
            if (!first.ok()) return;
            match = first.value();
        }
        if (match.a >= 0 && !s.contains(match)) {
            // The remembered match leaves the selection only once a replacement for it has been
            // found.
            if (skip) s = without(s, r);
            take(match);
            set_named_region(view, last_find_under_region_name, SelectionSet(match), 0);
            view.notify_highlight_listeners();
            done = true;
        }
    }
    if (!done) {
        // The remembered place led nowhere, so it is forgotten and the next call starts from the
        // selection itself.
        if (find_named_region(view, last_find_under_region_name))
            erase_named_region(view, last_find_under_region_name);
        std::vector<SelectionRegion> const regions = view.selection().regions();
        // From the last region backwards, the first match not yet selected is taken. If 0 to 3 and
        // 8 to 11 of "foo foo foo" are selected, the search from 11 wraps to 0 to 3, which is
        // held, and the one from 3 gives 4 to 7.
        for (auto r = regions.rbegin(); r != regions.rend(); ++r) {
            SelectionRegion match(-1, -1);
            if (!next_from(r->end(), &match)) return;
            if (match.a < 0) continue;
            if (s.contains(match)) {
                // A match already selected still counts as found, so a complete selection isn't
                // recorded as a failed find.
                found = true;
                continue;
            }
            take(match);
            break;
        }
        if (skip) s = without(s, under.region);
    }
    set_last_find_found(found);
    // Skipping the only region with no other match leaves the copy empty; the view then keeps its
    // selection.
    if (!s.empty()) view.edit_selection() = std::move(s);
    add_pattern_to_history();
}

void find_state::replace_next() {
    prepare();
    if (pattern.current().empty() || !view_) return;
    ::replace_next(*view_, search_area(), pattern.current(), replace_pattern.current(), search_flags());
    add_pattern_to_history();
    add_replacement_to_history();
}

void find_state::replace_all() {
    prepare();
    if (pattern.current().empty() || !view_) return;
    // Comes before the replacement, as the highlighted matches are about to change.
    clear_highlights();
    ::replace_all(*view_, search_area(), pattern.current(), replace_pattern.current(), search_flags());
    add_pattern_to_history();
    add_replacement_to_history();
}

// Sets the pattern for a later find without searching. An empty pick leaves pattern, history and
// status message as they were.
void find_state::slurp_find_string() {
    if (!view_) return;
    slurped const under = slurp_region(*view_);
    if (under.region.empty()) return;
    set_pattern_text(text_of(*view_, under.region), under.word);
    add_pattern_to_history();
    set_status_message("Copied find string from buffer");
}

void find_state::slurp_replace_string() {
    if (!view_) return;
    slurped const under = slurp_region(*view_);
    if (under.region.empty()) return;
    // The false stores the text without forcing a notice when it is unchanged.
    replace_pattern.set(text_of(*view_, under.region), false);
    add_replacement_to_history();
    set_status_message("Copied replace string from buffer");
}
