#pragma once
// The functions of corvane_api that answer from the runner's own state and
// send nothing to the editor. Their results are always present.

#include <optional>
#include <string>
#include <utility>

#include "core/value.h"

std::string api_version();
std::string api_platform();
std::string api_architecture();
std::string api_channel();
std::string api_executable_path();
std::string api_packages_path();
std::string api_installed_packages_path();
std::string api_cache_path();
std::string api_lib_path();
// JSON text of v; with `update` present, that text rewritten to hold v,
// keeping its comments and layout.
std::string api_encode_value(value const& v, bool pretty, std::optional<std::string> const& update);
// The parsed value and an empty text, or null and the formatted error.
std::pair<value, std::string> api_decode_value(std::string const& text);
