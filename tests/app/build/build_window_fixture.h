#pragma once
// A window whose only add-on is the build add-on, over the catalogue's
// fixture packages, for the build tests.

#include <string>
#include <vector>

#include "app/build/build_addon.h"
#include "tests/app/window/window_fixture.h"

namespace build_testing {

inline constexpr char c_build[] = "Packages/User/C.corvane-build";

class build_window_fixture : public window_test::window_fixture {
protected:
    // Called by the tests' SetUp once their packages are in place.
    void make_build_window() {
        window = new_build_window();
        drain();
        addon = static_cast<build_addon*>(window->find_addon(addon_build));
    }
    SP<edit_window> new_build_window() {
        return new_window(addon_factory([this](app_window& w) {
            return std::vector<SP<app_addon>>{make_build_addon(&resources, w)};
        }));
    }

    build_addon* addon = nullptr;
};

}  // namespace build_testing
