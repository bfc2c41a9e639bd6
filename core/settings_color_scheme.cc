#include "core/dark_mode.h"
#include "core/settings.h"

namespace {

// Reads a string setting into `out`; a missing or non-string one leaves it.
void read_name(settings const& layer, substring key, std::string* out) {
    if (value const* v = layer.get(key)) v->copy_to(out);
}

}  // namespace

bool settings::color_scheme_name(std::string* out, substring default_name) const {
    read_name(*this, "color_scheme", out);
    if (*out == "auto") read_name(*this, px_is_dark_mode() ? "dark_color_scheme" : "light_color_scheme", out);
    if (!out->empty() && *out != "auto") return true;
    *out = default_name.str();
    return false;
}
