#pragma once
// Engine interfaces for tests: faces whose every byte advances size / 2 px,
// a factory that knows a fixed list of families and counts what it makes,
// and an image loader that knows given sizes and counts its questions.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "html/engine_interfaces.h"

namespace test_support {

class fixed_advance_face : public minihtml::font_face {
public:
    fixed_advance_face(std::string family, unsigned bits, float size)
        : family(std::move(family)), bits(bits), size(size) {}
    double ascent() override { return size * 0.8; }
    double descent() override { return size * 0.2; }
    double text_width(char const* begin, char const* end) override { return double(end - begin) * size / 2; }

    std::string family;
    unsigned bits;
    float size;
};

class fixed_advance_fonts : public minihtml::font_factory {
public:
    explicit fixed_advance_fonts(std::vector<std::string> known = {"serif", "sans-serif", "monospace"})
        : known(std::move(known)) {}

    bool has_font(substring family) override {
        for (auto const& k : known)
            if (substring(k) == family) return true;
        return false;
    }
    minihtml::font_face* create_face(substring family, unsigned bits, float size) override {
        ++created;
        auto face = std::make_unique<fixed_advance_face>(family.str(), bits, size);
        auto* raw = face.get();
        live[raw] = std::move(face);
        return raw;
    }
    void release_face(minihtml::font_face* face) override {
        ++released;
        live.erase(face);
    }

    std::vector<std::string> known;
    int created = 0;
    int released = 0;
    std::map<minihtml::font_face*, std::unique_ptr<fixed_advance_face>> live;
};

class counting_images : public minihtml::image_loader {
public:
    minihtml::image_extent image_size(substring src) override {
        ++asked;
        auto found = sizes.find(src.str());
        return found == sizes.end() ? minihtml::placeholder_image_size : found->second;
    }
    std::map<std::string, minihtml::image_extent> sizes;
    int asked = 0;
};

}  // namespace test_support
