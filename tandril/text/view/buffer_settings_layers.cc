/*
 * Rebuilds the parent chain of one settings layer from loaded files and the optional window
 * layers, then records the syntax on the layer itself.
 */
#include "tandril/text/view/buffer_settings_layers.h"

#include <string>

#include "core/path_functions.h"
#include "core/settings_loader.h"

void link_buffer_settings(settings& layer, settings_loader& loader, substring syntax_path,
                          SP<settings> const& window_layer, SP<settings> const& late_window_layer) {
    std::string const syntax_settings = base_name(syntax_path).str() + ".corvane-settings";
    // Without this, linking again after a change of syntax would stack the new chain on the old
    // one.
    layer.clear_parents();
    layer.add_parent(loader.load("Base File.corvane-settings"));
    layer.add_parent(loader.load("Preferences.corvane-settings"));
    if (window_layer) layer.add_parent(window_layer);
    layer.add_parent(loader.load(syntax_settings.c_str()));
    if (late_window_layer) layer.add_parent(late_window_layer);
    layer.set("syntax", value(syntax_path.str()));
}
