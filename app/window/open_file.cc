// Bringing files into an editor window: finding a sheet that already shows
// the file, re-using, cloning or making one by the open flags, where it goes
// in its group and how the group's selection changes; new empty sheets.

#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

constexpr char plain_text_syntax[] = "Packages/Text/Plain text.tmLanguage";

// Empty text counts as digits, so "a.cc:" also loses its colon in split_encoded_position;
// number_of then gives 0 and the row becomes -1, which moves no caret.
bool all_digits(substring text) {
    for (char const* c = text.begin; c != text.end; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// Digits that do not fit count as 0: such a row or column is no place.
int number_of(substring digits) {
    int n = 0;
    if (std::from_chars(digits.begin, digits.end, n).ec != std::errc()) return 0;
    return n;
}

// Follows symbolic links, so a link to a file counts as one. A directory, a missing path and a
// failed stat all give false.
bool is_regular_file(std::string const& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An untitled sheet is recognised by its buffer's id, so any text sheet on that buffer matches.
// Otherwise the names are compared as plain strings, which is why a path has to be normalised
// before the search.
bool matches(sheet* s, substring path, int64_t untitled) {
    if (untitled >= 0) {
        auto* text = dynamic_cast<text_sheet*>(s);
        if (text && text->buffer() && int64_t(text->buffer()->id()) == untitled) return true;
    }
    return substring(s->file_name()) == path;
}

bool kind_allowed(sheet* s, int find_flags) {
    if ((find_flags & find_only_text) && !dynamic_cast<text_sheet*>(s)) return false;
    // Image sheets come with their own kind; none is one yet.
    if (find_flags & find_only_image) return false;
    return true;
}

// One group's search: a selected match at once, else the last match, else
// the transient sheet.
sheet* find_in_group(sheet_list::group& g, substring path, int64_t untitled, bool* is_transient, int find_flags) {
    sheet* last = nullptr;
    for (int64_t i = 0; i < g.tab_count(); ++i) {
        sheet* s = g.tab(i);
        if (!kind_allowed(s, find_flags) || !matches(s, path, untitled)) continue;
        if (g.is_selected(i)) return s;
        last = s;
    }
    if (last) return last;
    sheet* t = g.transient_sheet();
    // Reached only when no tab matched. is_transient is only ever set to true here; find_sheet
    // clears it before the first group is searched.
    if (t && !(find_flags & find_only_image) && dynamic_cast<text_sheet*>(t) && matches(t, path, untitled)) {
        if (is_transient) *is_transient = true;
        return t;
    }
    return nullptr;
}

void deselect_right_of_focus(sheet_list::group& g) {
    int64_t focus = -1;
    // Without a focused tab there is no right-hand side, and the selection stays as it is.
    if (!g.focus_index(false, &focus)) return;
    for (uint32_t i : g.selection().indices()) {
        if (int64_t(i) > focus) g.select(i, true, 0);
    }
}

// Gives -1 for a sheet without a tab in this group; callers test for that before they select or
// focus.
int64_t tab_index(sheet_list::group& g, sheet* s) {
    int64_t index = -1;
    return g.index_of(s, &index) ? index : -1;
}

// Inserted at the default place without becoming current, then added to
// the selection with focus and reveal.
void insert_added(sheet_list::group& g, SP<sheet> const& s) {
    int64_t const i = g.insert_sheet(s, false, -1, true);
    if (i >= 0) g.select(i, false, select_extend | select_focus | select_reveal);
}

}  // namespace

// "<untitled" names belong to buffers, not to the disk, and must not be joined to the current
// directory.
std::string normalise_sheet_path(substring path) {
    if (path.begins_with("<untitled")) return path.str();
    return make_full_path(current_directory(), path);
}

// Reads the number from a name such as "<untitled 12>": the first 10 characters and the last one
// are skipped, leaving "12". Anything but a plain non-negative number that fills the whole space
// between gives -1, which callers take as "not untitled".
int64_t untitled_number(substring name) {
    if (name.length() <= 10 || *name.begin != '<') return -1;
    int64_t n = -1;
    char const* first = name.begin + 10;
    char const* last = name.end - 1;
    auto const [end, error] = std::from_chars(first, last, n);
    if (error != std::errc() || end != last || n < 0) return -1;
    return n;
}

// Turns one-based positions in the text into zero-based ones: "a.cc:12:5" gives row 11, column 4
// and path "a.cc"; "a.cc:12" gives row 11, column 0. If the part after the last colon is not all
// digits, path, row and column are left untouched.
void split_encoded_position(std::string* path, int* row, int* column) {
    size_t const last = path->rfind(':');
    if (last == std::string::npos) return;
    substring const tail(path->data() + last + 1, path->data() + path->size());
    if (!all_digits(tail)) return;
    int const last_number = number_of(tail);
    // With the colon at 0, last - 1 would wrap round to npos and the search would find the same
    // colon again, giving a range that ends before it begins.
    size_t const before = last == 0 ? std::string::npos : path->rfind(':', last - 1);
    if (before != std::string::npos && all_digits(substring(path->data() + before + 1, path->data() + last))) {
        *row = number_of(substring(path->data() + before + 1, path->data() + last)) - 1;
        *column = last_number < 2 ? 0 : last_number - 1;
        path->resize(before);
        return;
    }
    *row = last_number - 1;
    *column = 0;
    path->resize(last);
}

// Searches first_group before the others, so a match there wins over one elsewhere; the rest
// follow in index order. find_only_group has an effect only with a first_group of 0 or more: with
// -1 every group is searched.
sheet* edit_window::find_sheet(substring normalised, int first_group, bool* is_transient, int find_flags) {
    if (is_transient) *is_transient = false;
    int64_t const untitled = untitled_number(normalised);
    if (first_group >= 0) {
        if (::sheet_list::group* g = sheets_->group_at(first_group)) {
            if (sheet* s = find_in_group(*g, normalised, untitled, is_transient, find_flags)) return s;
        }
        if (find_flags & find_only_group) return nullptr;
    }
    for (int32_t i = 0; i < sheets_->group_count(); ++i) {
        if (i == first_group) continue;
        if (sheet* s = find_in_group(*sheets_->group_at(i), normalised, untitled, is_transient, find_flags)) return s;
    }
    return nullptr;
}

sheet* edit_window::find_open_file(substring path, int group) {
    std::string const normalised = normalise_sheet_path(path);
    return find_sheet(normalised, group, nullptr, group >= 0 ? find_only_group : 0);
}

// The sheet is attached to the window but stands in no group yet. The returned reference keeps it
// until the caller inserts it.
SP<text_sheet> edit_window::make_text_sheet() {
    SP<text_sheet> s(new text_sheet(services_.text, services_.watcher));
    attach_sheet(s.get(), true);
    return s;
}

SP<sheet> edit_window::make_sheet_for_path(substring path, int encoding, bool as_text, bool) {
    // Image sheets come with their own kind; until then every file opens
    // as text.
    (void)as_text;
    SP<text_sheet> s = make_text_sheet();
    s->load_file(path.str(), text_encoding(encoding));
    return s;
}

void edit_window::move_caret_when_loaded(text_sheet* s, int row, int column, bool) {
    // The sheet waits for the load and for the window to size the view,
    // as the text laid out before either has no line where it will be.
    s->go_to(row, column, false, false);
}

// Finds or makes the sheet for a path and places it by the flags. There are three main ways:
// open_replacing_mru when that flag is set, a new sheet when nothing matches, and otherwise re-use
// or cloning of the match. The caret and the unsaved mark are dealt with at the end for all three.
// Returns null when no sheet could be made.
sheet* edit_window::open_file(substring given, int encoding, int group, unsigned int flags) {
    int32_t g = group < 0 || group >= sheets_->group_count() ? sheets_->active_group() : group;
    int row = -1, column = -1;
    std::string path = given.str();
    // The position has to come off before the path is normalised and searched for, or "a.cc:12"
    // would never match the open "a.cc".
    if (flags & open_encoded_position) split_encoded_position(&path, &row, &column);
    path = normalise_sheet_path(path);
    bool const as_text = flags & open_as_text;
    bool const as_image = !as_text && (flags & open_as_image);
    bool match_transient = false;
    sheet* const match =
        find_sheet(path, g, &match_transient, as_text ? find_only_text : as_image ? find_only_image : 0);
    // Also keeps the match alive through the changes below: open_replacing_mru may clear the
    // transient sheet, which can be the match itself, and clone it afterwards.
    SP<sheet> shown(match);

    if (flags & open_replace_mru) {
        shown = open_replacing_mru(path, encoding, g, flags, match);
    } else if (!match) {
        ::sheet_list::group& t = *sheets_->group_at(g);
        shown = make_sheet_for_path(path, encoding, as_text, as_image);
        if (!shown) return nullptr;
        if (flags & open_transient) {
            t.set_transient_sheet(shown, true);
        } else if (flags & open_add_to_selection) {
            t.begin_change();
            if (flags & open_clear_to_right) deselect_right_of_focus(t);
            if (flags & open_semi_transient) {
                // set_preview_sheets takes the whole list, so the sheets already selected go in
                // along with the new one.
                std::vector<SP<sheet>> preview = t.selected_sheets(false);
                preview.push_back(shown);
                t.set_preview_sheets(std::move(preview));
            } else {
                insert_added(t, shown);
            }
            t.end_change();
        } else {
            t.insert_sheet(shown, true, -1, true);
        }
    } else {
        int32_t tg = 0;
        int64_t index = -1;
        bool transient = false;
        sheets_->find(match, &tg, &index, &transient);
        bool const in_other_group = tg != g;
        if (flags & open_add_to_selection) {
            // Without open_force_group the work is done in the group that already holds the match,
            // even if the caller named another.
            if ((flags & open_force_group) && in_other_group) tg = g;
            ::sheet_list::group& t = *sheets_->group_at(tg);
            t.begin_change();
            if (flags & open_clear_to_right) deselect_right_of_focus(t);
            // Null here means that a clone is needed, either because the flags demand one or
            // because this group has no duplicate of the match.
            shown = flags & open_force_clone ? nullptr : SP<sheet>(t.find_duplicate(match));
            if (flags & open_semi_transient) {
                if (!shown) shown = match->clone();
                std::vector<SP<sheet>> preview = t.selected_sheets(false);
                preview.push_back(shown);
                t.set_preview_sheets(std::move(preview));
            } else {
                if (!shown) {
                    shown = match->clone();
                    t.insert_sheet(shown, false, -1, true);
                }
                int64_t const i = tab_index(t, shown.get());
                if (i >= 0) {
                    if (!t.is_selected(i)) t.select(i, true, select_reveal);
                    t.set_focus(i, false);
                }
            }
            t.end_change();
        } else if ((flags & open_force_group) && in_other_group) {
            ::sheet_list::group& t = *sheets_->group_at(g);
            // The match stays where it is; the requested group gets a clone of its own.
            shown = match->clone();
            if (flags & open_transient) {
                t.set_transient_sheet(shown, true);
            } else {
                // In the active group the sheet goes to the default place, in another group to the
                // end of the tabs.
                t.insert_sheet(shown, true, g == sheets_->active_group() ? -1 : t.tab_count(), true);
            }
        } else {
            ::sheet_list::group& t = *sheets_->group_at(tg);
            // The match is the transient sheet and has no tab. A transient open leaves it so; any
            // other open promotes it.
            if (match_transient && index < 0) {
                if (!(flags & open_transient)) t.promote_transient_sheet();
            } else if (flags & open_force_clone) {
                shown = match->clone();
                if (flags & open_semi_transient) shown->set_flags(sheet_semi_transient | sheet_unlisted);
                t.insert_sheet(shown, true, -1, true);
            } else if (match->is_semi_transient() && !(flags & open_transient)) {
                // Opening a semi-transient sheet again without open_transient makes it a regular
                // tab. If it is already selected only the focus moves, so a selection of several
                // tabs survives.
                t.make_regular(index);
                if (t.is_selected(index)) {
                    t.set_focus(index, true);
                } else {
                    t.select(index, false, select_focus | select_reveal);
                }
            } else if (flags & open_transient) {
                t.set_transient_sheet(SP<sheet>(match), true);
            } else {
                if (!t.is_selected(index)) t.select(index, false, select_reveal);
                t.set_focus(index, false);
            }
        }
    }

    auto* text = dynamic_cast<text_sheet*>(shown.get());
    // The row is -1 when no position was given, and also for ":0"; the caret then stays where it
    // is.
    if (text && row >= 0) move_caret_when_loaded(text, row, column, !(flags & open_transient));
    // A path with no file behind it is a new file, not a deleted one.
    if (text && text->buffer() && !is_regular_file(path)) text->buffer()->set_unsaved(true);
    return shown.get();
}

// Puts a sheet in the place of the focused one, within one change of the group. It settles the
// group, looks for an existing sheet to re-use, notes selection and focus, then clones or makes a
// sheet if needed, inserts it and selects it. A null s along the way means that a sheet has yet to
// be made.
sheet* edit_window::open_replacing_mru(substring path, int encoding, int group, unsigned flags, sheet* match) {
    int32_t tg = group;
    int32_t match_group = -1;
    int64_t match_tab = -1;
    bool match_transient = false;
    if (match) sheets_->find(match, &match_group, &match_tab, &match_transient);
    if (match && !(flags & open_force_group) && match_group != group) tg = match_group;
    ::sheet_list::group& t = *sheets_->group_at(tg);
    SP<sheet> s = (flags & open_force_clone) || !match ? nullptr : SP<sheet>(sheets_->find_duplicate_near_focus(match));
    t.begin_change();
    // Done before the focus is read below, so that focused cannot point at a transient sheet that
    // has just been cleared.
    if (!s && t.transient_sheet()) t.clear_transient_sheet(true, true);
    // Counted before the selection is changed below, as the last select uses it to choose between
    // replacing and extending.
    size_t const n = t.selection_size();
    int64_t f = -1;
    bool const has_focus = t.focus_index(true, &f);
    sheet* focused = has_focus ? (f >= 0 && f < t.tab_count() ? t.tab(f) : t.transient_sheet()) : nullptr;
    int64_t position = has_focus ? f + 1 : 0;
    bool const semi = flags & open_semi_transient;
    // With several tabs selected, the focused one leaves the selection and the new sheet takes its
    // place among them. With just one selected, the final select replaces it anyway; a
    // semi-transient tab about to be removed needs no deselecting.
    if (focused && s.get() != focused && n != 1 && !(semi && focused->is_semi_transient()) && f >= 0 &&
        t.is_selected(f))
        t.select(f, true, 0);
    bool insert = false;
    if (!s) {
        s = match ? match->clone() : make_sheet_for_path(path, encoding, flags & open_as_text, flags & open_as_image);
        insert = true;
    } else if ((flags & open_force_group) && match_group != group) {
        s = s->clone();
        insert = true;
    }
    if (!s) {
        // The failure path has to close the change begun above as well.
        t.end_change();
        return nullptr;
    }
    if (semi && focused && focused->is_semi_transient() && focused != s.get() && f >= 0) {
        t.remove_tab(f, remove_notify | remove_no_reselect | remove_no_animation);
        // The removal moves later tabs one to the left. With the focus on tab 2, position was 3
        // and becomes 2, so the new sheet lands in the slot just freed.
        --position;
    }
    if (insert) {
        if (semi) s->set_flags(sheet_semi_transient | sheet_unlisted);
        t.insert_sheet(s, false, position, true);
    } else if (tab_index(t, s.get()) < 0 && t.transient_sheet() == s.get()) {
        // The sheet to re-use is this group's transient one and has no tab. It is taken out of
        // that slot first, with taken holding it, and then inserted as a tab.
        SP<sheet> taken = t.take_transient_sheet(false, false);
        t.insert_sheet(taken, false, position, true);
    }
    int64_t const i = tab_index(t, s.get());
    if (!semi && s->is_semi_transient() && i >= 0) t.make_regular(i);
    // If one sheet was selected the new one replaces it; otherwise it joins those still selected.
    if (s.get() != focused && i >= 0) t.select(i, false, select_focus | select_reveal | (n == 1 ? 0 : select_extend));
    t.end_change();
    return s.get();
}

sheet* edit_window::new_file(int group, unsigned int flags, substring syntax) {
    SP<text_sheet> s = make_text_sheet();
    // An empty syntax falls back to plain text.
    s->new_file(syntax.empty() ? substring(plain_text_syntax) : syntax);
    int32_t const g = group < 0 || group >= sheets_->group_count() ? sheets_->active_group() : group;
    ::sheet_list::group& t = *sheets_->group_at(g);
    if (flags & open_transient) {
        t.set_transient_sheet(s, !(flags & open_semi_transient));
        if (!(flags & open_semi_transient)) t.focus();
    } else if (flags & open_add_to_selection) {
        sheets_->begin_change();
        insert_added(t, s);
        sheets_->end_change();
    } else {
        t.insert_sheet(s, true, flags & open_force_group ? t.tab_count() : -1, true);
    }
    // The layout runs before the plugins hear of the sheet, so their on_new comes after the sheet
    // has been placed and the window laid out.
    layout_if_needed();
    if (services_.plugins) services_.plugins->on_new(s.get());
    return s.get();
}

sheet* edit_window::open_result(std::string const& path, int line, int column, unsigned int result_flags) {
    // open_file splits this again from the right, so colons inside path do no harm. line and
    // column are one-based and must not be negative: a minus sign is no digit and would stay in
    // the path.
    std::string const encoded = path + ":" + std::to_string(line) + ":" + std::to_string(column);
    unsigned flags = open_encoded_position | open_semi_transient;
    sheets_->begin_change();
    // The first branch that fits decides, and its value replaces the default flags instead of
    // adding to them. The two branches that use result_sheet_ need it to be set; the first also
    // selects it, so that the file opens next to it.
    if (bool_setting(*preferences_, "find_in_files_side_by_side", false) && result_flags == 0 && result_sheet_) {
        sheets_->select_sheet(result_sheet_, false);
        flags = 0xB9;
    } else if ((result_flags & 0x40) && result_sheet_) {
        flags = 0xB9;
    } else if (result_flags & 0x20) {
        flags = 0x39;
    } else if (result_flags & 0x80) {
        flags = 0x59;
    }
    sheet* s = open_file(encoded, 0, -1, flags);
    sheets_->end_change();
    return s;
}

// Builds the active group's preview from paths, with mode deciding how they meet the selection.
// Mode 2 adds them to it and mode 3 takes them out. Mode 6 takes the first path out, puts the
// second in and focuses it. Other modes preview just the given paths, except that mode 1 with a
// single path may select a sheet already open in any group.
void edit_window::preview_files(std::vector<std::string> const& paths, int mode) {
    int32_t const a = sheets_->active_group();
    ::sheet_list::group& g = *sheets_->group_at(a);
    if (mode == 1 && paths.size() == 1 && bool_setting(*preferences_, "select_across_groups", false)) {
        bool transient = false;
        if (sheet* found = find_sheet(paths[0], a, &transient, 0)) {
            if (transient) {
                sheets_->promote_transient_sheet(found);
            } else {
                sheets_->select_sheet(found, false);
            }
            return;
        }
    }
    std::vector<SP<sheet>> keep;
    std::vector<SP<sheet>> excluded;
    if (mode == 2) keep = g.selected_sheets(false);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string const path = normalise_sheet_path(paths[i]);
        bool transient = false;
        SP<sheet> s(find_sheet(path, a, &transient, 0));
        int32_t found_group = -1;
        int64_t tab = -1;
        bool is_transient = false;
        if (s) sheets_->find(s.get(), &found_group, &tab, &is_transient);
        if (!s) {
            s = make_sheet_for_path(path, 0, false, false);
        } else if (found_group != a) {
            // The preview belongs to the active group, so a sheet found in another group is cloned
            // and not pulled out of it.
            s = s->clone();
        } else if (is_transient && s.get() == g.transient_sheet()) {
            // Taken out of the transient slot so that it can join the preview list; s holds it
            // meanwhile.
            s = g.take_transient_sheet(false, false);
        }
        if (!s) continue;
        if (mode == 3 || (mode == 6 && i == 0)) {
            excluded.push_back(s);
        } else {
            keep.push_back(s);
        }
    }
    auto is_excluded = [&excluded](SP<sheet> const& s) {
        return std::find(excluded.begin(), excluded.end(), s) != excluded.end();
    };
    SP<sheet> last;
    if (mode == 6) {
        // The first path went to excluded, so the front of keep is the sheet of the second, or of
        // the next one that could be made. With a single path, last stays null and the focus is
        // not set below.
        if (!keep.empty()) last = keep.front();
        keep.clear();
        for (SP<sheet> const& s : g.selected_sheets(false)) {
            if (!is_excluded(s)) keep.push_back(s);
        }
        if (last) keep.push_back(last);
    } else if (mode == 3) {
        std::vector<SP<sheet>> const selected = g.selected_sheets(true);
        keep.clear();
        for (SP<sheet> const& s : selected) {
            if (!is_excluded(s)) keep.push_back(s);
        }
        // Nothing would be left to preview, so set_preview_sheets is skipped and each selected
        // sheet is dropped by its kind: semi-transient ones are closed, the transient one is
        // cleared, and regular tabs stay open but lose their selection.
        if (keep.empty()) {
            for (SP<sheet> const& s : selected) {
                if (s->is_semi_transient()) {
                    sheets_->close_sheet(s.get(), remove_notify);
                } else if (s.get() == g.transient_sheet()) {
                    g.clear_transient_sheet(true, true);
                } else {
                    int64_t const i = tab_index(g, s.get());
                    if (i >= 0) g.select(i, true, 0);
                }
            }
            return;
        }
    }
    g.set_preview_sheets(keep);
    if (last) {
        // Looked up only now, as setting the preview can change the tab positions.
        int64_t const i = tab_index(g, last.get());
        if (i >= 0) g.set_focus(i, true);
    }
}
