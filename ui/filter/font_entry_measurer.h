#pragma once
// The advances of a UI font as the core's text eliding asks for them.

#include "core/font_measurer.h"

class font_entry;

class font_entry_measurer : public font_measurer {
public:
    // The font must outlive the measurer (font entries live until exit).
    explicit font_entry_measurer(font_entry* font) : font_(font) {}
    font_entry* font() const { return font_; }

protected:
    float measure_advance(char32_t cp) override;

private:
    font_entry* font_;
};
