#include "app/quick_panel/overlay_input.h"

#include "core/settings.h"
#include "tandril/text/syntax/plain_text_syntax.h"
#include "tandril/text/widget/plugin_text_widget_control.h"

SP<tandril_text_control> make_overlay_input(TextServices& services) {
    SP<settings> layer(new settings);
    layer->set(substring("move_to_limit_on_up_down"), value::make_bool(false));
    // The built-in plain text: the preferences' syntax of new files may name
    // a file no package ships, and an input must not fail to load one.
    layer->set(substring("syntax"), value(plain_text_syntax_path));
    return SP<tandril_text_control>(new plugin_text_widget_control(services, false, layer, true));
}
