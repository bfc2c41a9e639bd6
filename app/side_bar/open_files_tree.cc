/*
 * Shows the open sheets as a tree with one node per group: a header row, then one row per listed
 * sheet. The nodes keep no copy of the sheets but read the sheet list whenever rows are counted,
 * drawn or clicked. After a change, refresh() only matches the number of nodes to the groups,
 * drops the cached row counts and reloads. Clicks and drops act on the sheet list's groups, where
 * a row must first be turned into a tab index, because unlisted tabs have no row.
 */
#include "app/side_bar/open_files_tree.h"

#include <algorithm>

#include "app/side_bar/side_bar_menu.h"
#include "app/side_bar/side_bar_vcs_row.h"
#include "app/side_bar/vcs_status_badge.h"
#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/label/fading_label_control.h"

// Bound to a group by its index alone, and looks the group up at each use, so it serves whichever
// group holds that index. The tree owns the node, which makes the plain owner pointer last long
// enough.
class open_files_tree::group_node final : public tree_node_data_source {
public:
    group_node(open_files_tree* owner, int index) : owner(owner), index(index) {
        // Always open: a group's sheets show under its header.
        expand();
    }

    bool is_expandable() const override { return false; }
    int child_count() const override {
        open_files_data_source* model = owner->sheets->open_files();
        return model ? static_cast<int>(model->rows(index).size()) : 0;
    }

    // Indexes here count the sheets from 0 with -1 for the header, while is_selected(),
    // is_current() and row_event() count rows, where 0 is the header.
    SP<control> create_control(row_request const& request) override {
        if (request.index < 0) {
            SP<fading_label_control> label(
                new fading_label_control(substring(heading(index, owner->sheets->group_count()))));
            label->set_theme_class("sidebar_heading");
            return label;
        }
        sheet* const s = sheet_at(request.index);
        if (!s) return nullptr;
        SP<fading_label_control> label(new fading_label_control(substring(row_text(s))));
        label->set_faded(true);
        label->set_min_fade_start(0);
        label->set_theme_class("sidebar_label");
        label->set_tool_tip(s->display_path());
        SP<control> badge;
        // A sheet without a file name has no git status to show and gets no badge.
        if (owner->tracker && !s->file_name().empty())
            badge = create_file_status_badge(owner->tracker, substring(s->file_name()));
        SP<side_bar_vcs_row> row(new side_bar_vcs_row(nullptr, label, badge));
        // The dirty mark is read when the control is made.
        if (s->modified_state() != 0) row->add_attributes(attr_dirty, false);
        vec2 const size = row->size_constraints(0, 0).preferred;
        row->set_frame({0, 0, size.x, size.y});
        return row;
    }

    bool is_selected(int row) override {
        int64_t tab = 0;
        sheet_list::group* g = group();
        return g && tab_of(row, &tab) && g->is_selected(tab);
    }
    // Several sheets can be selected in each group, but at most one row of the tree is current:
    // the focused tab of the active group.
    bool is_current(int row) override {
        int64_t tab = 0;
        sheet_list::group* g = group();
        int64_t focus = 0;
        return g && owner->sheets->active_group() == index && tab_of(row, &tab) && g->focus_index(false, &focus) &&
               focus == tab;
    }
    bool has_selection() override { return true; }

    // The header has no tab, so clicks on it are refused here with the other events.
    bool row_event(int row, input_event const& e) override {
        int64_t tab = 0;
        sheet_list::group* g = group();
        if (e.kind != mouse_button || e.data.mouse_button.clicks == 0 || !g || !tab_of(row, &tab)) return false;
        if (e.data.mouse_button.button == 3) {
            // The prompt is about the sheet the user then sees.
            if (!g->tab(tab)->can_close_without_prompt()) g->select(tab, false, select_focus | select_reveal);
            if (owner->close) owner->close(g->tab(tab));
            return false;
        }
        if (e.data.mouse_button.button == 2) {
            // Selecting only when needed keeps a selection of several sheets together for the
            // menu.
            if (!g->is_selected(tab)) g->select(tab, false, select_focus | select_reveal);
            value menu;
            if (owner->show_menu && open_file_menu_value(owner->menus, index, tab, &menu))
                owner->show_menu(menu, e.data.mouse_button.x, e.data.mouse_button.y);
            return true;
        }
        uint32_t const keys = e.data.mouse_button.modifiers;
        uint32_t const flags = select_focus | select_reveal;
        // Shift is tested first, so it wins when ctrl is held too.
        if (keys & key_modifier::shift) {
            g->select_range(tab, false, flags);
        } else if (keys & key_modifier::ctrl) {
            g->select(tab, true, flags);
        } else {
            g->select(tab, false, flags);
        }
        return false;
    }

    // Dragging a row moves its sheet within its group or to another one.
    value create_drag_data(int row_index) override {
        sheet* const s = sheet_at(row_index);
        if (!s) return value();
        // drop() refuses transient sheets, so the sheet is promoted as the drag begins.
        if (owner->sheets->is_transient(s)) owner->sheets->promote_transient_sheet(s);
        // The drag data carries only a type; the sheet itself travels in this member, whose strong
        // reference keeps it alive until the drag ends.
        owner->dragged = SP<sheet>(s);
        value data;
        data.set_object()["type"] = value(std::string(open_file_drag_type));
        return data;
    }
    bool accepts_drop(value const& data) override {
        std::string type;
        return data.get_member("type", &type) && type == open_file_drag_type;
    }
    // The source group and tab are looked up at the drop, since tabs may have moved during the
    // drag. A sheet that has left the list in the meantime ends it without a change.
    void drop(int listed, value const& data) override {
        SP<sheet> const s = owner->dragged;
        int32_t from = -1;
        int64_t tab = -1;
        bool transient = false;
        sheet_list* const list = owner->sheets;
        sheet_list::group* const target = group();
        if (!s || !target || !accepts_drop(data) || !list->find(s.get(), &from, &tab, &transient) || transient)
            return;
        sheet_list::group& source = *list->group_at(from);
        target->begin_change();
        list->begin_change();
        // The sheet leaves its group before the target position is worked out, so `listed` counts
        // the remaining sheets. Dragging A in A, B, C to position 2 leaves B, C, appends at tab 2
        // and gives B, C, A. The local reference `s` keeps the sheet alive between removal and
        // insertion.
        source.remove_tab(tab, remove_reselect_from_stack);
        target->insert_sheet(s, true, tab_of_listed(*target, listed), true);
        list->end_change();
        target->end_change();
    }
    void drag_finished(int) override { owner->dragged = nullptr; }
    void drag_cancelled() override { owner->dragged = nullptr; }

private:
    sheet_list::group* group() const { return owner->sheets->group_at(index); }
    sheet* sheet_at(int row_index) const {
        open_files_data_source* model = owner->sheets->open_files();
        if (!model || row_index < 0) return nullptr;
        auto const& rows = model->rows(index);
        return row_index < static_cast<int>(rows.size()) ? rows[size_t(row_index)].get() : nullptr;
    }
    // Row 0 is the header; the tab index of the sheet a row shows.
    bool tab_of(int row, int64_t* tab) const {
        // Goes through the sheet because row and tab numbers differ once a tab is unlisted: with
        // tabs A, U (unlisted), B, row 2 shows B, which is tab 2, not 1.
        sheet* const s = sheet_at(row - 1);
        sheet_list::group* g = group();
        return s && g && g->index_of(s, tab);
    }

    open_files_tree* owner;
    int index;
};

open_files_tree::open_files_tree(sheet_list* sheets, git_repo_registry* tracker, close_callback close)
    : tree_data_source(true), sheets(sheets), tracker(tracker), close(std::move(close)) {
    sheets->add_handler(this);
    refresh();
}

open_files_tree::~open_files_tree() {
    sheets->remove_handler(this);
    // The tree holds plain pointers to the nodes, so they are taken out while `groups` still owns
    // them.
    remove_all_children();
}

// Numbers count from 1 for the reader: index 1 of two groups is "Group 2".
std::string open_files_tree::heading(int group, int group_count) {
    return group_count == 1 ? "Open Files" : "Group " + std::to_string(group + 1);
}

std::string open_files_tree::row_text(sheet* s) {
    std::string text = s->name().str();
    if (!s->label_suffix().empty()) text += " \u2014 " + s->label_suffix().str();
    return text;
}

// Turns a position among listed sheets into a tab index. With tabs A, U (unlisted), B, position 1
// gives tab 2, and position 2, just past the last listed one, gives 3, the end. Negative positions
// count as 0. Anything larger gives the last tab, or 0 for an empty group.
int64_t open_files_tree::tab_of_listed(sheet_list::group const& group, int64_t listed) {
    int64_t seen = 0;
    for (int64_t tab = 0; tab < group.tab_count(); ++tab) {
        if (group.tabs()[size_t(tab)]->is_unlisted()) continue;
        if (seen++ == std::max<int64_t>(listed, 0)) return tab;
    }
    if (listed == seen) return group.tab_count();
    return std::max<int64_t>(group.tab_count() - 1, 0);
}

void open_files_tree::refresh() {
    int const wanted = sheets->group_count();
    while (group_nodes() > wanted) {
        // Taken out of the tree before pop_back() destroys it; the other order would leave the
        // tree with a dangling pointer.
        remove_child(group_nodes() - 1, false);
        groups.pop_back();
    }
    while (group_nodes() < wanted) {
        // The node's index is the count before the push, so nodes and groups stay numbered alike.
        groups.push_back(std::make_unique<group_node>(this, group_nodes()));
        insert_child(groups.back().get(), -1);
    }
    // Sheets came, went or moved: every count below is found again.
    invalidate_row_counts(this);
    row_count_cache = -1;
    adjust_row_counts(this, 0);
    // Last, so that the reload finds the new counts. A tree that nobody displays has no
    // subscriber.
    if (subscriber* s = node_subscriber()) s->reload(this);
}
