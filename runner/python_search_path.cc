/*
 * Turns the installation, lib and packages paths into the interpreters' ordered module search
 * lists and into folder labels. Each list builder collects raw strings in lookup order, branching
 * on development mode for the layout under the root, and passes every entry through
 * normalized_native_path only at the end. Nothing is cached, so the path getters must already give
 * their final values when these run.
 */
#include "runner/python_search_path.h"

#include "core/application_paths.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "runner/python_stdlib_paths.h"

std::string normalized_native_path(std::string const& path) {
    // The buffer handed to compress_path has to outlive the conversion, which is why it is a named
    // local.
    string_buffer compressed;
    return convert_to_native_path(compress_path(substring(path), &compressed));
}

std::string python_installation_root() {
    // The ".." stays unresolved here: a packages path of "/a/Packages" gives "/a/Packages/..", and
    // an entry built on it becomes "/a/third_party/..." once normalised.
    if (is_development_mode()) return get_builtin_packages_path() + "/..";
    return branch_path(substring(get_executable_fname())).str();
}

std::vector<std::string> python_search_path(bool python33_disabled) {
    std::string const root = python_installation_root();
    std::vector<std::string> raw;
    // Python takes the first match, so standard modules win over same-named ones in the packages
    // folders.
    for (char const* folder : python_stdlib_folders) raw.push_back(folder);
    if (is_development_mode()) {
        raw.push_back(root + "/src/corvane_text/plugin_runner_3.14");
        raw.push_back(root + "/third_party/python3/packages");
    } else {
        raw.push_back(root + "/Lib/python314");
        raw.push_back(root + "/Lib/python3");
    }
    std::string const& lib = get_lib_path();
    raw.push_back(lib + "/python314");
    raw.push_back(lib + "/python38");
    if (python33_disabled) raw.push_back(lib + "/python33");
    raw.push_back(get_builtin_packages_path());
    raw.push_back(get_packages_path());
    std::vector<std::string> entries;
    for (std::string const& path : raw) entries.push_back(normalized_native_path(path));
    return entries;
}

std::vector<std::string> python33_search_path() {
    std::string const root = python_installation_root();
    std::vector<std::string> raw;
    if (is_development_mode()) {
        raw.push_back(root + "/third_party/python33/stdlib/python3.3.zip");
        raw.push_back(root + "/third_party/python3/packages");
        raw.push_back(root + "/src/corvane_text/plugin_runner_33");
    } else {
        raw.push_back(root + "/Lib/python3.3.zip");
        raw.push_back(root + "/Lib/python33");
        raw.push_back(root + "/Lib/python3");
    }
    raw.push_back(get_lib_path() + "/python33");
    raw.push_back(get_builtin_packages_path());
    raw.push_back(get_packages_path());
    std::vector<std::string> entries;
    for (std::string const& path : raw) entries.push_back(normalized_native_path(path));
    return entries;
}

std::vector<std::string> python_path_labels() {
    // A flat list: even indexes hold folders, each followed by its label.
    return {normalized_native_path(python_installation_root()), "install", normalized_native_path(get_data_path()),
            "data"};
}
