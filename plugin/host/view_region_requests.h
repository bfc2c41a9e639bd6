#pragma once
// The view requests over named region sets: a plug-in's regions with their
// scope, gutter icon, drawing flags and HTML annotations, kept per view
// under a key interned in the buffer.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/transport/api_records.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/selection/selection_region.h"

struct region_set_request {
    std::vector<SelectionRegion> regions;
    std::string scope;
    std::string icon;
    uint32_t flags = 0;
    // One per region, in the order the regions were given; none or all.
    std::vector<std::string> annotations;
    std::string annotation_color;
};

// Replaces the key's set; nothing for an empty key. The callbacks are kept
// only with annotations.
void api_view_add_regions(uint32_t view_id, std::string const& key, region_set_request const& request,
                          SP<region_annotation_callbacks> callbacks = nullptr);
std::vector<SelectionRegion> api_view_get_regions(uint32_t view_id, std::string const& key);
void api_view_erase_regions(uint32_t view_id, std::string const& key);

// The gutter icon's resource path: a bare name is one of the default
// theme's common icons, and three old places of those icons move there.
std::string region_icon_path(std::string const& icon);

// The annotations' callbacks of a runner's objects: a link followed sends
// event 67, a close event 64; null when both ids are 0.
SP<region_annotation_callbacks> plugin_annotation_callbacks(int version, plugin_api::object_id on_navigate,
                                                            plugin_api::object_id on_close);
