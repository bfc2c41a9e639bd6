#include "tandril/text/services/file_buffer_settings.h"

#include <string>

#include "core/path_functions.h"
#include "core/settings_loader.h"
#include "tandril/text/syntax/syntax_catalogue.h"

SP<settings> file_buffer_settings(settings_loader& loader, SyntaxCatalogue const& catalogue, substring path,
                                  SP<settings> const& window_layer, SP<settings> const& late_window_layer) {
    substring const syntax = catalogue.syntax_for_file(path);
    std::string const syntax_settings = base_name(syntax).str() + ".corvane-settings";

    SP<settings> layer(new settings);
    layer->add_parent(loader.load("Base File.corvane-settings"));
    layer->add_parent(loader.load("Preferences.corvane-settings"));
    if (window_layer) layer->add_parent(window_layer);
    layer->add_parent(loader.load(syntax_settings.c_str()));
    if (late_window_layer) layer->add_parent(late_window_layer);
    layer->set("syntax", value(syntax.str()));
    return layer;
}
