/*
 * Decides which resource paths are plug-in modules and derives a module's path, package and dotted
 * name from one path. The functions work on the given text alone and keep no state. A derived name
 * is not checked on the way; is_loadable_module_name judges it in a separate call.
 */
#include "plugin/host/plugin_module_path.h"

#include <algorithm>

#include "core/wildcard_match.h"

namespace {

bool is_identifier_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool is_plugin_path(substring path) {
    // The "Packages/" prefix counts too: Packages/Default/exec.py has two slashes and passes,
    // Packages/Default/lib/util.py has three and does not.
    if (std::count(path.begin, path.end, '/') > 2) return false;
    if (wildcard_match(substring("*/syntax_test_*"), path, false)) return false;
    return !path.begins_with(substring("Cache/"));
}

plugin_module plugin_module_from_path(substring path) {
    if (path.begins_with(substring("Packages/"))) path.begin += 9;
    if (path.ends_with(substring(".py"))) path.end -= 3;
    plugin_module module;
    module.path.assign(path.begin, path.end);
    // Scans back to just after the last slash: Default/exec stops at "exec", which leaves Default
    // as the package. Without a slash the scan ends at path.begin and package stays empty.
    char const* last_slash = path.end;
    while (last_slash > path.begin && last_slash[-1] != '/') --last_slash;
    if (last_slash > path.begin) module.package.assign(path.begin, last_slash - 1);
    module.name = module.path;
    std::replace(module.name.begin(), module.name.end(), '/', '.');
    return module;
}

bool is_loadable_module_name(substring name) {
    bool at_start = true;
    for (char const* at = name.begin; at != name.end; ++at) {
        char const c = *at;
        if (at_start) {
            if (!is_identifier_start(c)) return false;
            at_start = false;
        } else if (c == '.') {
            at_start = true;
        } else if (!is_identifier_char(c)) {
            return false;
        }
    }
    // Still waiting for an identifier here means the name was empty or ended in a dot, as in
    // "Default.".
    return !at_start;
}
