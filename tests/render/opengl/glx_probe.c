/*
 * Loads GLX and Xlib at run time and builds a core-profile context on a tiny pbuffer, so that no
 * window is needed. Creation fills a static function table on first use, opens the shared display,
 * picks a configuration and makes the new context current; the other two functions call through
 * that table, so they depend on an earlier successful creation. The table and the display are
 * plain statics without a lock, so first use has to stay on one thread.
 */
#include "tests/render/opengl/glx_probe.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdlib.h>

struct glx_probe {
    Display* display;
    GLXContext context;
    GLXPbuffer pbuffer;
};

typedef GLXContext (*create_context_function)(Display*, GLXFBConfig, GLXContext, Bool, int const*);

static struct {
    // 0 until the first attempt, then 1 if each entry point was found or -1 if not; a failure is
    // remembered and load() doesn't try again.
    int loaded;
    GLXFBConfig* (*choose_config)(Display*, int, int const*, int*);
    GLXPbuffer (*create_pbuffer)(Display*, GLXFBConfig, int const*);
    void (*destroy_pbuffer)(Display*, GLXPbuffer);
    Bool (*make_current)(Display*, GLXDrawable, GLXDrawable, GLXContext);
    void (*destroy_context)(Display*, GLXContext);
    void (*(*get_proc_address)(GLubyte const*))(void);
    Display* (*open_display)(char const*);
    int (*free)(void*);
} glx;

static int load(void) {
    if (glx.loaded) return glx.loaded > 0;
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    glx.loaded = -1;
    if (!gl || !x11) return 0;
    *(void**)&glx.choose_config = dlsym(gl, "glXChooseFBConfig");
    *(void**)&glx.create_pbuffer = dlsym(gl, "glXCreatePbuffer");
    *(void**)&glx.destroy_pbuffer = dlsym(gl, "glXDestroyPbuffer");
    *(void**)&glx.make_current = dlsym(gl, "glXMakeContextCurrent");
    *(void**)&glx.destroy_context = dlsym(gl, "glXDestroyContext");
    *(void**)&glx.get_proc_address = dlsym(gl, "glXGetProcAddressARB");
    *(void**)&glx.open_display = dlsym(x11, "XOpenDisplay");
    *(void**)&glx.free = dlsym(x11, "XFree");
    if (glx.choose_config && glx.create_pbuffer && glx.destroy_pbuffer && glx.make_current && glx.destroy_context &&
        glx.get_proc_address && glx.open_display && glx.free)
        glx.loaded = 1;
    return glx.loaded > 0;
}

// One connection for the whole test program.
static Display* shared_display(char const* name) {
    // Only the name of the first successful call counts: later callers get that display whatever
    // name they pass. After a failed open it is still NULL, so the next call tries again.
    static Display* display = NULL;
    if (!display) display = glx.open_display(name);
    return display;
}

struct glx_probe* glx_probe_create(char const* display_name, char const** error) {
    if (!load()) {
        *error = "libGL or libX11 has no GLX entry points";
        return NULL;
    }
    Display* display = shared_display(display_name);
    if (!display) {
        *error = "XOpenDisplay failed";
        return NULL;
    }
    int const config_attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                                     GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None};
    int count = 0;
    GLXFBConfig* configs = glx.choose_config(display, DefaultScreen(display), config_attributes, &count);
    if (!configs || count == 0) {
        *error = "no GLX pbuffer configuration";
        return NULL;
    }
    create_context_function create_context =
        (create_context_function)glx.get_proc_address((GLubyte const*)"glXCreateContextAttribsARB");
    int const context_attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 4, GLX_CONTEXT_MINOR_VERSION_ARB, 1,
                                      GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    int const pbuffer_attributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    // Each step runs only if the one before gave a result, so a null entry point, a refused
    // context and a refused pbuffer all reach the one failure branch below.
    GLXContext context = create_context ? create_context(display, configs[0], NULL, True, context_attributes) : NULL;
    GLXPbuffer pbuffer = context ? glx.create_pbuffer(display, configs[0], pbuffer_attributes) : 0;
    glx.free(configs);
    if (!context || !pbuffer) {
        if (context) glx.destroy_context(display, context);
        *error = "no OpenGL 4.1 core context";
        return NULL;
    }
    struct glx_probe* probe = malloc(sizeof *probe);
    probe->display = display;
    probe->context = context;
    probe->pbuffer = pbuffer;
    glx_probe_make_current(probe);
    return probe;
}

void glx_probe_make_current(struct glx_probe* probe) {
    glx.make_current(probe->display, probe->pbuffer, probe->pbuffer, probe->context);
}

void glx_probe_destroy(struct glx_probe* probe) {
    if (!probe) return;
    // GLX puts off destroying a context that is current, so it is released first. This also
    // releases another probe's context if that one is current on this thread, and its user must
    // then make it current again.
    glx.make_current(probe->display, None, None, NULL);
    glx.destroy_pbuffer(probe->display, probe->pbuffer);
    glx.destroy_context(probe->display, probe->context);
    free(probe);
}
