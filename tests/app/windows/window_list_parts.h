#pragma once
// The parts of an application window list over a window services fixture's
// services and fake native windows, for a test or benchmark to add to.

#include "app/windows/application_window_list.h"
#include "tests/app/window/window_services_fixture.h"
#include "tests/app/windows/fake_window_factory.h"

namespace window_test {

inline application_window_list::parts window_list_parts(window_services_fixture& services,
                                                        window_list_test::fake_window_factory* factory) {
    application_window_list::parts parts;
    parts.factory = factory;
    parts.services.resources = &services.resources;
    parts.services.settings_files = services.settings_files.get();
    parts.services.plugins = &services.plugins;
    parts.services.text = services.text.get();
    return parts;
}

}  // namespace window_test
