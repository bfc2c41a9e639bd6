// Every test of the commands runs after the program's start-up (value
// objects hash their keys).

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
