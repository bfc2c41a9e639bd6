#pragma once
// Themes loaded for tests from packages held in memory, whose reads are
// answered at once: the theme, what its load logged, and a probe control
// tree styled by it.

#include <string>

#include "core/settings.h"
#include "tests/support/log_lines.h"
#include "tests/support/package_loader.h"
#include "tests/ui/theme/probe_control.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/loaded_theme.h"

struct theme_files {
    theme_files() { run_class_callbacks(); }

    void add(std::string const& path, std::string const& text) { packages.files[path].bytes = text; }

    // Loads the named theme with the settings; the theme is then ready
    // unless a texture is still loading.
    SP<loaded_theme> load(std::string const& name, SP<settings> conditions = new settings,
                          std::string const& override_text = {}) {
        SP<loaded_theme> t = new loaded_theme(&packages);
        load_theme(t.get(), substring(name), substring(), substring(override_text), std::move(conditions),
                   &on_ready, this);
        return t;
    }

    // The error lines logged after "Errors parsing theme:", without the
    // two leading spaces.
    std::vector<std::string> errors() {
        std::vector<std::string> found;
        bool after = false;
        for (std::string const& line : log.lines) {
            if (line == "Errors parsing theme:") {
                after = true;
            } else if (after && line.rfind("  ", 0) == 0) {
                found.push_back(line.substr(2));
            } else {
                after = false;
            }
        }
        return found;
    }

    static void on_ready(void* user, loaded_theme*) { ++static_cast<theme_files*>(user)->ready_calls; }

    test_support::package_loader packages;
    test_support::log_lines log;
    int ready_calls = 0;
};
