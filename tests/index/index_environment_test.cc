// Every test of the index runs after the program's start-up (the syntax
// hashes and the word tables' maps hash with the core's hash).

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
