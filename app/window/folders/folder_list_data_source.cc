/*
 * Keeps one row node per folder, at the folder's position in the list, and turns input on the
 * section's rows into selection, expansion or a reorder of that list. An insertion, removal or
 * move brings the owned nodes, the selection and the tree's children to the same order. Two
 * numberings meet here: folder positions from 0, which the selection uses, and section rows, where
 * 0 is the header and an open folder may take several. A drag notes its source and the folder it
 * closed, and its end opens that folder again.
 */
#include "app/window/folders/folder_list_data_source.h"

#include <algorithm>

#include "app/window/folders/folder_list.h"
#include "core/interval_set.h"
#include "platform/interfaces/input_event.h"
#include "ui/rows/tree_node_changes.h"
#include "ui/label/label_control.h"

// One folder's row; the flat section gives it no rows of its own below.
class folder_list_data_source::folder_row final : public tree_node_data_source {
public:
    explicit folder_row(folder_list* list) : list(list) {}
    SP<control> create_control(row_request const&) override {
        // The label is looked up by the row's present position, so a folder that has moved keeps
        // its own name without the row storing an index.
        return SP<control>(new label_control(list->folder_label(index_in_parent(this))));
    }
    bool is_expandable() const override { return false; }

private:
    folder_list* list;
};

tree_node_data_source* folder_list_data_source::shown_folder::node() const {
    return made.node ? made.node : plain.get();
}

folder_list_data_source::folder_list_data_source(folder_list* list) : tree_data_source(true), list(list) {
    selection.set_handler(this);
}

// Whoever shows the section removes it from the side bar before the list
// goes, so its rows leave untold.
folder_list_data_source::~folder_list_data_source() {
    set_subscriber(nullptr);
    selection.set_handler(nullptr);
    remove_all_children();
}

// The list must hold the folder at index already, since the contents and the plain row's label
// both read it there.
void folder_list_data_source::folder_inserted(int index) {
    shown_folder shown;
    if (contents) shown.made = contents->make_folder_node(*list, index);
    if (!shown.made.node) shown.plain = std::make_unique<folder_row>(list);
    tree_node_data_source* const node = shown.node();
    node->set_subscriber(node_subscriber());
    rows.insert(rows.begin() + index, std::move(shown));
    selection.rows_inserted(index, 1);
    insert_child(node, index);
}

// A node made by the contents is given up while its owner still keeps it alive, so callers run
// this before dropping the entry; a plain row just goes with its entry.
void folder_list_data_source::forget(shown_folder& shown) {
    if (shown.made.node) {
        if (contents) contents->folder_going(shown.made.node);
        shown.made.node->set_subscriber(nullptr);
    }
}

void folder_list_data_source::folder_removed(int index) {
    // The child leaves the tree while rows still owns its node; erasing the entry first would
    // leave the tree pointing at a destroyed row.
    remove_child(index, true);
    forget(rows[static_cast<size_t>(index)]);
    rows.erase(rows.begin() + index);
    selection.rows_removed(index, 1);
}

void folder_list_data_source::folders_cleared() {
    remove_all_children();
    for (shown_folder& shown : rows) forget(shown);
    rows.clear();
    selection.clear();
}

void folder_list_data_source::folder_expanded(int index) {
    tree_node_data_source* const node = rows[static_cast<size_t>(index)].node();
    if (node->is_expandable() && !node->expanded) {
        expand_node(node, node_subscriber(), false);
    } else {
        tell_changed(index, index + 1);
    }
}

// The target counts positions after the folder has been taken out: with A, B, C, moving 0 to 2
// leaves B, C, and inserting at 2 gives B, C, A.
void folder_list_data_source::folder_moved(int from, int to) {
    tree_node_data_source* const node = rows[static_cast<size_t>(from)].node();
    shown_folder shown = std::move(rows[static_cast<size_t>(from)]);
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, std::move(shown));
    // The moved folder's row leaves the selection; the others keep theirs.
    selection.rows_removed(from, 1);
    selection.rows_inserted(to, 1);
    subscriber* const s = node_subscriber();
    // The bracket lets the subscriber take the removal and the insertion as one change.
    if (s) s->begin_changes(this);
    remove_child(from, true);
    insert_child(node, to);
    if (s) s->end_changes(this);
    if (contents) contents->folder_moved(from, to);
    // Keeps end_drag opening the dragged folder at its new position.
    if (collapsed_for_drag == from) collapsed_for_drag = to;
}

value folder_list_data_source::create_drag_data(int index) {
    if (index < 0 || index >= child_count()) return value();
    tree_node_data_source* const node = child(index);
    if (node->is_expandable() && node->expanded) {
        // Noted only for a folder that was open, so end_drag leaves one that was closed as it is.
        collapsed_for_drag = index;
        collapse_node(node, node_subscriber(), false);
    }
    value data;
    value_map& members = data.set_object();
    members["type"] = value(std::string(catalogue_dir_drag_type));
    members["path"] = value(list->folder_at(index).path);
    return data;
}

bool folder_list_data_source::accepts_drop(value const& data) {
    std::string type;
    return data.get_member("type", &type) && type == catalogue_dir_drag_type;
}

void folder_list_data_source::drop(int index, value const& data) {
    std::string path;
    if (drag_source < 0 || !accepts_drop(data) || !data.get_member("path", &path)) return;
    // Only the folder this section's drag began with moves.
    if (drag_source >= list->folder_count() || list->folder_at(drag_source).path != path) return;
    // The checks above guarantee at least one folder, so the clamp's bounds are in order: with
    // three folders an index of 5 becomes 2 and -1 becomes 0.
    list->move_folder(drag_source, std::clamp(index, 0, list->folder_count() - 1));
}

void folder_list_data_source::end_drag() {
    if (collapsed_for_drag >= 0 && collapsed_for_drag < child_count()) {
        tree_node_data_source* const node = child(collapsed_for_drag);
        if (node->is_expandable() && !node->expanded) expand_node(node, node_subscriber(), false);
    }
    drag_source = collapsed_for_drag = -1;
}

int folder_list_data_source::folder_of_row(int row, int* within) {
    // The header leaves within untouched, so callers set it to 0 beforehand.
    if (row < 1) return -1;
    return child_at_row(this, row, within);
}

int folder_list_data_source::row_of_folder(int index) const {
    if (index < 0) return -1;
    // The header's row plus the rows of the folders before this one: if folders 0 and 1 take 3
    // rows and 1, folder 2 is at 1 + 3 + 1 = 5.
    return 1 + rows_of_first_children(const_cast<folder_list_data_source*>(this), index);
}

int folder_list_data_source::row_of_path(substring path) const { return row_of_folder(list->find_folder(path)); }

int folder_list_data_source::row_revealing(substring path) const {
    return row_of_folder(list->find_file(path).folder);
}

void folder_list_data_source::set_selected_rows(std::vector<int> const& section_rows, int current) {
    interval_set ranges;
    // Only a folder's own row counts; the header and rows inside a folder's contents give -1 and
    // are not selected here.
    auto folder_at_row = [this](int row) {
        int within = 0;
        int const index = folder_of_row(row, &within);
        return within == 0 ? index : -1;
    };
    for (int row : section_rows) {
        if (int const index = folder_at_row(row); index >= 0) ranges.add(index, index + 1);
    }
    selection.set_selection(ranges, folder_at_row(current));
}

std::vector<int> folder_list_data_source::selected_rows() const {
    std::vector<int> result;
    for (auto const& range : selection.ranges().intervals()) {
        for (int i = range.begin; i < range.end; ++i) result.push_back(row_of_folder(i));
    }
    return result;
}

int folder_list_data_source::current_row() const {
    return row_of_folder(selection.current());
}

bool folder_list_data_source::sync_selection_to_sheets() {
    // The old state is kept because the call arms the section again even when it refuses: after a
    // user selection one call returns false, and the next may select.
    bool const was_armed = armed;
    armed = true;
    if (!was_armed || !sheets) return false;
    std::vector<int> shown;
    for (SP<sheet> const& s : sheets->selected_sheets(false)) {
        if (int const row = row_of_path(substring(s->file_name())); row > 0) shown.push_back(row);
    }
    int current = -1;
    if (sheet* active = sheets->active_sheet()) current = row_of_path(substring(active->file_name()));
    set_selected_rows(shown, current);
    return true;
}

SP<control> folder_list_data_source::create_control(row_request const& request) {
    if (request.index >= 0) return nullptr;
    return SP<control>(new label_control(substring("Folders")));
}

bool folder_list_data_source::row_event(int row, input_event const& e) {
    int within = 0;
    int const index = folder_of_row(row, &within);
    if (index < 0) return false;
    // An event on any row of a folder disarms, whether or not it changes the selection.
    armed = false;
    if (within > 0) {
        // The section's own selection gives way to the folder's contents, and the event goes on
        // with its row counted from the folder's own row.
        selection.clear();
        return child(index)->row_event(within, e);
    }
    // A folder that shows its contents has the menu of its own row.
    bool const right = e.kind == mouse_button && e.data.mouse_button.button == 2 && e.data.mouse_button.clicks > 0;
    if (right && rows[static_cast<size_t>(index)].made.node) {
        selection.on_row_input(index, e);
        return child(index)->row_event(0, e);
    }
    bool const handled = selection.on_row_input(index, e) != selection_change::none;
    // A click on a folder that shows its contents opens or closes it.
    tree_node_data_source* const node = child(index);
    // Only the first press toggles; the second press of a double click, with clicks at 2, would
    // otherwise undo it.
    bool const click = e.kind == mouse_button && e.data.mouse_button.button == 1 && e.data.mouse_button.clicks == 1;
    if (click && rows[static_cast<size_t>(index)].made.node && node->is_expandable()) {
        if (node->expanded) {
            collapse_node(node, node_subscriber(), true);
        } else {
            expand_node(node, node_subscriber(), true);
        }
        return true;
    }
    return handled;
}

void folder_list_data_source::select_row(int row, int mode) {
    int within = 0;
    int const index = folder_of_row(row, &within);
    if (index < 0) return;
    armed = false;
    if (within > 0) {
        child(index)->select_row(within, mode);
        return;
    }
    selection.select(index, mode != 0, true);
}

bool folder_list_data_source::is_selected(int row) {
    int within = 0;
    int const index = folder_of_row(row, &within);
    if (index < 0) return false;
    return within > 0 ? child(index)->is_selected(within) : selection.is_selected(index);
}

bool folder_list_data_source::is_current(int row) {
    int within = 0;
    int const index = folder_of_row(row, &within);
    if (index < 0) return false;
    return within > 0 ? child(index)->is_current(within) : selection.current() == index;
}

std::string folder_list_data_source::check_rows() {
    if (child_count() != list->folder_count()) return "the section's rows and the folders differ in number";
    if (rows.size() != static_cast<size_t>(child_count())) return "a folder row is not the section's child";
    for (int i = 0; i < child_count(); ++i) {
        if (child(i) != rows[static_cast<size_t>(i)].node()) return "folder row " + std::to_string(i) + " out of place";
    }
    return check_row_counts(this);
}

// The selection counts folders, not section rows, so the header and open contents are left out.
int folder_list_data_source::row_count() { return list->folder_count(); }

void folder_list_data_source::rows_selected(int begin, int end) { tell_changed(begin, end); }

void folder_list_data_source::rows_unselected(int begin, int end) { tell_changed(begin, end); }

void folder_list_data_source::tell_changed(int begin, int end) {
    subscriber* const s = node_subscriber();
    // A closed section has no folder rows on view to refresh.
    if (!s || !expanded) return;
    // Positions past the last child are cut off, and only a folder's own row is announced, not the
    // rows of its contents.
    for (int i = begin; i < end && i < child_count(); ++i) s->rows_changed(this, row_of_folder(i), 1);
}
