// Every test of the text engine's token library runs after the program's
// start-up, as the editor's own code does.

#include <gtest/gtest.h>

#include "core/init_core.h"

namespace {

class core_environment : public ::testing::Environment {
public:
    void SetUp() override { init_core(); }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new core_environment);

}  // namespace
