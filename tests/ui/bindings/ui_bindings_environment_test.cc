// Every test of the bindings runs after the program's start-up (the key
// name table hashes its keys).

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
