/*
 * Picks the fallback name first and tests for an extension afterwards, so an empty name with "txt"
 * asked for gives "untitled.txt".
 */
#include "platform/dialogs/save_name.h"

#include "core/path_functions.h"

std::string proposed_save_name(substring default_name, substring wanted_extension) {
    std::string name = default_name.empty() ? std::string("untitled") : std::string(default_name.begin, default_name.end);
    if (!wanted_extension.empty() && extension(substring(name)).empty())
        name += "." + std::string(wanted_extension.begin, wanted_extension.end);
    return name;
}
