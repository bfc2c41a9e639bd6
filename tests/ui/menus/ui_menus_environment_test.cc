// Every test of the menus runs after the program's start-up (hash maps of
// the core hash their keys).

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
