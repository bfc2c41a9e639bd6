#pragma once
// crawl_app_loader: an indexing worker's package loading. It reads the
// ignored packages the editor last wrote, mounts the built-in packages, the
// zip packages that are not ignored and the user's packages, makes the text
// services over them once they are scanned, and then runs the request loop
// and ends the process. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"

class MetaInfoStore;
class SyntaxCatalogue;
class SyntaxLoader;
class settings_loader;

class crawl_app_loader final : public resources_scanned_callback {
public:
    // Starts at once; neither is owned.
    crawl_app_loader(mounted_resource_loader* resources, char** argv);
    ~crawl_app_loader() override;

    // Runs the request loop, then ends the process with status 0.
    void resources_scanned(resource_loader* loader) override;

private:
    mounted_resource_loader* const resources;
    char** const argv;
    std::vector<std::string> ignored{"Pavonet"};
    std::unique_ptr<settings_loader> settings;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
    std::unique_ptr<MetaInfoStore> meta_info;
};

// The package names of "Ignored Packages.cache": its strings up to the
// first element that is not one; `fallback` when it is not an array.
std::vector<std::string> read_ignored_packages(std::string const& path, std::vector<std::string> fallback);
