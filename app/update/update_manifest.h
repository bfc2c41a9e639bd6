#pragma once
// The update server's manifest, untrusted: what it says of the latest
// build and where it is, read key by key (a platform's own key overrides
// the general one), and whether this system can run it.

#include <cstdint>
#include <string>

#include "core/basic_error.h"
#include "core/result.h"
#include "core/value.h"

struct update_info {
    int64_t latest_version = 0;
    std::string manifest_host;
    std::string manifest_path;
    std::string update_host;
    std::string update_path;
    std::string update_url;
    std::string minimum_platform_version;
    bool show = true;
    bool compatible = true;
    bool manual_update = false;
};

// The C library's version, as far as it is known.
struct platform_version {
    bool known = false;
    int major = 0;
    int minor = 0;
};

// "Malformed update reference" without a positive latest version or an
// update URL; a member of the wrong kind counts as absent.
result<update_info, basic_error> read_update_manifest(value const& manifest, char const* build,
                                                      platform_version system);
