/*
 * Plain functions that look up the process's loader on each call and pass their arguments on, so
 * no state is kept here. A context made for a slot draws straight into the loader's pixels.
 */
#include "render/texture_functions.h"

#include "render/skia_render_context.h"

uint32_t px_load_texture(char const* path, texture_completion completion, void* user_data) {
    texture_loader* loader = process_texture_loader();
    // A null path becomes an empty one, which the loader refuses without calling the completion.
    return loader ? loader->load(path ? path : "", completion, user_data) : no_texture_slot;
}

void px_reload_texture(char const* path, texture_completion completion, void* user_data) {
    if (texture_loader* loader = process_texture_loader()) loader->reload(path ? path : "", completion, user_data);
}

void px_retain_texture(uint32_t slot) {
    if (texture_loader* loader = process_texture_loader()) loader->retain(slot);
}

void px_release_texture(uint32_t slot) {
    if (texture_loader* loader = process_texture_loader()) loader->release(slot);
}

uint32_t px_create_texture(int32_t width, int32_t height, bool has_alpha) {
    texture_loader* loader = process_texture_loader();
    // The loader never hands out slot 0, so 0 is distinct from every created texture.
    return loader ? loader->create(width, height, has_alpha) : 0;
}

// The stride counts pixels, not bytes. Null pixels give a zero-filled texture.
uint32_t px_create_texture_from_pixels(int32_t width, int32_t height, int32_t stride, bool has_alpha,
                                       uint32_t const* pixels) {
    texture_loader* loader = process_texture_loader();
    return loader ? loader->create_from_pixels(width, height, stride, has_alpha, pixels) : 0;
}

bool px_texture_is_loaded(uint32_t slot) {
    texture_loader* loader = process_texture_loader();
    return loader && loader->is_loaded(slot);
}

std::string px_texture_path(uint32_t slot) {
    texture_loader* loader = process_texture_loader();
    return loader ? loader->path(slot) : std::string();
}

int_point px_texture_size(uint32_t slot) {
    texture_loader* loader = process_texture_loader();
    return loader ? loader->size(slot) : int_point{};
}

std::unique_ptr<px_render_context> px_create_texture_render_context(uint32_t slot, double scale) {
    texture_loader* loader = process_texture_loader();
    if (!loader) return nullptr;
    pixel_buffer pixels = loader->pixels(slot, 0);
    if (!pixels.pixels) return nullptr;
    // The context borrows the pixels and takes no use of the slot, so the caller must hold one,
    // and not reload the slot, while drawing.
    return std::make_unique<skia_render_context>(loader, pixels, int_rect{{0, 0}, {pixels.width, pixels.height}}, 0,
                                                 scale);
}
