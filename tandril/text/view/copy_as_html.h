#pragma once
// Copying a view's selection to the clipboard as HTML in the colour scheme's
// styles, offered as "text/html"; empty selections copy their carets' whole
// lines.

#include <cstdint>

class TextBufferView;
class text_control_interface;

// Bits of the HTML flags.
enum html_flag : uint32_t {
    html_enclosing_tags = 1,
    html_minihtml = 2,
    html_no_font_size = 4,
    html_no_font_family = 8,
};

void copy_as_html(text_control_interface& control, TextBufferView& view, uint32_t flags);
