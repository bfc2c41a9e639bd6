#pragma once
// A test environment that runs the program's start-up before any test, as
// the editor's own code does: hashing and string tables need its seeds.
// Each test program registers one.

#include <gtest/gtest.h>

#include "core/init_core.h"

class core_environment : public ::testing::Environment {
public:
    void SetUp() override { init_core(); }
};
