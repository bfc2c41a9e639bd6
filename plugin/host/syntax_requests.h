#pragma once
// The syntaxes plug-ins ask about: the catalogue's list, one path's entry,
// the syntax a file would get, and the syntax of a view's buffer. Without a
// catalogue every answer is empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/transport/api_records.h"

std::vector<plugin_api::api_syntax_summary> api_list_syntaxes();
std::optional<plugin_api::api_syntax_summary> api_get_syntax(std::string const& path);
// By the file's name, else by the first non-empty line of `first_line`
// (its first 1024 characters), else plain text.
std::optional<plugin_api::api_syntax_summary> api_find_syntax_for_file(std::string const& path,
                                                                       std::string const& first_line);
std::optional<plugin_api::api_syntax_summary> api_view_syntax(uint32_t view_id);
