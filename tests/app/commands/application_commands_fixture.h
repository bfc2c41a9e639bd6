#pragma once
// A headless window list holding the application's commands, each found by
// name.

#include <gtest/gtest.h>

#include "app/commands/application_commands.h"
#include "app/windows/application_window_list.h"
#include "tests/app/windows/window_list_fixture.h"
#include "ui/commands/command.h"

namespace window_test {

class application_commands_fixture : public window_list_fixture {
protected:
    void SetUp() override {
        make_list();
        add_application_commands(*list, settings_files.get());
    }
    // A missing command fails the test and stands in as "new_window".
    command& named(char const* name) {
        command* c = list->application_command(name);
        if (!c) ADD_FAILURE() << "no command " << name;
        return c ? *c : *list->application_command("new_window");
    }
};

}  // namespace window_test
