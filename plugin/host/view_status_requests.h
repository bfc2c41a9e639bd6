#pragma once
// The view requests over the status texts a view keeps by key.

#include <cstdint>
#include <string>

// An empty text erases the key.
void api_view_set_status(uint32_t view_id, std::string const& key, std::string const& text);
std::string api_view_get_status(uint32_t view_id, std::string const& key);
void api_view_erase_status(uint32_t view_id, std::string const& key);
