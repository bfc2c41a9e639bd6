/*
 * Gives a pane its overlays: the built-in ones first, then those the window's add-ons create. The
 * palette gets the add-ons' commands through a small source object that asks the window's add-ons
 * anew on each call.
 */
#include "app/quick_panel/overlay_pane_context.h"

#include <memory>
#include <vector>

#include "app/quick_panel/command_palette_command_source.h"
#include "app/quick_panel/command_palette_overlay.h"
#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/edit_window.h"
#include "app/window/panes/pane_container_control.h"

namespace {

// The palette entries a window's add-ons offer, asked again at each showing.
class addon_palette_commands : public command_palette_command_source {
public:
    explicit addon_palette_commands(edit_window* window) : window(window) {}
    void palette_commands(std::vector<command_file_entry>* entries, memory_arena* arena) override {
        for (SP<app_addon> const& addon : window->addons()) {
            std::vector<value> offered;
            addon->palette_commands(&offered);
            for (value const& element : offered) {
                command_file_entry entry;
                // A value that doesn't convert is skipped, and the add-on's other values still
                // count.
                if (command_file_entry_from_value(element, arena, &entry)) entries->push_back(entry);
            }
        }
    }

private:
    // Not owned: the window must outlive the palette overlay that shares this source.
    edit_window* window;
};

}  // namespace

overlay_pane_context::overlay_pane_context(resource_loader* resources, TextServices* services_)
    : files(resources), services(services_) {}

void overlay_pane_context::add_overlays(edit_window& window, pane_container_control& pane) {
    pane.register_overlay(SP<overlay_control>(new quick_panel_overlay));
    auto window_commands = std::make_shared<addon_palette_commands>(&window);
    // The palette is handed addresses inside this context and the window, not copies.
    pane.register_overlay(SP<overlay_control>(new command_palette_overlay(
        services, &window, &files.entries(), std::move(window_commands), &window.command_palette_state())));
    for (SP<app_addon> const& addon : window.addons()) {
        std::vector<app_addon::named_control> made;
        addon->create_overlays(&made);
        for (app_addon::named_control const& c : made) {
            // A control of another type, or a null one, fails the cast and is let go with the
            // list.
            if (auto* overlay = dynamic_cast<overlay_control*>(c.shown.get())) pane.register_overlay(overlay);
        }
    }
}
