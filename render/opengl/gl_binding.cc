/*
 * Fills gl_api, the table of function pointers that GL code calls through, by looking up each name
 * of the function list. bind_gl_library runs this once and keeps the outcome, so a failure is as
 * lasting as a success. It has to succeed before other code calls through the table.
 */
#include "render/opengl/gl_binding.h"

#include <dlfcn.h>

#include <mutex>

#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

gl_function_table gl_api;

namespace {

using proc_address_function = void (*(*)(unsigned char const*))();

struct binding_outcome {
    bool bound = false;
    std::string error;
};

binding_outcome bind_table() {
    static bound_library library("libGL.so.1", "libGL.so");
    bool open_failed = false;
    auto const get_proc_address =
        reinterpret_cast<proc_address_function>(library.find("glXGetProcAddressARB", &open_failed));
    if (!get_proc_address) return {false, open_failed ? "libGL.so.1 could not be opened" : "no glXGetProcAddressARB"};
    binding_outcome outcome{true, {}};
    auto fetch = [&](char const* name, bool optional) -> void* {
        void* address = reinterpret_cast<void*>(get_proc_address(reinterpret_cast<unsigned char const*>(name)));
        // The test of outcome.bound keeps the first missing name; later ones do not replace it,
        // though the remaining entries are still looked up and bound.
        if (!address && !optional && outcome.bound) outcome = {false, std::string("missing entry point ") + name};
        return address;
    };
#define CORVANE_GL_REQUIRED(name) gl_api.name.bind(fetch(#name, false));
#define CORVANE_GL_OPTIONAL(name) gl_api.name.bind(fetch(#name, true));
#include "render/opengl/gl_functions.inc"
#undef CORVANE_GL_REQUIRED
#undef CORVANE_GL_OPTIONAL
    return outcome;
}

}  // namespace

bool bind_gl_library(std::string* error) {
    static binding_outcome const outcome = bind_table();
    if (!outcome.bound && error) *error = outcome.error;
    return outcome.bound;
}
