#include "tandril/text/view/region_icon_path.h"

std::string region_icon_path(std::string_view icon) {
    if (icon.find('/') != std::string_view::npos) return "res://" + std::string(icon);
    return "res://Packages/Theme - Default/common/" + std::string(icon) + ".png";
}
