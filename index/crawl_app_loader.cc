/*
 * Brings up the package files and text services an indexing worker needs, then turns the process
 * over to the request loop. The constructor reads the ignored names, sets them as filters and
 * mounts the folders and zips, passing itself as the callback; the rest waits for
 * resources_scanned. That call ends the process, so the services and the indexer built over them
 * stay in use to the very end.
 */
#include "index/crawl_app_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/application_paths.h"
#include "core/current_process.h"
#include "core/json_reader.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/settings_loader.h"
#include "core/startup_cache.h"
#include "core/value.h"
#include "index/crawl_worker_loop.h"
#include "index/file_indexer.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"

namespace {

constexpr char package_extension[] = ".corvane-package";

// The zip packages of a folder, by name, that are not ignored.
void add_zip_packages(std::string const& folder, std::vector<std::string> const& ignored,
                      std::vector<mount_spec>* mounts) {
    // With the error code, a folder that does not exist yields no entries instead of throwing.
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string const leaf = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !substring(leaf).ends_with(package_extension)) continue;
        // "Foo.corvane-package" has 19 characters and sizeof counts the closing zero, so 19 - 16
        // leaves "Foo", mounted at "Packages/Foo/".
        std::string const name = leaf.substr(0, leaf.size() - (sizeof package_extension - 1));
        if (std::find(ignored.begin(), ignored.end(), name) != ignored.end()) continue;
        mounts->push_back(mount_spec{"Packages/" + name + "/", convert_to_native_path(entry.path().string()), {}});
    }
}

}  // namespace

// An array cut short by another kind of value still counts: ["A", 3, "B"] gives A alone. An empty
// array gives no names, not `fallback`.
std::vector<std::string> read_ignored_packages(std::string const& path, std::vector<std::string> fallback) {
    std::string text;
    read_file_error error;
    if (!read_file(path.c_str(), &text, 1073741824, &error)) return fallback;
    value parsed;
    int line = 0, column = 0;
    char const* message = nullptr;
    if (!parse_value(text, &parsed, &line, &column, &message) || parsed.kind() != vkARRAY) return fallback;
    std::vector<std::string> names;
    for (value const& element : parsed.as_array()) {
        if (element.kind() != vkSTRING) break;
        names.push_back(element.as_string());
    }
    return names;
}

crawl_app_loader::crawl_app_loader(mounted_resource_loader* resources, char** argv)
    : resources(resources), argv(argv) {
    // `ignored` already has its in-class value here, and that serves as the fallback.
    ignored = read_ignored_packages(get_cache_path() + "/Default/Ignored Packages.cache", ignored);
    include_exclude_filter filter;
    for (std::string const& name : ignored) filter.exclude.push_back(parse_pattern(name));
    resources->set_filters(filter);

    std::vector<mount_spec> mounts{mount_spec{"Packages/", get_builtin_packages_path(), {}}};
    add_zip_packages(get_executable_path() + "/Packages", ignored, &mounts);
    add_zip_packages(get_data_path() + "/Installed Packages", ignored, &mounts);
    mounts.push_back(mount_spec{"Packages/", get_packages_path(), {}});
    mounts.push_back(mount_spec{"Cache/", get_cache_path(), {}});
    resources->set_mounts(mounts, this);
}

// Defined here because the header merely declares the types that the unique_ptr members delete.
crawl_app_loader::~crawl_app_loader() = default;

void crawl_app_loader::resources_scanned(resource_loader*) {
    // Built in order of need: the catalogue takes the settings, and the syntax loader takes the
    // catalogue.
    settings = std::make_unique<settings_loader>(resources, nullptr);
    meta_info = std::make_unique<MetaInfoStore>(resources);
    catalogue = std::make_unique<SyntaxCatalogue>(resources, settings.get(), nullptr);
    syntaxes = std::make_unique<SyntaxLoader>(resources, catalogue.get());
    stop_startup_cache();
    file_indexer indexer(catalogue.get(), syntaxes.get(), meta_info.get());
    crawl_worker_loop(argv, &indexer);
    terminate_current_process(0);
}
