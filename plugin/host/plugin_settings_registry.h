#pragma once
// The ids by which plug-ins name settings objects: a settings file's layer
// (view id 0) or a view's layer (with the view's id, which outlives the
// view without naming another). Ids count from 1 and are never reused; each
// entry keeps its layer alive. Main thread only.

#include <cstdint>
#include <map>
#include <utility>

#include "core/settings.h"

struct plugin_settings_entry {
    SP<settings> layer;
    uint32_t view_id = 0;
};

class plugin_settings_registry {
public:
    // 0 when the pair has no id.
    uint32_t lookup(settings const* layer, uint32_t view_id) const;
    // The pair's id, entering it under the next one when it has none.
    uint32_t register_settings(SP<settings> layer, uint32_t view_id);
    // Null for an unknown id.
    plugin_settings_entry const* find(uint32_t id) const;
    // The view is gone: its entries, and the layers they kept, go too.
    void forget_view(uint32_t view_id);

private:
    std::map<uint32_t, plugin_settings_entry> entries;
    std::map<std::pair<settings const*, uint32_t>, uint32_t> ids;
    uint32_t last_id = 0;
};

plugin_settings_registry& plugin_settings();
