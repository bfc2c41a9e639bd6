// Every test of the core library runs after the program's start-up.

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
