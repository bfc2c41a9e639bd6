/*
 * Answers the plug-ins' requests to load resources, search for them and find their place on disk.
 * The two loads share read_resource and the two stats share stat_with, and both helpers refuse bad
 * names before they reach the loader. A failed load carries an exception kind, a failed stat is
 * nullopt, and a search without a resource loader gives an empty list.
 */
#include "plugin/host/resource_requests.h"

#include <limits>

#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/url_protocol.h"
#include "plugin/host/plugin_host_services.h"

using plugin_api::python_exception;
using plugin_api::python_result;

namespace {

// Resource names are package paths; a ".." component would reach outside
// the mounted packages.
bool climbs_out(std::string const& name) {
    // Whole components are compared, split at either slash: "a/../b" is refused, "a..b/c" is not.
    // For "a/.." the components are 0 to 1 and 2 to 4; the next start, 5, is past the size and
    // ends the loop.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// The resource's bytes, or the exception kind of the failure.
python_exception read_resource(std::string const& name, uint64_t size_limit, string_buffer* out) {
    // A refused name gets the same answer as a missing one.
    if (refused_resource_name(name)) return python_exception::file_not_found;
    // Where unsigned long has 32 bits, a plain cast would turn a limit of 4294967296 into 0, so
    // larger limits are capped at the type's maximum.
    unsigned long const limit = size_limit > std::numeric_limits<unsigned long>::max()
                                    ? std::numeric_limits<unsigned long>::max()
                                    : static_cast<unsigned long>(size_limit);
    // Starts as not_found so that a failed read that sets no error still maps to an exception
    // kind.
    read_file_error error = read_file_error::not_found;
    std::string const url = "res://" + name;
    if (read_url(substring(url), out, limit, &error)) return python_exception::none;
    return read_error_to_python_exception(error);
}

// A negative value means unknown; cast directly, -1 would become 18446744073709551615.
uint64_t known_or_zero(int64_t v) { return v < 0 ? 0 : uint64_t(v); }

using stat_call = bool (resource_loader::*)(substring, file_info*, string_buffer*);

// The member pointer chooses between the file and the folder lookup; all else is the same for
// both. The path arrives in native form, and the name check runs on the converted path because
// that is what the loader is given.
std::optional<resource_status> stat_with(std::string const& path, stat_call stat) {
    resource_loader* resources = plugin_services().resources;
    std::string const internal = convert_from_native_path(path);
    if (!resources || refused_resource_name(internal)) return std::nullopt;
    file_info info;
    string_buffer full_path;
    if (!(resources->*stat)(substring(internal), &info, &full_path)) return std::nullopt;
    // A folder mount names the place in the record rather than the buffer.
    std::string const place = full_path.length ? full_path.str() : info.path.str();
    return resource_status{convert_to_native_path(place), known_or_zero(info.size), known_or_zero(info.write_time)};
}

}  // namespace

// A NUL would cut the name short below.
bool refused_resource_name(std::string const& name) {
    return climbs_out(name) || name.find('\0') != std::string::npos;
}

// Errors without a kind of their own, io_error among them, fall through to file_not_found.
python_exception read_error_to_python_exception(read_file_error error) {
    switch (error) {
    case read_file_error::access_denied: return python_exception::permission;
    case read_file_error::is_directory: return python_exception::is_a_directory;
    case read_file_error::too_large: return python_exception::file_too_large;
    case read_file_error::not_found:
    case read_file_error::io_error: break;
    }
    return python_exception::file_not_found;
}

python_result<std::string> api_load_resource(std::string const& name, uint64_t size_limit) {
    string_buffer data;
    python_result<std::string> result;
    result.error = read_resource(name, size_limit, &data);
    // The length is passed along, so text with NUL bytes arrives whole. On failure the value stays
    // empty, and partly read data is not handed out.
    if (result.error == python_exception::none) result.value.assign(data.data, data.length);
    return result;
}

python_result<std::vector<unsigned char>> api_load_binary_resource(std::string const& name, uint64_t size_limit) {
    string_buffer data;
    python_result<std::vector<unsigned char>> result;
    result.error = read_resource(name, size_limit, &data);
    if (result.error == python_exception::none) result.value.assign(data.data, data.data + data.length);
    return result;
}

std::vector<std::string> api_find_resources(std::string const& pattern) {
    std::vector<std::string> result;
    resource_loader* resources = plugin_services().resources;
    if (!resources) return result;
    std::vector<file_info> found;
    // The arena is lent to the search and ends with this function, so the paths are returned as
    // strings of their own.
    memory_arena arena;
    resources->find_resources(substring(pattern), &found, &arena);
    for (file_info const& file : found) result.push_back(file.path.str());
    return result;
}

std::optional<resource_status> api_stat_resource_dir(std::string const& path) {
    return stat_with(path, &resource_loader::stat_resource_dir);
}

std::optional<resource_status> api_stat_resource_file(std::string const& path) {
    return stat_with(path, &resource_loader::stat_resource);
}
