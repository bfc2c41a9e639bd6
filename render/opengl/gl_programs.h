#pragma once
// The table of the 25 GL programs, in build order, and how their shaders
// are compiled and linked. Indices are the order of the table.

#include <string>
#include <vector>

class gl_program;
class gl_render_data_loader;

enum gl_program_index : unsigned {
    gl_rect,
    gl_rect_rounded,
    gl_rect_bordered,
    gl_rect_rounded_bordered,
    gl_filled_rect,
    gl_filled_rect_textured,
    gl_filled_rect_textured_repeated,
    gl_checkerboard,
    gl_glyph,
    gl_glyph_colored,
    gl_glyph_faded,
    gl_glyph_faded_colored,
    gl_glyph_clipped,
    gl_glyph_clipped_colored,
    gl_glyph_subpixel,
    gl_glyph_clipped_subpixel,
    gl_line,
    gl_line_stippled,
    gl_line_squiggle,
    gl_bezier_line,
    gl_bezier_line_stippled,
    gl_bezier_line_antialiased,
    gl_bezier_line_antialiased_stippled,
    gl_polygon,
    gl_gradient,
};

struct gl_program_entry {
    char const* name;
    std::vector<std::string> defines;
    char const* vertex_source;
    char const* fragment_source;
};

std::vector<gl_program_entry> const& gl_program_table();

// The text put before every source: the version line, the defines in
// order, and the instance limits.
std::string gl_shader_header(std::vector<std::string> const& defines);

// A name already compiled returns its shader; a failed compilation is
// deleted again, so building again reports the error again.
bool compile_gl_shader(gl_render_data_loader& loader, std::string const& name, unsigned type,
                       std::vector<std::string> const& defines, char const* source, unsigned* shader,
                       std::string* error);
bool link_gl_program(gl_render_data_loader& loader, std::string const& name, std::vector<std::string> const& defines,
                     char const* vertex_source, char const* fragment_source, gl_program& slot, std::string* error);
// Builds every program not built yet, in table order, up to the first
// failure; true when all are built.
bool build_gl_program_table(gl_render_data_loader& loader, std::string* error);
