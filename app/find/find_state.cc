/*
 * Keeps the pattern, options and histories of find, and highlights the matches in one linked view.
 * The toggles live in options; sync_options copies them to active_options, which searches read and
 * set_pattern_text can change alone. A change to the pattern or an active option writes the find
 * clipboard and restarts the highlight pass, which runs in time slices and ends by storing the
 * matches as a named region with scroll marks. Highlighting needs attach first, and detach undoes
 * all that attach set up in the view.
 */
#include "app/find/find_state.h"

#include <memory>
#include <utility>

#include "app/find/find_regions.h"
#include "app/find/highlight_pass.h"
#include "app/find/toggle_command.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "core/utf_conversions.h"
#include "platform/clipboard.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/find_pattern.h"
#include "app/find/slurp_region.h"
#include "ui/observe/change_batch.h"
#include "ui/scroll/scroll_interfaces.h"

namespace {

int64_t const default_highlight_limit = 16777216;
int64_t const default_regex_highlight_limit = 1048576;
int64_t const default_scroll_mark_limit = 8192;

}  // namespace

find_state::find_state(SP<settings> global_settings) : global_settings_(std::move(global_settings)) {
    active_observer_.set_callback([this] { on_find_changed(); });
    active_observer_.observe(&pattern);
    // Relies on the enum keeping these options next to each other, from in_selection to
    // preserve_case.
    for (int i = find_options::in_selection; i <= find_options::preserve_case; ++i)
        active_observer_.observe(&active_options[i]);
    active_observer_.observe(&active_options[find_options::select_text]);
    active_observer_.observe(&active_options[find_options::scrollbar_highlights]);
    options_observer_.set_callback([this] { sync_options(); });
    for (int i = 0; i < find_options::count; ++i) {
        if (i != find_options::use_gitignore) options_observer_.observe(&options[i]);
    }
}

find_state::~find_state() {
    // The clipboard callback owns the fetch and may run after this object is gone; the null tells
    // it to do nothing but free the fetch.
    if (pending_fetch_) pending_fetch_->state = nullptr;
    // Cleared before detach, so that no change during teardown calls back into this object.
    active_observer_.clear_callback();
    options_observer_.clear_callback();
    detach();
}

void find_state::sync_options() {
    change_batch batch;
    // Stops before scrollbar_highlights, which the scroll mark code reads straight from options.
    for (int i = 0; i < find_options::scrollbar_highlights; ++i) batch.set(active_options[i], options.is(i));
}

settings const& find_state::settings_in_force() const {
    if (view_) return *view_->get_settings();
    return *global_settings_;
}

uint32_t find_state::search_flags() const {
    uint32_t flags = 0;
    if (active_options.is(find_options::regex)) flags |= find_regex;
    if (active_options.is(find_options::case_sensitive)) flags |= find_case_sensitive;
    if (active_options.is(find_options::whole_word)) flags |= find_whole_word;
    if (active_options.is(find_options::reverse)) flags |= find_reverse;
    if (active_options.is(find_options::wrap)) flags |= find_wrap;
    if (active_options.is(find_options::preserve_case)) flags |= find_preserve_case;
    // Inverted: the flag is added when select_text is off.
    if (!active_options.is(find_options::select_text)) flags |= find_select_start;
    return flags;
}

SelectionSet find_state::search_area() const {
    // An empty set means the search is not limited to an area.
    if (!view_ || !active_options.is(find_options::in_selection)) return SelectionSet();
    region_entry const* area = find_named_region(*view_, find_area_region_name);
    return area ? area->regions : SelectionSet();
}

void find_state::on_find_changed() {
    // Comes before the view check, so the clipboard is written even with no view linked. The
    // suppress flag is set while a pattern just read from the clipboard is being stored.
    if (!clipboard_write_suppressed_ && bool_setting(settings_in_force(), "use_find_clipboard", true))
        write_find_clipboard();
    if (!view_) return;
    update_highlights();
    set_find_area_flags();
}

void find_state::write_find_clipboard() {
    // The text as the user gave it, not its escaped form.
    std::u32string const& text = unescaped_pattern.empty() ? pattern.current() : unescaped_pattern;
    std::string const written = convert_utf32_to_utf8(u32substring(text));
    // Good for one write only; later changes write the pattern itself unless escape_if_selected
    // fills it again.
    unescaped_pattern.clear();
    px_set_clipboard(px_find_buffer, written, "", "", "");
}

void find_state::fetch_find_clipboard() {
    // One request at a time: a second call while one is pending is dropped.
    if (pending_fetch_ || !bool_setting(settings_in_force(), "use_find_clipboard", true)) return;
    auto* fetch = new clipboard_fetch{this};
    pending_fetch_ = fetch;
    bool const started = request_clipboard_text(px_find_buffer, "", [fetch](std::string const& text, std::string const&) {
        if (fetch->state) fetch->state->apply_clipboard_text(text);
        delete fetch;
    });
    if (started) return;
    // Freeing here relies on the callback never running when the request did not start; otherwise
    // the fetch would be deleted twice.
    delete fetch;
    pending_fetch_ = nullptr;
}

void find_state::apply_clipboard_text(std::string const& text) {
    std::u32string found = convert_utf8_to_utf32(text);
    if (found != pattern.current()) escape_if_selected(&found);
    // Compared again because the clipboard can hold the plain form of the current pattern, which
    // equals it only once escaped.
    if (found != pattern.current()) {
        unescaped_pattern.clear();
        // Without this, storing the pattern would write the text just read straight back to the
        // clipboard.
        clipboard_write_suppressed_ = true;
        pattern.set(std::move(found), false);
        clipboard_write_suppressed_ = false;
    }
    // Cleared last, so a fetch asked for while the pattern's observers run is refused.
    pending_fetch_ = nullptr;
}

void find_state::set_find_area_flags() {
    // With the option off the area stays stored but gets flags 0, so turning the option on again
    // finds the same regions. Callers make sure view_ is set.
    if (region_entry* area = find_named_region(*view_, find_area_region_name))
        area->flags = active_options.is(find_options::in_selection) ? find_area_draw_flags : 0;
}

void find_state::attach(tandril_text_control* control, bool panel_shown) {
    if (control == control_.get() && panel_shown == panel_shown_) return;
    panel_shown_ = panel_shown;
    detach();
    if (!control) return;
    control_ = SP<tandril_text_control>(control);
    view_ = control->current_view();
    if (!view_) return;
    // The area is the selection at the time of linking. Searches move the selection afterwards,
    // but the area stays put.
    set_named_region(*view_, find_area_region_name, view_->selection(),
                     active_options.is(find_options::in_selection) ? find_area_draw_flags : 0);
    TextBuffer& buffer = *view_->buffer;
    buffer.add_modified_listener(this, [this] { update_highlights(); });
    buffer.add_load_listener(this, [this] { update_highlights(); });
    buffer.add_selection_modified_listener(this, [this] {
        // Only the first selection change after a successful find refreshes the marks here; later
        // ones skip it until another find succeeds.
        if (last_find_found_) {
            refresh_scroll_marks();
            last_find_found_ = false;
        }
        drop_stale_last_find_under();
    });
    view_->add_settings_listener(this, [this] { refresh_scroll_marks(); });
    update_highlights();
}

void find_state::detach() {
    // The pass works on the view's buffer, so it goes first; view_ and control_ are nulled last
    // because clear_highlights uses both.
    stop_highlight_pass();
    if (view_) {
        clear_highlights();
        erase_named_region(*view_, find_area_region_name);
        erase_named_region(*view_, last_find_under_region_name);
        view_->buffer->remove_listeners(this);
        view_->remove_listeners(this);
    }
    view_ = nullptr;
    control_ = nullptr;
}

void find_state::drop_stale_last_find_under() {
    region_entry* last = find_named_region(*view_, last_find_under_region_name);
    if (!last) return;
    // The entry lives only as long as its last region is still part of the selection.
    if (last->regions.empty() || !view_->selection().contains(last->regions.regions().back()))
        erase_named_region(*view_, last_find_under_region_name);
}

void find_state::update_highlights() {
    if (!view_) return;
    // A pass under way was started for the old text, pattern or options, so its matches would be
    // out of date.
    stop_highlight_pass();
    if (!active_options.is(find_options::highlight) || !panel_shown_) {
        highlight_note.set(std::string(), false);
        clear_highlights();
        return;
    }
    std::u32string const text = pattern.current();
    bool const regex = active_options.is(find_options::regex);
    settings const& in_force = settings_in_force();
    int64_t const limit = int_setting(in_force, "find_highlight_matches_max_size", default_highlight_limit);
    int64_t const regex_limit =
        int_setting(in_force, "find_regex_highlight_matches_max_size", default_regex_highlight_limit);
    int64_t const size = view_->buffer->size();
    std::string note;
    // A limit below 1 turns this check off. With the default limits, a file of 2,000,000
    // characters is highlighted for plain text but not for a regex, since it is over 1048576 and
    // under 16777216. A size equal to the limit still passes.
    if (!text.empty() && limit >= 1 && size > limit)
        note = "Matches not highlighted: the file has more than " + std::to_string(limit) + " characters";
    else if (!text.empty() && regex && regex_limit > 0 && size > regex_limit)
        note = "Regex matches not highlighted: the file has more than " + std::to_string(regex_limit) + " characters";
    // A lone "." as a regex would match nearly every character, so it highlights nothing, and with
    // an empty note.
    if (text.empty() || (regex && text == U".") || !note.empty()) {
        highlight_note.set(note, false);
        show_highlights(SelectionSet());
        return;
    }
    uint32_t flags = 0;
    std::u32string expression = find_pattern_for_options(text, search_flags(), &flags);
    highlight_pass_.reset(new highlight_pass(*view_->buffer, std::move(expression), flags, search_area()));
    // The old highlights stay until the new ones replace them.
    search_highlights();
}

bool find_state::highlights_pending() const { return highlight_pass_ != nullptr; }

void find_state::search_highlights() {
    // The first slice runs inside update_highlights itself, so a search that fits in one slice is
    // finished when that returns.
    highlight_pass_->run_for(highlight_slice_us);
    if (!highlight_pass_->done()) {
        // The timeout lets the event loop handle input between slices.
        next_highlight_slice_ = px_set_timeout([this] { search_highlights(); }, 0);
        return;
    }
    // Moved out before anyone is notified, so highlights_pending is already false for them and a
    // restart from a listener cannot destroy the pass being read here.
    std::unique_ptr<highlight_pass> const pass = std::move(highlight_pass_);
    next_highlight_slice_ = nullptr;
    // An invalid expression highlights nothing and says why.
    highlight_note.set(pass->error(), false);
    show_highlights(std::move(pass->matches()));
}

void find_state::stop_highlight_pass() {
    // The timeout has to go along with the pass: a slice firing after the reset would use a null
    // highlight_pass_.
    px_cancel_timeout(next_highlight_slice_);
    next_highlight_slice_ = nullptr;
    highlight_pass_.reset();
}

void find_state::show_highlights(SelectionSet matches) {
    if (matches.empty()) {
        update_scroll_marks(matches);
        clear_highlights();
        return;
    }
    // Set before the marks, which read it to pick the colour of selected matches. The matches are
    // moved into the region only after the marks have used them.
    view_->find_matches_selection = matches.contains_all(view_->selection().regions());
    update_scroll_marks(matches);
    set_named_region(*view_, find_region_name, std::move(matches), find_match_draw_flags);
    view_->notify_highlight_listeners();
    view_->notify_status_listeners();
}

void find_state::clear_highlights() {
    if (!view_) return;
    erase_named_region(*view_, find_region_name);
    view_->notify_highlight_listeners();
    view_->find_matches_selection = false;
    if (scroller* marks = control_->scroll_container()) marks->set_scroll_markers({});
    view_->notify_status_listeners();
}

void find_state::update_scroll_marks(SelectionSet const& matches) {
    scroller* receiver = control_ ? control_->scroll_container() : nullptr;
    if (!receiver) return;
    settings const& in_force = settings_in_force();
    int64_t const limit = int_setting(in_force, "find_scroll_highlights_limit", default_scroll_mark_limit);
    std::vector<scroll_marker> marks;
    // A limit of 0 means no limit. Above the limit no marks are shown at all, rather than the
    // first few: with the default, 8192 matches are marked and 8193 are not.
    bool const too_many = limit != 0 && static_cast<int64_t>(matches.size()) > limit;
    if (!too_many && options.is(find_options::scrollbar_highlights)) {
        uint32_t plain = 0;
        uint32_t selected = 0;
        if (view_->color_scheme) {
            plain = view_->color_scheme->globals().scroll_highlight.to_rgba32();
            selected = view_->color_scheme->globals().scroll_selected_highlight.to_rgba32();
        }
        double const line = view_->line_height().first;
        SelectionSet const& selection = view_->selection();
        marks.reserve(matches.size());
        for (SelectionRegion const& m : matches) {
            bool const chosen = view_->find_matches_selection && selection.contains(m);
            // The line height is added to the end, so a match within one line still has some
            // height: at y 100 with a line height of 20 its mark runs from 100 to 120.
            marks.push_back({view_->text_to_layout(m.begin()).y, view_->text_to_layout(m.end()).y + line,
                             chosen ? selected : plain});
        }
    }
    // Sent even when empty, which removes marks left from an earlier search.
    receiver->set_scroll_markers(marks);
}

// Redraws from the stored match region without searching again, for when only the selection or the
// settings changed.
void find_state::refresh_scroll_marks() {
    if (!view_) return;
    region_entry const* found = find_named_region(*view_, find_region_name);
    if (found && options.is(find_options::scrollbar_highlights))
        update_scroll_marks(found->regions);
    else if (scroller* receiver = control_->scroll_container())
        receiver->set_scroll_markers({});
}

void find_state::set_last_find_found(bool found) {
    if (!panel_shown_) return;
    last_find_found_ = found;
    if (view_) view_->find_matches_selection = found;
    if (found) refresh_scroll_marks();
}

// Escapes text that equals what slurp_region picks up from the view, since that is meant
// literally, while a typed expression stays a regex. On true, unescaped_pattern keeps the plain
// text for write_find_clipboard; on false it is left empty.
bool find_state::escape_if_selected(std::u32string* text) {
    settings const& in_force = settings_in_force();
    if (bool_setting(in_force, "regex_auto_escape", true) && active_options.is(find_options::regex)) {
        unescaped_pattern = *text;
        if (bool_setting(in_force, "use_find_clipboard", true) && view_) {
            slurped const under = slurp_region(*view_);
            if (!under.region.empty() && view_->buffer->substr(under.region) == *text) {
                *text = escape_regex(u32substring(*text));
                return true;
            }
        }
    }
    unescaped_pattern.clear();
    return false;
}

void find_state::set_pattern_text(std::u32string text, bool word) {
    std::string const old_pattern = convert_utf32_to_utf8(u32substring(pattern.current()));
    std::u32string const old_unescaped = unescaped_pattern;
    escape_if_selected(&text);
    bool const unescaped_changed = unescaped_pattern != old_unescaped;
    {
        change_batch batch;
        // Set in active_options only, so the panel's toggles keep their values and return with the
        // next sync_options.
        batch.set(active_options[find_options::whole_word], word);
        batch.set(active_options[find_options::reverse], false);
        batch.set(pattern, std::move(text));
    }
    // An unchanged pattern notifies nobody, yet the plain text behind it may be new. If the
    // pattern is already the escaped form of "a.b" and "a.b" is now picked from the view, this
    // call is what gets "a.b" to the clipboard.
    if (convert_utf32_to_utf8(u32substring(pattern.current())) == old_pattern && unescaped_changed) on_find_changed();
}

void find_state::add_pattern_to_history() { find_history.add(convert_utf32_to_utf8(u32substring(pattern.current()))); }

void find_state::add_replacement_to_history() {
    replace_history.add(convert_utf32_to_utf8(u32substring(replace_pattern.current())));
}

value find_state::to_value() const {
    value out;
    value_map& members = out.set_object();
    members["find_history"] = find_history.to_value();
    members["replace_history"] = replace_history.to_value();
    for (int i = 0; i < find_options::count; ++i) {
        // Options without a session key are not saved.
        if (char const* key = find_options::session_key(i)) members[key] = value::make_bool(options.is(i));
    }
    return out;
}

void find_state::from_value(value const& v) {
    if (v.kind() != vkOBJECT) return;
    value_map const& members = v.as_object();
    auto const found_history = members.find("find_history");
    if (found_history != members.end()) find_history.from_value(found_history->second);
    auto const found_replacements = members.find("replace_history");
    if (found_replacements != members.end()) replace_history.from_value(found_replacements->second);
    for (int i = 0; i < find_options::count; ++i) {
        char const* key = find_options::session_key(i);
        if (!key) continue;
        auto const found = members.find(key);
        // A missing or non-bool member leaves the option as it is.
        if (found != members.end() && found->second.kind() == vkBOOL) options[i].set(found->second.as_bool(), false);
    }
    // The pattern is not saved on its own; it comes back as the front history entry, so the
    // histories must be loaded first.
    if (!find_history.empty()) pattern.set(convert_utf8_to_utf32(find_history.front()), false);
    if (!replace_history.empty()) replace_pattern.set(convert_utf8_to_utf32(replace_history.front()), false);
}

void find_state::add_toggle_commands(std::vector<command*>* out) {
    struct toggle_row {
        char const* name;
        int option;
    };
    static toggle_row const rows[] = {
        {"toggle_in_selection", find_options::in_selection},
        {"toggle_regex", find_options::regex},
        {"toggle_case_sensitive", find_options::case_sensitive},
        {"toggle_whole_word", find_options::whole_word},
        {"toggle_reverse", find_options::reverse},
        {"toggle_wrap", find_options::wrap},
        {"toggle_highlight", find_options::highlight},
        {"toggle_show_context", find_options::show_context},
        {"toggle_use_buffer", find_options::use_buffer},
        {"toggle_preserve_case", find_options::preserve_case},
        {"toggle_use_gitignore", find_options::use_gitignore},
        {"toggle_scrollbar_highlights", find_options::scrollbar_highlights},
    };
    // The commands are allocated here and handed to the caller. Each is given the address of an
    // entry in options, so this object must outlive them. The toggles other than use_gitignore
    // reach active searches through options_observer_.
    for (toggle_row const& row : rows) out->push_back(new toggle_command(row.name, &options[row.option]));
}
