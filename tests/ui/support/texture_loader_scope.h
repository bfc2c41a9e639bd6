#pragma once
// A texture loader of its own installed as the process's for a scope, so
// that the texture calls of controls under test reach it.

#include "render/texture_loader.h"

struct texture_loader_scope {
    texture_loader_scope() : previous(process_texture_loader()) { set_process_texture_loader(&loader); }
    ~texture_loader_scope() { set_process_texture_loader(previous); }
    texture_loader_scope(texture_loader_scope const&) = delete;
    texture_loader_scope& operator=(texture_loader_scope const&) = delete;

    texture_loader loader;
    texture_loader* previous;
};
