#pragma once
// Gives a text control its plug-in view id, with a plug-in handler that
// takes the id back when the control goes. A control with a handler of its
// own could not tell the registry that it went, so it gets no id (0).

#include <cstdint>

class tandril_text_control;

uint32_t register_plugin_view(tandril_text_control* control);
