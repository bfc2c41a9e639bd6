// A list of sheets shown as a group's block of preview tabs.

#include <algorithm>

#include "app/window/sheets/sheet_list_group.h"
#include "ui/control/control.h"

// Makes the preview block match the given sheets in one pass over the tabs, overwriting old
// preview tabs where it can. Sheets that are already regular tabs are just selected, and previews
// not in the list are closed. Null entries and sheets held by another group are dropped first.
void sheet_list::group::set_preview_sheets(std::vector<SP<sheet>> list) {
    std::erase_if(list, [&](SP<sheet> const& s) { return !s || (s->holder() && s->holder() != this); });
    begin_change();
    drop_transient();
    set_current(-1, nullptr, true);

    // The block goes after the last selected regular tab, over the preview
    // tabs already beside it.
    bool passed = false;
    int64_t p = tab_count();
    if (!selection_.empty()) {
        std::vector<uint32_t> const& selected = selection_.indices();
        int64_t start = selected.front();
        // Looks back from the last selected tab for a regular one, then the next loop steps left
        // over any previews. With tabs R0 P1 P2 R3, where P marks a preview, and P2 selected,
        // start ends at 0 and the block begins at 1.
        for (auto k = selected.rbegin(); k != selected.rend(); ++k) {
            start = *k;
            if (!tabs_[*k]->is_semi_transient()) break;
            passed = true;
        }
        while (start > 0 && tabs_[size_t(start)]->is_semi_transient()) {
            --start;
            passed = true;
        }
        p = start + (tabs_[size_t(start)]->is_semi_transient() ? 0 : 1);
    }
    sheet_list* l = this->list();
    // The end of the strip is used only if no preview was passed; otherwise the block stays where
    // the old one was, whatever the setting.
    if (!passed && l && !l->open_tabs_after_current()) p = tab_count();

    auto in_list = [&](sheet* s) {
        return std::any_of(list.begin(), list.end(), [&](SP<sheet> const& e) { return e.get() == s; });
    };
    std::vector<SP<sheet>> going;
    std::vector<sheet*> staying;
    selection_.clear();
    for (size_t i = 0; i < tabs_.size(); ++i) {
        SP<sheet> const& t = tabs_[i];
        if (t->is_semi_transient()) {
            if (in_list(t.get())) {
                staying.push_back(t.get());
            } else {
                going.push_back(t);
                // Handlers hear of the closing while the sheet still has its holder, which is
                // cleared right after.
                notify([&](sheet_list::handler* h) { h->on_sheet_closing(t.get()); });
                t->set_holder(nullptr);
            }
        } else if (in_list(t.get())) {
            selection_.add(uint32_t(i));
            sheet* s = t.get();
            // Taken out of the list so that the sheet does not get a second tab.
            std::erase_if(list, [&](SP<sheet> const& e) { return e.get() == s; });
        }
    }
    for (SP<sheet> const& s : list) {
        s->set_flags(s->flags() | sheet_semi_transient | sheet_unlisted);
        if (!s->holder()) s->set_holder(this);
    }
    auto is_going = [&](sheet* s) {
        return std::any_of(going.begin(), going.end(), [&](SP<sheet> const& g) { return g.get() == s; });
    };
    auto is_staying = [&](sheet* s) { return std::find(staying.begin(), staying.end(), s) != staying.end(); };
    // A staying sheet may be overwritten or erased at its old index and entered again at its new
    // one. It is not in going, so handlers hear nothing of its removal, and entered likewise
    // leaves out the added notice.
    auto gone = [&](SP<sheet> const& t) {
        if (!is_going(t.get())) return;
        notify([&](sheet_list::handler* h) { h->on_sheet_removed(t.get()); });
        notify([&](sheet_list::handler* h) { h->on_sheet_closed(t.get(), false); });
    };
    auto entered = [&](SP<sheet> const& e) {
        e->set_holder(this);
        if (!is_staying(e.get())) notify([&](sheet_list::handler* h) { h->on_sheet_added(e.get()); });
    };
    auto insert_entry = [&](int64_t at, SP<sheet> const& e) {
        insert_tab_at(uint32_t(at), e);
        // The new tab joins the old end of the stack as a run of its own, which keeps one stack
        // entry for each tab.
        stack_.push_back({uint32_t(at), 0});
        if (source_) source_->rows_inserted(at, true);
        entered(e);
    };

    size_t j = 0;
    int64_t i = 0;
    // Here i walks the tabs, p is the next slot of the block and j the next sheet to place. With
    // R0 P1 P2 R3, p at 1 and the list A, index 1 becomes A, P2 is erased and R3 stays, giving R0
    // A R3. With A B C, the first two overwrite P1 and P2, and C is inserted before R3.
    while (i < tab_count()) {
        SP<sheet> const t = tabs_[size_t(i)];
        if (i == p && j < list.size()) {
            SP<sheet> const& e = list[j];
            if (t->is_semi_transient()) {
                if (t != e) {
                    if (!t->is_unlisted()) --listed_count_;
                    if (!e->is_unlisted()) ++listed_count_;
                    tabs_[size_t(i)] = e;
                    if (source_) source_->row_changed(i);
                    gone(t);
                    entered(e);
                }
            } else {
                insert_entry(i, e);
            }
            selection_.add(uint32_t(i));
            ++i;
            ++p;
            ++j;
        } else if (t->is_semi_transient()) {
            // Found before the erase, while the tab can still be looked up.
            int64_t const row = open_files_row(i);
            erase_tab_at(uint32_t(i));
            if (source_) source_->rows_removed(i, row, true);
            gone(t);
            // A tab removed ahead of the block moves its slot one to the left.
            if (i < p) --p;
        } else {
            ++i;
        }
    }
    // Places what the walk did not reach, as when the block starts at the end of the strip.
    for (; j < list.size(); ++j) {
        int64_t const at = tab_count();
        insert_entry(at, list[j]);
        selection_.add(uint32_t(at));
    }

    update_stack();
    announce_selection();
    std::vector<uint32_t> const& selected = selection_.indices();
    // Leaves out the last selected tab, which takes the focus below, and clears the highlight of
    // the first other one that has it. Writing k + 1 keeps the unsigned bound right for an empty
    // selection.
    for (size_t k = 0; k + 1 < selected.size(); ++k) {
        control* c = tabs_[selected[k]]->content_control();
        if (c && (c->attributes() & attr_highlighted)) {
            c->remove_attributes(attr_highlighted, false);
            break;
        }
    }
    if (!selected.empty()) set_focus(selected.back(), true);
    update_label_suffixes();
    end_change();
}
