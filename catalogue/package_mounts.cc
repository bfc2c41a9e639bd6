/*
 * Lists two mounts with empty filters, their prefixes ending in the required slash.
 */
#include "catalogue/package_mounts.h"

std::vector<mount_spec> package_mounts(std::string const& packages_folder, std::string const& cache_folder) {
    return {mount_spec{"Packages/", packages_folder, {}}, mount_spec{"Cache/", cache_folder, {}}};
}
