#pragma once
// px_canvas_font_factory: measuring fonts over the cached UI fonts, one per
// (face, size, flags), destroyed with the factory.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "render/font_factory.h"

class px_canvas_font_factory : public FontFactory {
public:
    // The face "#Null" gives a NullFont; flag 0x2000000 a password font.
    UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) override;

private:
    std::map<std::tuple<std::string, float, uint32_t>, std::unique_ptr<UnicodeFont>> fonts;
};
