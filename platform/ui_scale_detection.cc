/*
 * Converts the text resolution to a scale, then decides whether to apply it. On KDE the rule for
 * older Plasma is tried first, and a scale it does not accept falls through to the general range
 * check. Each outcome is logged except a scale of 1, which returns silently and leaves the UI
 * scale untouched.
 */
#include "platform/ui_scale_detection.h"

#include <dlfcn.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

#include "core/log.h"
#include "render/bound_library.h"
#include "render/ui_scale.h"

namespace {

// GTK sets the C locale from the environment; the log keeps its numbers in
// one form whatever it is.
std::string format_scale(double scale) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << scale;
    return out.str();
}

}  // namespace

plasma_version read_plasma_version() {
    plasma_version version;
    void* library = open_library_file("libKF5Plasma.so.5");
    if (!library) return version;
    using version_function = unsigned (*)();
    // The library exports C++ functions, so dlsym needs the mangled names of
    // Plasma::versionMajor() and Plasma::versionMinor().
    auto major = reinterpret_cast<version_function>(dlsym(library, "_ZN6Plasma12versionMajorEv"));
    auto minor = reinterpret_cast<version_function>(dlsym(library, "_ZN6Plasma12versionMinorEv"));
    if (major && minor) {
        version.known = true;
        version.major = static_cast<int>(major());
        version.minor = static_cast<int>(minor());
    }
    // Both functions must be called before this, as closing can unmap their code.
    dlclose(library);
    return version;
}

// 120 gives 1.25 and 110 gives 1.146.
double text_scale_of_resolution(double resolution) { return std::round(resolution / 96 * 1000) / 1000; }

void detect_ui_scale(double resolution, bool kde, bool gdk_scale_set, plasma_version (*read_version)()) {
    double const m = text_scale_of_resolution(resolution);
    if (kde) {
        plasma_version const version = read_version();
        bool const old_plasma = version.known && (version.major < 5 || (version.major == 5 && version.minor < 56));
        // Plasma 5.55 with a scale of 2 is accepted here, though the general limit of 1.5 below
        // would ignore it. An unknown version counts as not old.
        if (old_plasma && m <= 3.0 && !gdk_scale_set && m >= 1.25) {
            log_helper() << "UI scale: " << format_scale(m) << " (kde text scale)";
            set_ui_scale(m);
            return;
        }
    }
    if (std::fabs(m - 1) < 1e-10) return;
    if (m >= 0.75 && m <= 1.5) {
        log_helper() << "UI scale: " << format_scale(m) << " (gtk text scale)";
        set_ui_scale(m);
    } else {
        // A desktop that gives no resolution also ends here: -1 becomes -0.01.
        log_helper() << "gtk text scale: " << format_scale(m) << " (ignored)";
    }
}
