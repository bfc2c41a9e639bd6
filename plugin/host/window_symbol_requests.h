#pragma once
// Symbol lookups for plug-ins in a window: definitions and references of a
// name in the buffers open there and in the window's project index. Open
// files answer from their buffers; the index then skips them, so an edited
// file is reported where its text stands now. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/transport/api_records.h"

// Where the answers come from and which kind of symbol.
constexpr uint32_t symbol_source_both = 0, symbol_source_index = 1, symbol_source_open_files = 2;
constexpr uint32_t symbol_type_both = 0, symbol_type_definitions = 1, symbol_type_references = 2;

// Open-file definitions, index definitions, open-file references, then
// index references; kind filters (0: any) apply to definitions only. Empty
// for a source, type or kind id out of range.
std::vector<plugin_api::symbol_location> api_window_symbol_locations(uint32_t window_id, std::string const& name,
                                                                     uint32_t source, uint32_t type, uint32_t kind_id,
                                                                     uint32_t kind_letter);
std::vector<plugin_api::symbol_location_t> api_window_lookup_symbol(uint32_t window_id, std::string const& name);
std::vector<plugin_api::symbol_location_t> api_window_lookup_references(uint32_t window_id, std::string const& name);
std::vector<plugin_api::symbol_location_t> api_window_lookup_symbol_in_open_files(uint32_t window_id,
                                                                                  std::string const& name);
std::vector<plugin_api::symbol_location_t> api_window_lookup_references_in_open_files(uint32_t window_id,
                                                                                      std::string const& name);
