/*
 * Paints a control, then its children, then its overlay and animations, limiting each child to the
 * part the dirty rectangles touch. draw_control picks one of two ways for the children:
 * draw_children recurses into them one by one under a clip, while collect_draw_batch and
 * draw_batch gather a whole level and paint it through the context's batches. Dirty rectangles
 * stay in surface coordinates throughout, so local areas are shifted by the origin before the test
 * and shifted back afterwards.
 */
#include "ui/control/draw_control.h"

#include <vector>

#include "render/geometry_ops.h"
#include "render/render_context.h"
#include "ui/control/control.h"

namespace {

rect moved(rect r, vec2 by) { return {r.x0 + by.x, r.y0 + by.y, r.x1 + by.x, r.y1 + by.y}; }
rect moved_back(rect r, vec2 by) { return {r.x0 - by.x, r.y0 - by.y, r.x1 - by.x, r.y1 - by.y}; }
vec2 plus(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
vec2 frame_origin(control const* c) { return {c->frame().x0, c->frame().y0}; }
bool is_empty(rect r) { return !(r.x0 < r.x1 && r.y0 < r.y1); }

void begin_batches(px_render_context* context) {
    context->begin_glyph_batch();
    context->begin_rect_batch();
    context->begin_line_batch();
}

void end_batches(px_render_context* context) {
    context->end_glyph_batch();
    context->end_rect_batch();
    context->end_line_batch();
}

// The part of a child's frame to paint, in the parent's coordinates.
bool part_to_paint(rect const* dirty, int count, rect clip, rect child_frame, vec2 origin, rect* out) {
    rect const inside = intersect(clip, child_frame);
    if (is_empty(inside)) return false;
    // With origin 200, a child part of 10 to 60 lies at 210 to 260 on the surface. A single dirty
    // rectangle of 240 to 300 cuts it to 240 to 260, which goes back as 40 to 60.
    rect const on_surface = moved(inside, origin);
    rect covering;
    if (!find_covering_dirty_rect(dirty, count, on_surface, moved(clip, origin), &covering)) return false;
    *out = moved_back(intersect(on_surface, covering), origin);
    return true;
}

void draw_children(px_render_context* context, control* c, rect const* dirty, int count, rect clip, vec2 origin) {
    bool const unclipped = c->unclipped_children();
    for (control* child = c->last_child(); child; child = child->previous_sibling()) {
        rect part;
        if (!part_to_paint(dirty, count, clip, child->frame(), origin, &part)) continue;
        vec2 const at = frame_origin(child);
        context->save(false);
        // With unclipped children only the context's clip widens to the parent's; the child is
        // still handed its own part as the area to draw.
        context->clip_rect(unclipped ? clip : part);
        context->translate(at.x, at.y);
        draw_control(context, child, dirty, count, moved_back(part, at), plus(origin, at));
        context->restore();
    }
}

// The clip is in p's coordinates, while offset is p's origin in those of the control batching
// started at. Entries use the latter: a child at 5 in a parent at offset 10 gets origin 15. Adding
// the surface origin then gives the place to test against the dirty rectangles.
void collect_draw_batch(control* p, rect const* dirty, int count, std::vector<batch_entry>* out, rect clip,
                        vec2 origin, vec2 offset) {
    for (control* child = p->first_child(); child; child = child->next_sibling()) {
        if (!child->visible()) continue;
        rect const inside = moved(intersect(clip, child->frame()), offset);
        if (is_empty(inside)) continue;
        rect const on_surface = moved(inside, origin);
        rect covering;
        if (!find_covering_dirty_rect(dirty, count, on_surface, moved(moved(clip, offset), origin), &covering)) {
            continue;
        }
        out->push_back({moved_back(intersect(on_surface, covering), origin), plus(frame_origin(child), offset), child});
    }
}

// Picks the entries that need a real clip rectangle and so cannot share a batch. A control that
// clips its content but has fewer than two children stays in the batch.
bool set_aside(control* c) {
    if (c->draws_outside_frame()) return true;
    return c->clips_content() && c->first_child() && c->first_child()->next_sibling();
}

// Paints one level in stages: the batched controls, the set-aside ones with their whole subtrees,
// the next level by recursion, and last the overlays of this level, which must lie over the
// descendants. Only batched controls add children to next_level, since draw_children has already
// painted those of the set-aside ones.
void draw_batch(px_render_context* context, std::vector<batch_entry> const& entries, rect const* dirty, int count,
                vec2 origin) {
    std::vector<batch_entry> next_level;
    context->save(false);
    begin_batches(context);
    for (batch_entry const& e : entries) {
        if (set_aside(e.drawn)) continue;
        rect const own = moved_back(e.area, e.origin);
        context->save(true);
        context->translate(e.origin.x, e.origin.y);
        e.drawn->draw(context, own);
        context->restore();
        collect_draw_batch(e.drawn, dirty, count, &next_level, own, origin, e.origin);
    }
    end_batches(context);
    context->restore();

    for (batch_entry const& e : entries) {
        if (!set_aside(e.drawn)) continue;
        rect const own = moved_back(e.area, e.origin);
        context->save(false);
        context->clip_rect(e.area);
        context->translate(e.origin.x, e.origin.y);
        e.drawn->draw(context, own);
        draw_children(context, e.drawn, dirty, count, own, plus(origin, e.origin));
        context->restore();
    }

    if (!next_level.empty()) draw_batch(context, next_level, dirty, count, origin);

    context->save(false);
    begin_batches(context);
    for (batch_entry const& e : entries) {
        context->save(!e.drawn->draws_outside_frame());
        context->translate(e.origin.x, e.origin.y);
        e.drawn->draw_overlay(context, moved_back(e.area, e.origin));
        context->restore();
    }
    end_batches(context);
    context->restore();
}

// Only the first and last child are asked about drawing outside their frames; one in between that
// does so is caught later by set_aside.
bool takes_batched_path(px_render_context* context, control* c) {
    if (!context->is_gpu() || c->clips_content() || c->has_animations()) return false;
    control* const first = c->first_child();
    control* const last = c->last_child();
    if (!first || first == last) return false;
    return !first->draws_outside_frame() && !last->draws_outside_frame();
}

}  // namespace

bool find_covering_dirty_rect(rect const* dirty, int count, rect r, rect c, rect* out) {
    if (!intersects(r, c)) return false;
    int overlapping = 0;
    for (int i = 0; i < count; ++i) {
        if (!intersects(dirty[i], r)) continue;
        // The second overlap settles the answer, so the rest are not examined. The result may
        // reach beyond r, which is why callers intersect it with their area. When the function
        // returns false, out is left unwritten.
        if (++overlapping == 1) {
            *out = dirty[i];
        } else {
            *out = c;
            return true;
        }
    }
    return overlapping == 1;
}

void draw_control(px_render_context* context, control* c, rect const* dirty, int dirty_count, rect clip, vec2 origin) {
    if (!c || !c->visible()) return;
    SP<control> const keep(c);
    // The context must already be translated to the control's origin, as draw_children does before
    // recursing, because the clip passed on is in the control's own coordinates.
    c->draw(context, clip);
    if (takes_batched_path(context, c)) {
        std::vector<batch_entry> level;
        collect_draw_batch(c, dirty, dirty_count, &level, clip, origin, {0, 0});
        draw_batch(context, level, dirty, dirty_count, origin);
    } else {
        draw_children(context, c, dirty, dirty_count, clip, origin);
    }
    c->draw_overlay(context, clip);
    c->draw_animations(context, clip);
}

void draw_control(px_render_context* context, control* c, rect clip) { draw_control(context, c, &clip, 1, clip, {0, 0}); }
