#pragma once
// The texture calls of the platform interface, each forwarding to the
// process's texture loader that px_init makes; they live here, below the
// toolkit, which draws with them. Main thread. Before px_init (or after
// shutdown) they do nothing and answer as for a slot not in use.

#include <cstdint>
#include <memory>
#include <string>

#include "render/geometry.h"
#include "render/texture_loader.h"

class px_render_context;

uint32_t px_load_texture(char const* path, texture_completion completion, void* user_data);
void px_reload_texture(char const* path, texture_completion completion, void* user_data);
void px_retain_texture(uint32_t slot);
void px_release_texture(uint32_t slot);
uint32_t px_create_texture(int32_t width, int32_t height, bool has_alpha);
uint32_t px_create_texture_from_pixels(int32_t width, int32_t height, int32_t stride, bool has_alpha,
                                       uint32_t const* pixels);
bool px_texture_is_loaded(uint32_t slot);
std::string px_texture_path(uint32_t slot);
int_point px_texture_size(uint32_t slot);
// A software context over the slot's 1x pixels, clipped to them; null for a
// slot without pixels.
std::unique_ptr<px_render_context> px_create_texture_render_context(uint32_t slot, double scale);
