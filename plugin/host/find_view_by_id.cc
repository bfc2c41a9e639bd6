#include "plugin/host/find_view_by_id.h"

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"

tandril_text_control* find_control_by_id(uint32_t view_id) { return plugin_views().control_of(view_id); }

TextBufferView* find_view_by_id(uint32_t view_id) {
    tandril_text_control* control = find_control_by_id(view_id);
    return control ? control->current_view().get() : nullptr;
}
