#pragma once
// Which catalogue files are plug-in modules, and the names a module goes
// by: Packages/Default/exec.py is the module Default.exec of the package
// Default.

#include <string>

#include "core/substring.h"

struct plugin_module {
    std::string path;     // Default/exec
    std::string package;  // Default
    std::string name;     // Default.exec, what the runners load
};

// Only files directly inside a package count; syntax tests and the cache
// never do.
bool is_plugin_path(substring path);
plugin_module plugin_module_from_path(substring path);
// A module name a runner may import: dotted identifiers only, so a
// hostile file name ("..", NUL, spaces) never reaches the importer.
bool is_loadable_module_name(substring name);
