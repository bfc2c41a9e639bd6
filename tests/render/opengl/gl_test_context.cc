#include "tests/render/opengl/gl_test_context.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/opengl/gl_binding.h"
#include "tests/render/opengl/glx_probe.h"
#include "tests/support/display_rig.h"

namespace test_support {

namespace {

// One rig for the whole test program.
struct shared_rig {
    std::unique_ptr<display_rig> rig;
    std::string failure;
};

shared_rig& the_rig() {
    static shared_rig shared = [] {
        shared_rig s;
        s.rig = std::make_unique<display_rig>();
        s.failure = s.rig->error();
        if (s.failure.empty()) s.rig->apply_to_this_process();
        return s;
    }();
    return shared;
}

// The rig and Mesa start their helper threads on first use; doing that
// before the first test keeps the tests themselves single-threaded.
struct warm_up : testing::Environment {
    void SetUp() override { gl_test_context first; }
};

[[maybe_unused]] testing::Environment* const registered = testing::AddGlobalTestEnvironment(new warm_up);

}  // namespace

gl_test_context::gl_test_context() {
    shared_rig& shared = the_rig();
    if (!shared.failure.empty()) {
        failure = shared.failure;
        return;
    }
    char const* error = "";
    probe = glx_probe_create(shared.rig->display().c_str(), &error);
    if (!probe) {
        failure = error;
        return;
    }
    std::string binding_error;
    if (!bind_gl_library(&binding_error)) failure = binding_error;
}

gl_test_context::~gl_test_context() { glx_probe_destroy(probe); }

void gl_test_context::make_current() {
    if (probe) glx_probe_make_current(probe);
}

}  // namespace test_support
