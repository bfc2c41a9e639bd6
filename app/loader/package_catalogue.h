#pragma once
// package_catalogue: where the editor's resources come from, brought up at
// start. The ignored packages are read from the cache the last run left,
// the package zips are listed in the "Installed Packages" folders, and then
// the packages catalogue mounts, from the first to the last (later mounts
// override earlier ones): the built-in packages, each zip package not
// ignored, the secondary data folder's and the extra packages, the user's
// packages, the cache folder and the system dictionaries. A package folder
// whose name is ignored is hidden. When a package zip comes or goes the
// mounts are made again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"
#include "core/function.h"

class async_file_system;
class work_queue;

struct package_folders {
    std::string builtin_packages;
    std::string data;
    std::string packages;        // the user's
    std::string extra_packages;  // may be empty
    std::string secondary_data;  // may be empty
    std::string cache;
};

// The folders that hold package zips, in mount order.
std::vector<std::string> zip_package_folders(package_folders const& folders);

struct package_mount_plan {
    std::vector<mount_spec> mounts;
    std::vector<std::string> package_names;  // of the zip packages mounted, sorted
    std::vector<std::string> package_files;  // their full paths, sorted
};

// `zip_packages`: the package zip files found, in catalogue order.
package_mount_plan plan_package_mounts(package_folders const& folders, std::vector<std::string> const& zip_packages,
                                       std::vector<std::string> const& ignored);
// Hides the package folders of those names.
include_exclude_filter ignored_packages_filter(std::vector<std::string> const& ignored);
// The list "Ignored Packages.cache" holds: a JSON array of names. Nothing
// when the text is not one.
std::optional<std::vector<std::string>> parse_ignored_packages(substring text);
// Package names in catalogue order: "Default" first, "User" last, the
// others without regard to case, ties broken byte by byte.
bool package_name_before(substring a, substring b);

class package_catalogue {
public:
    // The file system's requester queue must be `main_queue`; neither is owned.
    package_catalogue(package_folders folders, std::vector<std::string> ignored, async_file_system* files,
                      work_queue* main_queue);
    ~package_catalogue();
    package_catalogue(package_catalogue const&) = delete;
    package_catalogue& operator=(package_catalogue const&) = delete;

    // Starts bringing the catalogue up; `mounted` runs on the main queue once
    // every mount has finished its first load, with the catalogue complete.
    void start(function<void()> mounted);

    mounted_resource_loader* packages() { return &package_resources; }
    std::vector<std::string> const& ignored_packages() const { return ignored; }
    // Another list from the preferences: kept in the cache for the next
    // start, and the packages mounted again without the ignored ones.
    void set_ignored_packages(std::vector<std::string> names);
    // The zip packages mounted, sorted.
    std::vector<std::string> const& package_names() const { return names; }
    std::vector<std::string> const& package_files() const { return files_of_names; }

private:
    class mounts_done;

    void ignored_packages_read(std::optional<std::string> const& text);
    void zips_listed();
    void mount_packages(function<void()> mounted);
    std::vector<std::string> listed_zip_packages();

    package_folders const folders;
    std::vector<std::string> ignored;
    async_file_system* const files;
    work_queue* const main_queue;
    mounted_resource_loader package_resources;
    mounted_resource_loader zip_files;
    std::vector<std::string> names;
    std::vector<std::string> files_of_names;
    function<void()> on_mounted;
    int pending_steps = 0;  // the cache read and the zip listing
    std::shared_ptr<package_catalogue*> self;
};
