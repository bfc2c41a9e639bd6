#include "app/quick_panel/overlay_input.h"

#include "core/settings.h"
#include "tandril/text/widget/plugin_text_widget_control.h"

SP<tandril_text_control> make_overlay_input(TextServices& services) {
    SP<settings> layer(new settings);
    layer->set(substring("move_to_limit_on_up_down"), value::make_bool(false));
    return SP<tandril_text_control>(new plugin_text_widget_control(services, false, layer, true));
}
