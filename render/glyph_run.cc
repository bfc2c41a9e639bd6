/*
 * Header and glyph slots share one malloc; count starts at zero, and the slots stay unset.
 */
#include "render/glyph_run.h"

#include <cstdlib>

glyph_run* allocate_glyph_run(uint32_t count) {
    void* block = std::malloc(sizeof(glyph_run) + sizeof(positioned_glyph) * count);
    if (!block) std::abort();
    auto* run = static_cast<glyph_run*>(block);
    run->width = 0;
    run->height = 0;
    run->count = 0;
    return run;
}
