#pragma once
// The icon of a file row: the theme's icon for the whole file name, else
// for each shorter extension in turn (a.tar.gz: "tar.gz", then "gz"), else
// the image, binary or default icon. Theme rules never replace it.

#include <string>
#include <vector>

#include "app/side_bar/side_bar_icon.h"

class file_type_icon final : public side_bar_icon {
public:
    file_type_icon(std::string file_name, bool binary);

    void on_theme_changed() override;
    bool accepts_property(uint16_t name_id) override;

private:
    void resolve_texture();

    std::string file_name;
    bool binary;
};

// The icon names tried for a file, in order, before the fixed ones.
std::vector<std::string> file_icon_names(std::string const& file_name);
// "file_type_image", "file_type_binary" or "file_type_default".
char const* fixed_file_icon(std::string const& file_name, bool binary);
