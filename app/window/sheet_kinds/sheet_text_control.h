#pragma once
// The editing control of a text sheet: its syntax settings sit on the
// window's project and mode layers as well as the syntax's own file.

#include "core/settings.h"
#include "tandril/text/control/tandril_text_control.h"

class text_sheet;

class sheet_text_control : public tandril_text_control {
public:
    sheet_text_control(SP<TextBufferView> view, TextServicesContext const& context);

    void apply_syntax_settings(substring syntax_path, bool notify) override;

    // Either may be null; the next apply_syntax_settings links them.
    void set_window_layers(SP<settings> project, SP<settings> mode);
    // Adds "save" and "prompt_save_as" for the sheet.
    void create_commands(std::vector<command*>* out) override;

    // The sheet that shows the control, not owned; it clears this as it lets
    // the control go.
    text_sheet* sheet = nullptr;

private:
    settings_loader* loader;
    SP<settings> project_layer;
    SP<settings> mode_layer;
};
