#include "ui/control/simple_texture_control.h"

#include "platform/interfaces/window.h"
#include "render/render_context.h"
#include "render/texture_functions.h"

simple_texture_control::simple_texture_control(SP<control> source) : source_(std::move(source)) {}

simple_texture_control::~simple_texture_control() {
    if (texture_ != 0) px_release_texture(texture_);
}

void simple_texture_control::render_picture() {
    ::window* w = window();
    if (!w) return;
    if (texture_ != 0) px_release_texture(texture_);
    texture_ = source_->render_to_texture(w->scale_factor());
}

void simple_texture_control::draw(px_render_context* context, rect) {
    if (texture_ == 0) render_picture();
    if (texture_ == 0) return;
    context->fill_rect(texture_style(static_cast<int>(texture_), 0), bounds());
}

void simple_texture_control::layout() {
    render_picture();
    invalidate();
}
