/*
 * Tells whether a path names one of a fixed list of schemes. The file must lie directly in the
 * default package and end in .tmTheme: "packages/color scheme - default/lumen.tmtheme" matches,
 * "Lumen.corvane-color-scheme" in the same folder does not.
 */
#include "tandril/text/syntax/retired_schemes.h"

#include "core/path_functions.h"

namespace {

constexpr char const default_package[] = "Packages/Color Scheme - Default/";

// The schemes that moved to the legacy package, by file name.
char const* const retired_names[] = {
    "Amberline",   "Basalt",     "Cinderwood", "Dovetail",   "Emberglass", "Fernhollow", "Glaucous",
    "Harrowgate",  "Inkwell",    "Juniper",    "Kestrel",    "Lumen",      "Marlstone",  "Nocturne",
    "Oxbow",       "Pewter",     "Quillon",    "Rushlight",  "Saltmarsh",  "Tidewrack",  "Umbrage",
};

}  // namespace

bool is_retired_scheme(substring path) {
    // Spares paths of other packages the building and comparing of every name.
    if (!path.begins_with_ignore_case(default_package)) return false;
    for (char const* name : retired_names) {
        std::string const retired = std::string(default_package) + name + ".tmTheme";
        if (ci_compare_path(path, retired) == 0) return true;
    }
    return false;
}
