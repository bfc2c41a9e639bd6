/*
 * Turns the update server's parsed manifest into an update_info and judges whether this system can
 * run the offered build. read_update_manifest fills the fields from lists of keys, general before
 * specific, then passes the minimum version it found to runs_here. Only a bad version number or a
 * missing address is an error; an incompatible build still comes back as a result.
 */
#include "app/update/update_manifest.h"

#include <cstdlib>

namespace {

// Each key writes to the same field, so the last one present wins and an absent one leaves the
// earlier value.
void manifest_string(value const& m, std::string* field, std::initializer_list<char const*> keys) {
    for (char const* key : keys) m.get_member(key, field);
}

void manifest_bool(value const& m, bool* field, std::initializer_list<std::string> keys) {
    for (std::string const& key : keys) m.get_member(key, field);
}

// "M" or "M.N" with M not 0: an older or equal system version is not enough.
bool runs_here(std::string const& minimum, platform_version system) {
    // With system 2.35, "2.31" passes (35 >= 31), "2.35" passes as well, and "3" fails. Empty or
    // non-numeric text gives major 0, which sets no limit.
    char* end = nullptr;
    long const major = std::strtol(minimum.c_str(), &end, 10);
    if (major == 0 || !system.known) return true;
    long const minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return major < system.major || (major == system.major && system.minor >= minor);
}

}  // namespace

result<update_info, basic_error> read_update_manifest(value const& m, char const* build, platform_version system) {
    update_info info;
    value const* latest = nullptr;
    if (m.find_member("latest_version", &latest) && latest->kind() == vkINT) info.latest_version = latest->as_int();
    manifest_string(m, &info.manifest_host, {"manifest_host", "manifest_host_linux", "manifest_host_linux_x64"});
    manifest_string(m, &info.manifest_path, {"manifest_path", "manifest_path_linux", "manifest_path_linux_x64"});
    manifest_string(m, &info.update_host, {"update_host", "update_host_linux", "update_host_linux_x64"});
    manifest_string(m, &info.update_path, {"update_path", "update_path_linux", "update_path_linux_x64"});
    manifest_string(m, &info.update_url, {"update_url"});
    manifest_string(m, &info.minimum_platform_version,
                {"minimum_platform_version_linux", "minimum_platform_version_linux_x64"});
    // A key ending in the build's own number comes last and so overrides the others for that build
    // alone. `build` is appended to a std::string, so it must not be null.
    manifest_bool(m, &info.show, {"show", "show_linux", std::string("show_linux_") + build});
    manifest_bool(m, &info.manual_update,
              {"manual_update", "manual_update_linux", "manual_update_linux_x64",
               std::string("manual_update_linux_") + build});
    info.compatible = runs_here(info.minimum_platform_version, system);
    if (info.latest_version <= 0 || info.update_url.empty())
        return basic_error{CURRENT_SOURCE_LOCATION, "Malformed update reference"};
    return info;
}
