#pragma once
// A font factory whose every face advances 8 pixels per character, for view
// tests that need a view but no real fonts.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "render/font_factory.h"
#include "tests/render/fixed_advance_font.h"

class fixed_font_factory : public FontFactory {
public:
    UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) override {
        auto& slot = fonts[{face, flags, size}];
        if (!slot) slot = std::make_unique<fixed_advance_font>(size, 8.0f);
        return slot.get();
    }

private:
    std::map<std::tuple<std::string, uint32_t, float>, std::unique_ptr<UnicodeFont>> fonts;
};
