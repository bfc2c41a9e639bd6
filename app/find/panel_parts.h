#pragma once
// What the find panels build their grids from: groups of option toggles,
// the cell flags of the grid, and buttons kept by caption.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/find/find_options.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class button_control;
class control;
class grid_container_control;

// Centred in its cell: top, bottom and left alignment cancel out as the
// grid reads them.
inline constexpr int panel_cell_flags = 5;
inline constexpr int panel_label_flags = 8;

// One toggle of a chosen option.
struct toggle_row {
    char const* icon_class;
    int option;
    char const* tool_tip;
    char const* command;
};

SP<control> toggle_group(find_options& options, toggle_row const* rows, size_t count);
template <size_t n>
SP<control> toggle_group(find_options& options, toggle_row const (&rows)[n]) {
    return toggle_group(options, rows, n);
}

class panel_buttons {
public:
    panel_buttons();
    ~panel_buttons();

    // A button with its caption, command name and action, in a grid cell.
    void add(grid_container_control& grid, char const* caption, char const* command_name, function<void()> action,
             int row, int column);
    // Null when no button has that caption.
    button_control* find(substring caption) const;

private:
    std::vector<std::pair<std::string, SP<button_control>>> buttons;
};
