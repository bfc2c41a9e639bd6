#include "tests/render/opengl/gl_test_context.h"

// Before the X headers, whose macros (None, Bool) it would not survive.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <memory>

#include "render/opengl/gl_binding.h"
#include "tests/support/display_rig.h"

namespace test_support {

namespace {

// The GLX functions the tests need, from the same libGL the binding opens.
struct glx_functions {
    decltype(&glXChooseFBConfig) choose_config = nullptr;
    decltype(&glXCreatePbuffer) create_pbuffer = nullptr;
    decltype(&glXDestroyPbuffer) destroy_pbuffer = nullptr;
    decltype(&glXMakeContextCurrent) make_current = nullptr;
    decltype(&glXDestroyContext) destroy_context = nullptr;
    decltype(&glXGetProcAddressARB) get_proc_address = nullptr;
    decltype(&XOpenDisplay) open_display = nullptr;
    decltype(&XFree) free = nullptr;
    bool loaded = false;
};

glx_functions const& glx() {
    static glx_functions const functions = [] {
        glx_functions f;
        void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (!gl || !x11) return f;
        f.choose_config = reinterpret_cast<decltype(f.choose_config)>(dlsym(gl, "glXChooseFBConfig"));
        f.create_pbuffer = reinterpret_cast<decltype(f.create_pbuffer)>(dlsym(gl, "glXCreatePbuffer"));
        f.destroy_pbuffer = reinterpret_cast<decltype(f.destroy_pbuffer)>(dlsym(gl, "glXDestroyPbuffer"));
        f.make_current = reinterpret_cast<decltype(f.make_current)>(dlsym(gl, "glXMakeContextCurrent"));
        f.destroy_context = reinterpret_cast<decltype(f.destroy_context)>(dlsym(gl, "glXDestroyContext"));
        f.get_proc_address = reinterpret_cast<decltype(f.get_proc_address)>(dlsym(gl, "glXGetProcAddressARB"));
        f.open_display = reinterpret_cast<decltype(f.open_display)>(dlsym(x11, "XOpenDisplay"));
        f.free = reinterpret_cast<decltype(f.free)>(dlsym(x11, "XFree"));
        f.loaded = f.choose_config && f.create_pbuffer && f.destroy_pbuffer && f.make_current &&
                   f.destroy_context && f.get_proc_address && f.open_display && f.free;
        return f;
    }();
    return functions;
}

// One rig and one X connection for the whole test program.
struct shared_display {
    std::unique_ptr<display_rig> rig;
    Display* display = nullptr;
    std::string failure;
};

shared_display& the_display() {
    static shared_display shared = [] {
        shared_display s;
        if (!glx().loaded) {
            s.failure = "libGL or libX11 has no GLX entry points";
            return s;
        }
        s.rig = std::make_unique<display_rig>();
        if (!s.rig->error().empty()) {
            s.failure = s.rig->error();
            return s;
        }
        s.rig->apply_to_this_process();
        s.display = glx().open_display(s.rig->display().c_str());
        if (!s.display) s.failure = "XOpenDisplay failed";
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
    shared_display& shared = the_display();
    if (!shared.display) {
        failure = shared.failure;
        return;
    }
    int const config_attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                     GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None};
    int count = 0;
    GLXFBConfig* configs =
        glx().choose_config(shared.display, DefaultScreen(shared.display), config_attributes, &count);
    if (!configs || count == 0) {
        failure = "no GLX pbuffer configuration";
        return;
    }
    using create_context_function = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, int const*);
    auto const create_context = reinterpret_cast<create_context_function>(
        glx().get_proc_address(reinterpret_cast<GLubyte const*>("glXCreateContextAttribsARB")));
    int const context_attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 4, GLX_CONTEXT_MINOR_VERSION_ARB, 1,
                                      GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    int const pbuffer_attributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    GLXContext made = create_context ? create_context(shared.display, configs[0], nullptr, True, context_attributes)
                                     : nullptr;
    if (made) pbuffer = glx().create_pbuffer(shared.display, configs[0], pbuffer_attributes);
    glx().free(configs);
    if (!made || !pbuffer) {
        failure = "no OpenGL 4.1 core context";
        if (made) glx().destroy_context(shared.display, made);
        return;
    }
    context = made;
    make_current();
    std::string binding_error;
    if (!bind_gl_library(&binding_error)) failure = binding_error;
}

gl_test_context::~gl_test_context() {
    Display* display = the_display().display;
    if (!context) return;
    glx().make_current(display, None, None, nullptr);
    glx().destroy_pbuffer(display, pbuffer);
    glx().destroy_context(display, static_cast<GLXContext>(context));
}

void gl_test_context::make_current() {
    if (context) glx().make_current(the_display().display, pbuffer, pbuffer, static_cast<GLXContext>(context));
}

}  // namespace test_support
