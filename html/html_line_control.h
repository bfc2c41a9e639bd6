#pragma once
// A single-line minihtml control as its users drive it: its HTML text (the
// same text again changes nothing), the target and rectangle of its first
// link, and its font and text colour.

#include <cstdint>
#include <string>

#include "render/geometry.h"

class html_line_control {
public:
    virtual ~html_line_control() = default;
    virtual void set_html(std::string const& html) = 0;
    // Empty when the text has no link.
    virtual std::string first_link_target() = 0;
    // In the control's window; empty when the text has no link.
    virtual rect first_link_rect() = 0;
    virtual void set_font(std::string const& face, float size, uint32_t flags) = 0;
    virtual void set_text_colour(uint32_t packed) = 0;
};
