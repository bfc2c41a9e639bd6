#pragma once
// While it lives, views make the real token renderer.

#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/view/layout_token_renderer.h"

namespace renderer_testing {

struct installed_renderer {
    installed_renderer() { install_text_token_renderer(); }
    ~installed_renderer() { set_token_renderer_maker(nullptr); }
};

}  // namespace renderer_testing
