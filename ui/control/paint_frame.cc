#include "ui/control/paint_frame.h"

namespace {

uint64_t last_frame = 0;
bool open = false;

}  // namespace

uint64_t current_paint_frame() { return open ? last_frame : 0; }

paint_frame_scope::paint_frame_scope() {
    ++last_frame;
    open = true;
}

paint_frame_scope::~paint_frame_scope() { open = false; }
