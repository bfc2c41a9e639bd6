/*
 * Uploads the gathered floats and draws one quad per twelve of them. Blending goes back to
 * premultiplied alpha and both texture units are unbound afterwards; the emptied vector can be
 * filled again for the next draw.
 */
#include "render/opengl/gl_glyph_instances.h"

#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"

void draw_glyph_instances(gl_render_data& data, gl_program& program, uint32_t atlas_side, unsigned texture,
                          std::vector<float>& instances, bool per_channel_blend) {
    // The shader's second output then weighs source and destination separately for red, green and
    // blue.
    if (per_channel_blend) gl_api.glBlendFunc(GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR);
    program.use();
    program.set_uniform("texture_size", float(atlas_side));
    gl_api.glActiveTexture(GL_TEXTURE0);
    gl_api.glBindTexture(GL_TEXTURE_2D, texture);
    program.set_uniform("tex", 0);
    // Unit 1 has to be active before the upload, so that the instance data does not displace the
    // page on unit 0.
    gl_api.glActiveTexture(GL_TEXTURE1);
    data.upload_instances(data.loader().glyph_instances, instances.data(), instances.size() * sizeof(float));
    program.set_uniform("instances", 1);
    data.draw_quad_instances(unsigned(instances.size() / 12));
    if (per_channel_blend) gl_api.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    instances.clear();
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    gl_api.glActiveTexture(GL_TEXTURE0);
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    check_gl_error_when_debugging();
}
