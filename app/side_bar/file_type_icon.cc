/*
 * Picks and applies the texture of a file row's icon. Candidate names made from the file name go
 * to the loaded theme one by one, and the first with a texture wins, before a fixed fallback name
 * is tried. The choice is made again at each theme change, and a rule that sets the texture is
 * refused so that it can't overwrite the result.
 */
#include "app/side_bar/file_type_icon.h"

#include <algorithm>
#include <array>

#include "ui/theme/interned_names.h"
#include "ui/theme/loaded_theme.h"

// The full name comes first, then what follows each run of dots: "a..b" gives "a..b" and "b",
// ".profile" gives ".profile" and "profile". A trailing dot adds nothing. After a push `at` stands
// on a character that is no dot, so the next search moves forward.
std::vector<std::string> file_icon_names(std::string const& file_name) {
    std::vector<std::string> names{file_name};
    size_t at = 0;
    while ((at = file_name.find('.', at)) != std::string::npos) {
        while (at < file_name.size() && file_name[at] == '.') ++at;
        if (at >= file_name.size()) break;
        names.push_back(file_name.substr(at));
    }
    return names;
}

char const* fixed_file_icon(std::string const& file_name, bool binary) {
    static constexpr std::array<char const*, 12> images = {"jpeg", "jpg", "gif", "png", "ico", "bmp",
                                                           "tga",  "psd", "ppm", "pgm", "webp", "hdr"};
    size_t const dot = file_name.rfind('.');
    if (dot != std::string::npos) {
        std::string extension = file_name.substr(dot + 1);
        // Lower case for ASCII letters alone, whatever the locale: "PNG" matches "png", and other
        // bytes stay as they are.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (std::find(images.begin(), images.end(), extension) != images.end()) return "file_type_image";
    }
    return binary ? "file_type_binary" : "file_type_default";
}

file_type_icon::file_type_icon(std::string file_name, bool binary) : file_name(std::move(file_name)), binary(binary) {
    set_theme_class("icon_file_type");
}

void file_type_icon::on_theme_changed() {
    side_bar_icon::on_theme_changed();
    resolve_texture();
}

// The property's name is interned once, at the first call, and compared as a number afterwards.
bool file_type_icon::accepts_property(uint16_t name_id) {
    static uint16_t const texture = intern_name(substring("layer0.texture"));
    return name_id != texture;
}

void file_type_icon::resolve_texture() {
    auto const* theme = dynamic_cast<loaded_theme const*>(current_theme());
    uint32_t texture = 0;
    if (theme) {
        for (std::string const& name : file_icon_names(file_name)) {
            if ((texture = theme->icon_texture(substring(name))) != 0) break;
        }
        if (texture == 0) texture = theme->icon_texture(substring(fixed_file_icon(file_name, binary)));
    }
    // An unchanged texture ends here, without a write to the layer or a redraw. Without a loaded
    // theme the texture is 0, which clears an earlier one.
    if (texture == layer(0).texture()) return;
    writable_layer<0>().set_texture(texture);
    invalidate();
}
