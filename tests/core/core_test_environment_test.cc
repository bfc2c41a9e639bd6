// Every test of the core library runs after the program's start-up.

#include <gtest/gtest.h>

#include "core/init_core.h"

namespace {

class core_environment : public ::testing::Environment {
public:
    void SetUp() override { init_core(); }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
