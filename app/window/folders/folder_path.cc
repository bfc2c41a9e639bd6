/*
 * Works on the text of paths, bringing them to one form and cutting a folder's prefix off.
 */
#include "app/window/folders/folder_path.h"

#include <algorithm>

#include "core/path_functions.h"
#include "core/string_buffer.h"

std::string normal_folder_path(substring path) {
    if (path.empty() || *path.begin != '/') return {};
    string_buffer buffer;
    std::string normal = compress_path(path, &buffer).str();
    while (normal.size() >= 2 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool path_below(substring folder, substring path, std::string* below) {
    if (!is_path_or_sub_path(folder, path, strict_cs_compare_path)) return false;
    // Below "/a", "/a/b" skips 3 and leaves "b"; "/a" itself is capped at 2, leaving "".
    unsigned long const skip = folder == substring("/") ? 1 : std::min(folder.length() + 1, path.length());
    *below = std::string(path.begin + skip, path.end);
    return true;
}
