#pragma once
// package_mounts: where the editor's resources come from. The packages
// folder is mounted as "Packages/" and the cache folder beside it as
// "Cache/", where the syntax caches are read and written.

#include <string>
#include <vector>

#include "catalogue/mounted_resource_loader.h"

std::vector<mount_spec> package_mounts(std::string const& packages_folder, std::string const& cache_folder);
