/*
 * Holds the id of a GL program, deletes it when it is replaced or destroyed, and sends values to
 * its uniforms by name. The setters find their target through uniform_location and its cache. They
 * write to the program in use, so use() has to come first.
 */
#include "render/opengl/gl_program.h"

#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

gl_program::~gl_program() { reset(); }

void gl_program::reset(unsigned new_id) {
    if (program_id != 0) gl_api.glDeleteProgram(program_id);
    program_id = new_id;
    // Locations are only valid for the program they were asked of, so none may outlive it.
    locations.clear();
}

void gl_program::use() const { gl_api.glUseProgram(program_id); }

int gl_program::uniform_location(std::string const& name) {
    auto found = locations.find(name);
    if (found != locations.end()) return found->second;
    int const location = gl_api.glGetUniformLocation(program_id, name.c_str());
    // GL answers -1 for a missing name and ignores a value set at -1.
    locations.emplace(name, location);
    return location;
}

void gl_program::set_uniform(std::string const& name, float v) { gl_api.glUniform1f(uniform_location(name), v); }

void gl_program::set_uniform(std::string const& name, float x, float y) {
    gl_api.glUniform2f(uniform_location(name), x, y);
}

void gl_program::set_uniform(std::string const& name, float x, float y, float z, float w) {
    gl_api.glUniform4f(uniform_location(name), x, y, z, w);
}

void gl_program::set_uniform(std::string const& name, int v) { gl_api.glUniform1i(uniform_location(name), v); }

void gl_program::set_uniform(std::string const& name, unsigned v) {
    gl_api.glUniform1ui(uniform_location(name), v);
}

void gl_program::set_uniform_color(std::string const& name, uint32_t colour, bool premultiply) {
    float const r = float(colour & 0xFF) / 255, g = float(colour >> 8 & 0xFF) / 255;
    float const b = float(colour >> 16 & 0xFF) / 255, a = float(colour >> 24) / 255;
    // Premultiplied, 0x800000FF gives 0.502, 0, 0, 0.502; otherwise 1, 0, 0, 0.502.
    float const k = premultiply ? a : 1;
    set_uniform(name, r * k, g * k, b * k, a);
}
