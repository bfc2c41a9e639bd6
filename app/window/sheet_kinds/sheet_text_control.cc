/*
 * Links a text buffer's settings over the window's project and mode layers and adds the sheet's
 * save commands to the control's own. Handing over the layers merely stores them, so
 * apply_syntax_settings has to be called afterwards before the buffer sees them.
 */
#include "app/window/sheet_kinds/sheet_text_control.h"

#include "app/window/sheet_kinds/text_sheet_save_commands.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/buffer_settings_layers.h"

sheet_text_control::sheet_text_control(SP<TextBufferView> view, TextServicesContext const& context)
    : tandril_text_control(std::move(view), context), loader(context.settings) {}

void sheet_text_control::apply_syntax_settings(substring syntax_path, bool notify) {
    settings& layer = *current_view()->buffer->get_settings();
    if (loader) {
        link_buffer_settings(layer, *loader, syntax_path, project_layer, mode_layer);
    } else {
        // Without a loader no layers can be linked, so just the syntax's path is recorded.
        layer.set("syntax", value(syntax_path.str()));
    }
    if (notify) layer.notify_changed();
}

void sheet_text_control::set_window_layers(SP<settings> project, SP<settings> mode) {
    project_layer = std::move(project);
    mode_layer = std::move(mode);
}

void sheet_text_control::create_commands(std::vector<command*>* out) {
    tandril_text_control::create_commands(out);
    if (sheet) add_save_commands(sheet, out);
}
