/*
 * Turns GL error codes and driver debug messages into log lines. check_gl_error takes one recorded
 * code and names it through gl_error_name, and enable_gl_debug_output uses it to learn whether
 * registering the callback worked. After that the driver calls gl_debug_message_callback, which
 * words its enum arguments with the small name functions. GL is reached through gl_api, so the
 * table must be bound first.
 */
#include "render/opengl/gl_errors.h"

#include <utility>

#include "core/log.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

std::string gl_error_name(unsigned code) {
    // Scanned in order, the last match winning: 0x0506 has two names and
    // reports the second.
    static std::pair<unsigned, char const*> const names[] = {
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},
        {0x8031, "GL_TABLE_TOO_LARGE"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION_EXT"},
    };
    char const* found = nullptr;
    // There is no break on a match, which is what lets a later entry override an earlier one.
    for (auto const& [value, name] : names)
        if (value == code) found = name;
    return found ? found : "";
}

bool check_gl_error(std::string* error) {
    // glGetError hands over one recorded error and clears it; others still waiting need further
    // calls.
    GLenum const code = gl_api.glGetError();
    if (code == GL_NO_ERROR) return false;
    std::string const name = gl_error_name(code);
    if (!name.empty()) {
        CORVANE_LOG_HERE << "glGetError: " << name;
        if (error) *error = name;
    } else {
        CORVANE_LOG_HERE << "glGetError, unknown: " << code;
        // The code is written in decimal: 0x0507, which is not in the table, gives "Unknown Error
        // (1287)".
        if (error) *error = "Unknown Error (" + std::to_string(code) + ")";
    }
    return true;
}

void enable_gl_debug_output() {
    std::string error;
    // The extension is optional, so its entry points are tested before anything is called through
    // them.
    if (!gl_api.glDebugMessageControlARB || !gl_api.glDebugMessageCallbackARB) {
        CORVANE_LOG_HERE << "OpenGL: Error setting debug callback: GL_ARB_debug_output is not available";
        return;
    }
    // Synchronous delivery runs the callback inside the GL call that caused the message, so log
    // lines appear in step with the drawing code.
    gl_api.glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Low-severity messages start out disabled while medium and high ones are enabled, so
    // switching on this one level is enough. A count of 0 with null ids applies the setting to
    // every id.
    gl_api.glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_TRUE);
    gl_api.glDebugMessageCallbackARB(gl_debug_message_callback, nullptr);
    if (check_gl_error(&error)) {
        CORVANE_LOG_HERE << "OpenGL: Error setting debug callback: " << error;
    } else {
        CORVANE_LOG_HERE << "OpenGL: Registered debug callback";
    }
}

namespace {

char const* source_name(unsigned source) {
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Window System";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    case GL_DEBUG_SOURCE_OTHER: return "Other Source";
    default: return "Unknown Source";
    }
}

char const* type_name(unsigned type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "Error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "Deprecated Behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "Undefined Behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "Portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "Performance";
    case GL_DEBUG_TYPE_OTHER: return "Other";
    default: return "Unknown";
    }
}

// The notification level has no case here and comes out as "Unknown".
char const* severity_name(unsigned severity) {
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "High";
    case GL_DEBUG_SEVERITY_MEDIUM: return "Medium";
    case GL_DEBUG_SEVERITY_LOW: return "Low";
    default: return "Unknown";
    }
}

}  // namespace

// The unnamed length is not needed, since GL ends the message with a null character. A null
// message is logged as empty text, because streaming a null char pointer is undefined.
void gl_debug_message_callback(unsigned source, unsigned type, unsigned id, unsigned severity, int,
                               char const* message, void const*) {
    CORVANE_LOG_HERE << "OpenGL Debug " << source_name(source) << ":";
    CORVANE_LOG_HERE << "  Severity: " << severity_name(severity);
    CORVANE_LOG_HERE << "  Type: " << type_name(type);
    CORVANE_LOG_HERE << "  Object ID: " << id;
    CORVANE_LOG_HERE << "  Message: " << (message ? message : "");
}
