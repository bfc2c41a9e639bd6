#pragma once
// A real text control over the command rig's buffer, registered under a
// plug-in view id for as long as the rig lives.

#include <string>

#include "core/utf_conversions.h"
#include "plugin/host/plugin_view_registry.h"
#include "tests/tandril/text/control/control_command_rig.h"

namespace host_testing {

struct registered_view_rig : command_testing::control_command_rig {
    explicit registered_view_rig(std::string const& text)
        : control_command_rig(convert_utf8_to_utf32(substring(text))),
          id(plugin_views().register_control(text_control.get())) {}
    ~registered_view_rig() { plugin_views().unregister_control(text_control.get()); }

    uint32_t const id;
};

}  // namespace host_testing
