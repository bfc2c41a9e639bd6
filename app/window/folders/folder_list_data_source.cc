#include "app/window/folders/folder_list_data_source.h"

#include "app/window/folders/folder_list.h"
#include "core/interval_set.h"
#include "ui/label/label_control.h"

// One folder's row; the flat section gives it no rows of its own below.
class folder_list_data_source::folder_row final : public tree_node_data_source {
public:
    explicit folder_row(folder_list* list) : list(list) {}
    SP<control> create_control(row_request const&) override {
        return SP<control>(new label_control(list->folder_label(index_in_parent(this))));
    }
    bool is_expandable() const override { return false; }

private:
    folder_list* list;
};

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

void folder_list_data_source::folder_inserted(int index) {
    rows.insert(rows.begin() + index, std::make_unique<folder_row>(list));
    selection.rows_inserted(index, 1);
    insert_child(rows[static_cast<size_t>(index)].get(), index);
}

void folder_list_data_source::folder_removed(int index) {
    remove_child(index, true);
    rows.erase(rows.begin() + index);
    selection.rows_removed(index, 1);
}

void folder_list_data_source::folders_cleared() {
    remove_all_children();
    rows.clear();
    selection.clear();
}

void folder_list_data_source::folder_expanded(int index) { tell_changed(index, index + 1); }

int folder_list_data_source::row_of_path(substring path) const {
    int const index = list->find_folder(path);
    return index < 0 ? -1 : index + 1;
}

int folder_list_data_source::row_revealing(substring path) const {
    int const index = list->find_file(path).folder;
    return index < 0 ? -1 : index + 1;
}

void folder_list_data_source::set_selected_rows(std::vector<int> const& section_rows, int current) {
    interval_set ranges;
    for (int row : section_rows) {
        if (row >= 1 && row <= row_count()) ranges.add(row - 1, row);
    }
    selection.set_selection(ranges, current >= 1 && current <= row_count() ? current - 1 : -1);
}

std::vector<int> folder_list_data_source::selected_rows() const {
    std::vector<int> result;
    for (auto const& range : selection.ranges().intervals()) {
        for (int i = range.begin; i < range.end; ++i) result.push_back(i + 1);
    }
    return result;
}

int folder_list_data_source::current_row() const {
    return selection.current() < 0 ? -1 : selection.current() + 1;
}

void folder_list_data_source::sync_selection_to_sheets() {
    bool const was_armed = armed;
    armed = true;
    if (!was_armed || !sheets) return;
    std::vector<int> shown;
    for (SP<sheet> const& s : sheets->selected_sheets(false)) {
        if (int const row = row_of_path(substring(s->file_name())); row > 0) shown.push_back(row);
    }
    int current = -1;
    if (sheet* active = sheets->active_sheet()) current = row_of_path(substring(active->file_name()));
    set_selected_rows(shown, current);
}

SP<control> folder_list_data_source::create_control(row_request const& request) {
    if (request.index >= 0) return nullptr;
    return SP<control>(new label_control(substring("Folders")));
}

bool folder_list_data_source::row_event(int row, input_event const& e) {
    if (row < 1 || row > row_count()) return false;
    armed = false;
    return selection.on_row_input(row - 1, e) != selection_change::none;
}

void folder_list_data_source::select_row(int row, int mode) {
    if (row < 1 || row > row_count()) return;
    armed = false;
    selection.select(row - 1, mode != 0, true);
}

std::string folder_list_data_source::check_rows() {
    if (child_count() != list->folder_count()) return "the section's rows and the folders differ in number";
    if (rows.size() != static_cast<size_t>(child_count())) return "a folder row is not the section's child";
    for (int i = 0; i < child_count(); ++i) {
        if (child(i) != rows[static_cast<size_t>(i)].get()) return "folder row " + std::to_string(i) + " out of place";
    }
    return check_row_counts(this);
}

int folder_list_data_source::row_count() { return list->folder_count(); }

void folder_list_data_source::rows_selected(int begin, int end) { tell_changed(begin, end); }

void folder_list_data_source::rows_unselected(int begin, int end) { tell_changed(begin, end); }

void folder_list_data_source::tell_changed(int begin, int end) {
    if (subscriber* s = node_subscriber(); s && expanded) s->rows_changed(this, begin + 1, end - begin);
}
