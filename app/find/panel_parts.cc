/*
 * Builds the option toggles and push buttons of the find panels. A button goes into the grid and
 * is also held here under its caption, so that a panel can reach it later.
 */
#include "app/find/panel_parts.h"

#include "ui/button/button_control.h"
#include "ui/button/icon_button_panel.h"
#include "ui/layout/grid_container_control.h"

SP<control> toggle_group(find_options& options, toggle_row const* rows, size_t count) {
    SP<icon_button_panel> group(new icon_button_panel);
    // Each toggle gets the address of the option itself, not a copy of its value.
    for (size_t i = 0; i < count; ++i)
        group->add_toggle(rows[i].icon_class, &options[rows[i].option], rows[i].tool_tip, rows[i].command);
    return group;
}

panel_buttons::panel_buttons() = default;
panel_buttons::~panel_buttons() = default;

void panel_buttons::add(grid_container_control& grid, char const* caption, char const* command_name,
                        function<void()> action, int row, int column) {
    SP<button_control> b(new button_control);
    b->set_label(caption);
    b->set_command_name(command_name);
    b->set_action(std::move(action));
    grid.add_child(b.get(), row, column, panel_cell_flags);
    buttons.emplace_back(caption, b);
}

// Goes through the buttons in the order they were added, so of two with one caption the first is
// found.
button_control* panel_buttons::find(substring caption) const {
    for (auto const& [name, b] : buttons)
        if (substring(name) == caption) return b.get();
    return nullptr;
}
