#pragma once
// The view requests over named region sets: a plug-in's regions with their
// scope, gutter icon, drawing flags and HTML annotations, kept per view
// under a key interned in the buffer.

#include <cstdint>
#include <string>
#include <vector>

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

// Replaces the key's set; nothing for an empty key.
void api_view_add_regions(uint32_t view_id, std::string const& key, region_set_request const& request);
std::vector<SelectionRegion> api_view_get_regions(uint32_t view_id, std::string const& key);
void api_view_erase_regions(uint32_t view_id, std::string const& key);

// The gutter icon's resource path: a bare name is one of the default
// theme's common icons, and three old places of those icons move there.
std::string region_icon_path(std::string const& icon);
