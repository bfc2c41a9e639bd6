#pragma once
// The CSS a view's phantoms get by default: the view's font family and
// size on the root, no body margin, then the colour scheme's phantom CSS.

#include <string>

class TextBufferView;

std::string html_phantom_css(TextBufferView const& view);
// The same from the parts: a face name (its style words are dropped), a
// pixel size and the scheme's phantom CSS.
std::string html_phantom_css(std::string const& face, float size, std::string const& scheme_css);
