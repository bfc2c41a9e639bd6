/*
 * Looks up the syntax for the path in the catalogue and links it into a new settings object on
 * each call, so two files never share the returned layer.
 */
#include "tandril/text/services/file_buffer_settings.h"

#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/view/buffer_settings_layers.h"

SP<settings> file_buffer_settings(settings_loader& loader, SyntaxCatalogue const& catalogue, substring path,
                                  SP<settings> const& window_layer, SP<settings> const& late_window_layer) {
    SP<settings> layer(new settings);
    link_buffer_settings(*layer, loader, catalogue.syntax_for_file(path), window_layer, late_window_layer);
    return layer;
}
