#include "app/side_bar/side_bar_view.h"

#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_list_data_source.h"

side_bar_view::side_bar_view(folder_list* list, async_file_system* file_system, SP<git_repo_registry> tracker,
                             SP<settings> layer, folder_catalogue_data_source::open_callback open)
    : list(list), contents(file_system, std::move(tracker), std::move(layer), std::move(open)) {
    folder_list_data_source* const section = list->data_source();
    section->set_folder_contents(&contents);
    model = SP<flattened_tree_data_source>(new flattened_tree_data_source(&root));
    section->set_subscriber(model.get());
    root.insert_child(section, -1);
    tree_ = SP<tree_control>(new tree_control(model, "sidebar_tree"));
    area = SP<scroll_area_control>(new scroll_area_control(tree_.get(), tree_.get()));
}

side_bar_view::~side_bar_view() {
    folder_list_data_source* const section = list->data_source();
    section->set_folder_contents(nullptr);
    for (int i = 0; i < section->child_count(); ++i) section->child(i)->set_subscriber(nullptr);
    section->set_subscriber(nullptr);
    root.remove_all_children();
    if (control* holder = area->parent()) holder->remove_child(area.get());
}
