// The window commands' host over a real window: a layout given as anything
// but an object sets the default single pane.

#include <gtest/gtest.h>

#include "app/window/edit_window_command_host.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "ui/panes/grid_layout.h"

namespace {

class command_host_threads : public window_test::made_window_fixture {};

TEST_F(command_host_threads, a_layout_that_is_no_object_gives_the_default) {
    edit_window_command_host host(window.get());
    value const two_columns =
        test_support::json(R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})");
    grid_layout split;
    split.from_value(two_columns);
    ASSERT_NE(split, grid_layout()) << "the fixture must differ from the default";
    for (char const* other : {"[1, 2]", "\"cols\"", "3", "null", "true"}) {
        SCOPED_TRACE(other);
        host.set_layout(two_columns, true);
        ASSERT_EQ(window->current_layout(), split);
        ASSERT_EQ(window->group_count(), 2);
        host.set_layout(test_support::json(other), true);
        EXPECT_EQ(window->current_layout(), grid_layout());
        EXPECT_EQ(window->group_count(), 1);
    }
}

}  // namespace
