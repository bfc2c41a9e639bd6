/*
 * Queues rectangles as runs of floats and draws a run with one instanced call. A plain rectangle
 * goes into one list, a textured one into the group of its slot and flags. A full list is drawn
 * before it takes another rectangle; flush draws the rest, and the destructor calls it. The
 * drawing order therefore follows the lists, not the order of adding.
 */
#include "render/opengl/gl_rect_batch.h"

#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"

void gl_rect_batch::add(rect_style const& style, double x0, double bottom, double x1, double top, double scale) {
    float const a = float(style.colour >> 24) / 255;
    float const colour[4] = {float(style.colour & 0xFF) / 255 * a, float(style.colour >> 8 & 0xFF) / 255 * a,
                             float(style.colour >> 16 & 0xFF) / 255 * a, a};
    float const box[4] = {float(x0), float(bottom), float(x1 - x0), float(top - bottom)};
    if (style.texture == 0) {
        if (plain.size() / 8 >= gl_rect_batch_limit) flush_plain();
        plain.insert(plain.end(), colour, colour + 4);
        plain.insert(plain.end(), box, box + 4);
        return;
    }
    // The margin of 0.01 keeps a scale of 1 or 2 with a small rounding error at the smaller image:
    // 2 gives index 1, 2.25 gives index 2.
    int index = scale > 2.01 ? 2 : scale > 1.01 ? 1 : 0;
    gl_texture const& texture = data.loader().texture_for_slot(style.texture, &index);
    if (texture.id == 0) return;
    // texture_for_slot gets index by address, so the factor is taken after the call. The source is
    // in 1x pixels with y down and is turned to y up: with k 2, height 128 and y from 10 to 30, it
    // starts at 128 - 60 = 68 and is 40 high.
    double const k = index + 1;
    rect const& s = style.source;
    float const source[4] = {float(s.x0 * k), float(texture.height - s.y1 * k), float((s.x1 - s.x0) * k),
                             float((s.y1 - s.y0) * k)};
    group* target = nullptr;
    for (group& g : groups) {
        if (g.slot == style.texture && g.flags == style.flags) {
            target = &g;
            break;
        }
    }
    if (!target) {
        groups.push_back({style.texture, texture.id, float(texture.width), float(texture.height), style.flags, {}});
        target = &groups.back();
    } else if (target->instances.size() / 12 >= gl_rect_batch_limit) {
        // Comes before the fields below change, so the full run is drawn with the texture the
        // group has held so far.
        flush_group(*target);
    }
    // A slot reloaded within the batch draws from its newest texture.
    target->texture = texture.id;
    target->width = float(texture.width);
    target->height = float(texture.height);
    target->instances.insert(target->instances.end(), colour, colour + 4);
    target->instances.insert(target->instances.end(), box, box + 4);
    target->instances.insert(target->instances.end(), source, source + 4);
}

void gl_rect_batch::flush_plain() {
    if (plain.empty()) return;
    gl_program& p = data.program(gl_filled_rect);
    p.use();
    gl_api.glActiveTexture(GL_TEXTURE0);
    data.upload_instances(data.loader().rect_instances, plain.data(), plain.size() * sizeof(float));
    p.set_uniform("instances", 0);
    data.draw_quad_instances(unsigned(plain.size() / 8));
    // Emptied so that the next flush, at the latest the destructor's, does not draw the run again.
    plain.clear();
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
}

void gl_rect_batch::flush_group(group& g) {
    if (g.instances.empty()) return;
    gl_program& p = data.program(g.flags == 1 ? gl_filled_rect_textured_repeated : gl_filled_rect_textured);
    p.use();
    gl_api.glActiveTexture(GL_TEXTURE0);
    data.upload_instances(data.loader().rect_instances, g.instances.data(), g.instances.size() * sizeof(float));
    p.set_uniform("instances", 0);
    gl_api.glActiveTexture(GL_TEXTURE1);
    gl_api.glBindTexture(GL_TEXTURE_2D, g.texture);
    p.set_uniform("tex", 1);
    p.set_uniform("texture_size", g.width, g.height);
    data.draw_quad_instances(unsigned(g.instances.size() / 12));
    g.instances.clear();
    // Unit 1 is still active here, so it is unbound first; unit 0 is then made active and unbound,
    // the state flush_plain leaves too.
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    gl_api.glActiveTexture(GL_TEXTURE0);
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
}

void gl_rect_batch::flush() {
    flush_plain();
    for (group& g : groups) flush_group(g);
    check_gl_error_when_debugging();
}
