#pragma once
// Reporting of OpenGL errors and of the driver's debug messages, for all GL
// drawing code. The window's GL context must be current.

#include <string>

// Takes one queued GL error. None: false. Otherwise logs it, stores its name
// (or "Unknown Error (<code>)") in `error` when given, and returns true.
bool check_gl_error(std::string* error = nullptr);

// After every batch flush: check_gl_error in debug builds, nothing else.
inline void check_gl_error_when_debugging() {
#ifndef NDEBUG
    check_gl_error();
#endif
}

// The name check_gl_error gives a code; empty for a code it does not know.
std::string gl_error_name(unsigned code);

// Asks the driver for synchronous debug messages of every severity down to
// low, delivered to gl_debug_message_callback, and logs whether that worked.
void enable_gl_debug_output();

// The GL debug callback (the GLDEBUGPROCARB signature spelled in plain
// types): logs the message in five lines.
void gl_debug_message_callback(unsigned source, unsigned type, unsigned id, unsigned severity, int length,
                               char const* message, void const* user_data);
