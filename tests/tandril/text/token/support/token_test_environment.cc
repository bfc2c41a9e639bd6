// Every test of the text engine's token library runs after the program's
// start-up, as the editor's own code does.

#include "tests/core/core_environment.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
