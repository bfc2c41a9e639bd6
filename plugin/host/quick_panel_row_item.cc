/*
 * Copies a plug-in's item field by field into the panel's type of the same name, where form
 * becomes format and kind_description becomes kind_name.
 */
#include "plugin/host/quick_panel_row_item.h"

::overlay_item quick_panel_row_item(plugin_api::overlay_item const& item) {
    ::overlay_item made;
    made.format = item.form;
    made.trigger = item.trigger;
    made.details = item.details;
    made.annotation = item.annotation;
    made.kind_name = item.kind_description;
    made.kind_letter = item.kind_letter;
    made.kind_id = item.kind_id;
    return made;
}
