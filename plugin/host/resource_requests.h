#pragma once
// The package resources plug-ins read: a resource's text or bytes under a
// size limit, and the resources whose file names match a pattern. Names
// that climb out of the packages ("..") read nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/read_file.h"
#include "plugin/transport/api_records.h"

// A name with a ".." component or a NUL, which is never read.
bool refused_resource_name(std::string const& name);

plugin_api::python_exception read_error_to_python_exception(read_file_error error);

plugin_api::python_result<std::string> api_load_resource(std::string const& name, uint64_t size_limit);
plugin_api::python_result<std::vector<unsigned char>> api_load_binary_resource(std::string const& name,
                                                                               uint64_t size_limit);
std::vector<std::string> api_find_resources(std::string const& pattern);

// Where a resource file or folder is on disk (native form), its size and
// its write time (0 when unknown); absent when no mount has it. The last
// mount is asked first.
using resource_status = std::tuple<std::string, uint64_t, uint64_t>;
std::optional<resource_status> api_stat_resource_dir(std::string const& path);
std::optional<resource_status> api_stat_resource_file(std::string const& path);
