#pragma once
// LayoutItem: one view's layout of a token storage, as the text control
// registers it: what the storage needs to lay its text out for that view.

#include <cfloat>
#include <cstdint>
#include <memory>

#include "core/ref_counted.h"

class UnicodeFont;

struct LayoutItem {
    // The measuring font; its line height gives the rows' base height. The
    // layout keeps it alive, since its widths are only valid with it.
    std::shared_ptr<UnicodeFont> font;
    // Further font data handed unchanged to every layout walk.
    unsigned char font_description[56] = {};
    float tab_width = 0;
    float padding_top = 0;
    float padding_bottom = 0;
    // FLT_MAX when the layout does not wrap.
    float wrap_width = FLT_MAX;
    uint8_t indent_wrapped_lines = 0;
    // The view's folded regions (hidden ranges of the walks).
    SP<ref_counted> folds;
    int32_t use_count = 0;
};
