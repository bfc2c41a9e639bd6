#pragma once
// The API ids by which plug-ins name the editor's text controls, and the
// edit tokens under which a plug-in command may change a view. A control
// is registered when it first builds its command list with the plug-ins'
// commands, and unregistered by its plug-in handler, which the control
// destroys with itself. Main thread only.

#include <cstdint>
#include <map>
#include <set>

class tandril_text_control;

class plugin_view_registry {
public:
    // The control's id, registering it (from 1) when it has none.
    uint32_t register_control(tandril_text_control* control);
    void unregister_control(tandril_text_control* control);
    // Null for an id that was never given or whose control is gone.
    tandril_text_control* control_of(uint32_t view_id) const;
    // 0 when not registered.
    uint32_t id_of(tandril_text_control const* control) const;
    // Every registered control drops its command list, so the next lookup
    // builds it again with the plug-in commands of now.
    void clear_commands();
    // Every registered control, in id order.
    template <typename Visit>
    void for_each_control(Visit const& visit) const {
        for (auto const& [id, control] : controls) visit(*control);
    }

    // A token for one plug-in command's run, bound to no view yet; counts
    // from 1 and wraps after the largest u32 back to 1.
    uint32_t add_edit_token();
    void remove_edit_token(uint32_t token);
    // Binds an existing, unbound token; false otherwise.
    bool bind_edit_token(uint32_t token, uint32_t view_id);
    // The token exists and is bound to the view.
    bool edit_token_allows(uint32_t token, uint32_t view_id) const;

private:
    std::map<uint32_t, tandril_text_control*> controls;
    std::map<tandril_text_control const*, uint32_t> ids;
    uint32_t last_view_id = 0;
    // Token to bound view id, 0 while unbound.
    std::map<uint32_t, uint32_t> tokens;
    uint32_t last_token = 0;
};

plugin_view_registry& plugin_views();
