/*
 * Turns shader sources into linked programs. build_gl_program_table walks the table and hands
 * entries to link_gl_program, which gets its two shaders from compile_gl_shader, attaches them and
 * links. Compiled shaders stay in the loader's cache under their names, while programs go into the
 * loader's slots by table index. The logs of shaders and programs alike pass through report_log. A
 * GL context must be current, and work stops with false at the first failure.
 */
#include "render/opengl/gl_programs.h"

#include "core/log.h"
#include "core/string_split.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_render_data_loader.h"
#include "render/opengl/gl_shader_sources.h"
#include "render/opengl/gl_tables.inc"

std::vector<gl_program_entry> const& gl_program_table() {
    // Built on the first call and kept, so references to it stay valid. Entries have to stand in
    // the order of gl_program_index, because programs are picked by position: gl_glyph is 8, the
    // ninth entry. An entry added in only one of the two places would shift the programs after it.
    static std::vector<gl_program_entry> const table = {
        {"rect", {}, rect_vertex_source, rect_fragment_source},
        {"rect_rounded", {"ROUNDED"}, rect_vertex_source, rect_fragment_source},
        {"rect_bordered", {"BORDERED"}, rect_vertex_source, rect_fragment_source},
        {"rect_rounded_bordered", {"ROUNDED", "BORDERED"}, rect_vertex_source, rect_fragment_source},
        {"filled_rect", {}, filled_rect_vertex_source, filled_rect_fragment_source},
        {"filled_rect_textured", {"TEXTURED"}, filled_rect_vertex_source, filled_rect_fragment_source},
        {"filled_rect_textured_repeated", {"TEXTURED", "REPEAT"}, filled_rect_vertex_source,
         filled_rect_fragment_source},
        {"checkerboard ", {}, checkerboard_vertex_source, checkerboard_fragment_source},
        {"glyph", {}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_colored", {"COLORED"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_faded", {"FADED"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_faded_colored", {"FADED", "COLORED"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_clipped", {"CLIPPED"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_clipped_colored", {"CLIPPED", "COLORED"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_subpixel", {"SUBPIXEL_INTERP"}, glyph_vertex_source, glyph_fragment_source},
        {"glyph_clipped_subpixel", {"CLIPPED", "SUBPIXEL_INTERP"}, glyph_vertex_source, glyph_fragment_source},
        {"line", {}, line_vertex_source, line_fragment_source},
        {"line_stippled", {"STIPPLED"}, line_vertex_source, line_fragment_source},
        {"line_squiggle", {"SQUIGGLE"}, line_vertex_source, line_fragment_source},
        {"bezier_line", {}, bezier_vertex_source, line_fragment_source},
        {"bezier_line_stippled", {"STIPPLED"}, bezier_vertex_source, line_fragment_source},
        {"bezier_line_antialiased", {"ANTIALIAS"}, bezier_vertex_source, line_fragment_source},
        {"bezier_line_antialiased_stippled", {"ANTIALIAS", "STIPPLED"}, bezier_vertex_source,
         line_fragment_source},
        {"polygon", {}, polygon_vertex_source, polygon_fragment_source},
        {"gradient", {}, gradient_vertex_source, gradient_fragment_source},
    };
    return table;
}

std::string gl_shader_header(std::vector<std::string> const& defines) {
    // GLSL accepts #version only ahead of other code, so this line has to stay first and the
    // sources must not bring their own.
    std::string header = "#version 410\n";
    for (auto const& define : defines) header += "#define " + define + "\n";
    header += "#define MAX_GLYPH_INSTANCES 8192\n#define MAX_STENCIL_QUAD_INSTANCES 128\n";
    return header;
}

namespace {

using status_function = void (*)(unsigned, unsigned, int*);
using log_function = void (*)(unsigned, int, int*, char*);

// The object's log with trailing white space cut, logged under `what`
// ("GL Shader 'name'"); a failure's log becomes the error text.
void report_log(unsigned object, bool succeeded, status_function get_status, log_function get_log,
                std::string const& what, char const* done, char const* failed, std::string* error) {
    // The length is 0 when the object has no log; the text then stays empty and no log is fetched.
    int length = 0;
    get_status(object, GL_INFO_LOG_LENGTH, &length);
    std::string text;
    if (length > 0) {
        text.resize(size_t(length));
        get_log(object, length, nullptr, text.data());
        // The length counts the closing NUL; c_str() stops there.
        text = trim_back(substring(text.c_str()), "\r\n\t ").str();
    }
    // A log after success can hold warnings and does not go into error here. A failure without a
    // log leaves error as it was.
    if (succeeded) {
        if (!text.empty()) CORVANE_LOG_HERE << what << ' ' << done << ": " << text;
    } else if (!text.empty()) {
        CORVANE_LOG_HERE << what << ' ' << failed << ": " << text;
        if (error) *error = text;
    } else {
        CORVANE_LOG_HERE << what << ' ' << failed << " due to unknown error.";
    }
}

// Wrappers of one signature let report_log serve shaders and programs with the same code.
void get_shader_status(unsigned shader, unsigned what, int* value) { gl_api.glGetShaderiv(shader, what, value); }
void get_shader_log(unsigned shader, int size, int* length, char* text) {
    gl_api.glGetShaderInfoLog(shader, size, length, text);
}
void get_program_status(unsigned program, unsigned what, int* value) {
    gl_api.glGetProgramiv(program, what, value);
}
void get_program_log(unsigned program, int size, int* length, char* text) {
    gl_api.glGetProgramInfoLog(program, size, length, text);
}

}  // namespace

bool compile_gl_shader(gl_render_data_loader& loader, std::string const& name, unsigned type,
                       std::vector<std::string> const& defines, char const* source, unsigned* shader,
                       std::string* error) {
    // The name alone is the key: defines and source are not compared, so within one loader a name
    // must stand for one pair of them.
    auto cached = loader.shaders.find(name);
    if (cached != loader.shaders.end()) {
        *shader = cached->second;
        return true;
    }
    std::string const header = gl_shader_header(defines);
    unsigned const id = gl_api.glCreateShader(type);
    *shader = id;
    // Deletes the new shader and sets the result to 0, so the caller is not left with a dead id.
    // The name has not been cached yet, so a later call compiles afresh.
    auto give_up = [&] {
        gl_api.glDeleteShader(id);
        *shader = 0;
        return false;
    };
    // GL joins the two strings, header first. Null lengths mean that both end in a NUL. GL copies
    // the text, so header need only live until glShaderSource returns.
    char const* texts[] = {header.c_str(), source};
    gl_api.glShaderSource(id, 2, texts, nullptr);
    if (check_gl_error(error)) return give_up();
    gl_api.glCompileShader(id);
    int status = GL_FALSE;
    gl_api.glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    // The log has to be read before give_up can delete the shader.
    report_log(id, status == GL_TRUE, get_shader_status, get_shader_log, "GL Shader '" + name + "'",
               "compilation log", "compilation failed", error);
    if (check_gl_error(error) || status != GL_TRUE) return give_up();
    loader.shaders.emplace(name, id);
    return true;
}

bool link_gl_program(gl_render_data_loader& loader, std::string const& name, std::vector<std::string> const& defines,
                     char const* vertex_source, char const* fragment_source, gl_program& slot, std::string* error) {
    // The old program goes first, so a shader that fails to compile leaves the slot at id 0.
    slot.reset();
    unsigned vertex = 0, fragment = 0;
    // If the vertex shader fails, the fragment shader is not tried. The endings keep the two
    // stages apart in the cache, as in "line.vert" and "line.frag". A vertex shader that compiled
    // stays cached even when its partner fails.
    if (!compile_gl_shader(loader, name + ".vert", GL_VERTEX_SHADER, defines, vertex_source, &vertex, error) ||
        !compile_gl_shader(loader, name + ".frag", GL_FRAGMENT_SHADER, defines, fragment_source, &fragment, error))
        return false;
    unsigned const program = gl_api.glCreateProgram();
    slot.reset(program);
    if (check_gl_error(error)) return false;
    // The shaders belong to the loader's cache and not to the program; deleting the program only
    // detaches them.
    gl_api.glAttachShader(program, vertex);
    gl_api.glAttachShader(program, fragment);
    if (check_gl_error(error)) return false;
    gl_api.glLinkProgram(program);
    int status = GL_FALSE;
    gl_api.glGetProgramiv(program, GL_LINK_STATUS, &status);
    report_log(program, status == GL_TRUE, get_program_status, get_program_log, "GL Program '" + name + "'",
               "linking log", "linking failed", error);
    return !check_gl_error(error) && status == GL_TRUE;
}

bool build_gl_program_table(gl_render_data_loader& loader, std::string* error) {
    auto const& table = gl_program_table();
    for (unsigned i = 0; i < table.size(); ++i) {
        if (loader.program(i).id() != 0) continue;
        // A copy, because the table is shared and const. The shader cache does not see the define
        // added here, so dual_source_blending must be settled before the first shader is compiled.
        std::vector<std::string> defines = table[i].defines;
        if (!loader.dual_source_blending) defines.push_back("NO_THREE_CHANNEL_ALPHA");
        if (!link_gl_program(loader, table[i].name, defines, table[i].vertex_source, table[i].fragment_source,
                             loader.program(i), error))
            return false;
    }
    return true;
}
