#pragma once
// The overlays every pane of the application hosts: the quick panel, the
// command palette over the packages' command files and the
// window's add-ons, then each add-on's own overlays in the window's add-on
// order. It keeps the command files loaded for every window. Main thread
// only.

#include "app/quick_panel/command_file_list.h"
#include "app/window/panes/pane_context.h"

class TextServices;
class resource_loader;

class overlay_pane_context : public pane_context {
public:
    // Both must outlive the context.
    overlay_pane_context(resource_loader* resources, TextServices* services);

    void add_overlays(edit_window& window, pane_container_control& pane) override;
    command_file_list const& command_files() const { return files; }

private:
    command_file_list files;
    TextServices* services;
};
