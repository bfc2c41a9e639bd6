#include "core/dark_mode.h"
#include "core/settings.h"

namespace {

// Reads a string setting into `out`; a missing or non-string one leaves it.
template <class Name>
void read_name(settings const& layer, substring key, Name* out) {
    if (value const* v = layer.get(key)) v->copy_to(out);
}

void assign(std::string* out, substring name) { *out = name.str(); }
void assign(substring* out, substring name) { *out = name; }

// `key`, where "auto" takes the dark or light key by the desktop's
// appearance; the default when that leaves no name.
template <class Name>
bool choose_name(settings const& layer, substring key, substring dark_key, substring light_key, Name* out,
                 substring default_name) {
    read_name(layer, key, out);
    if (*out == "auto") read_name(layer, px_is_dark_mode() ? dark_key : light_key, out);
    if (!out->empty() && !(*out == "auto")) return true;
    assign(out, default_name);
    return false;
}

}  // namespace

bool settings::color_scheme_name(std::string* out, substring default_name) const {
    return choose_name(*this, "color_scheme", "dark_color_scheme", "light_color_scheme", out, default_name);
}

bool settings::theme_name(substring* out, substring default_name) const {
    return choose_name(*this, "theme", "dark_theme", "light_theme", out, default_name);
}
