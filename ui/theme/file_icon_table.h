#pragma once
// The file-type icons of a theme: the icon files' "icons" objects merged
// in load order over the three defaults, each reference resolved to an
// image (a package path, an image beside a theme or icon file or in its
// "icons" folder, or any package's image of that name) and loaded for the
// theme.

#include <deque>
#include <string>

#include "core/substring.h"
#include "core/value.h"

class loaded_theme;

struct theme_file_entry {
    std::string path;
    value v;  // null when the text did not parse
};

// Appends the icon files' paths to the theme's and fills its table; the
// theme waits for every image it loads.
void build_file_icon_table(loaded_theme* target, std::deque<theme_file_entry> const& icon_files);

// The resource path of the image an icon reference names; false when none.
// References with a ".." component or a wildcard find nothing.
bool resolve_icon_reference(loaded_theme const& theme, substring reference, std::string* out);
