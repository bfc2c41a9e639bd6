#pragma once
// Widths of token runs in a layout's font. Each run caches its width in the
// storage's measuring font; a layout with another font reads its widths from
// a font_run_widths of its own, filled as runs are first laid out with it.

#include <cstdint>
#include <memory>
#include <utility>

#include "core/basic_hash_set.h"
#include "core/integer_hash.h"
#include "tandril/text/token/storage/token_run.h"

class UnicodeFont;

// The width a run is cached with: the font's width of its characters, 0 for
// a phantom, an empty run or one that starts with a tab (tabs are measured
// where they stand).
float measure_run_width(UnicodeFont& font, TokenRun const* run);

class font_run_widths {
public:
    explicit font_run_widths(std::shared_ptr<UnicodeFont> font) : font_(std::move(font)) {}

    UnicodeFont* font() const { return font_.get(); }
    float width(TokenRun const* run);
    // The runs were freed; their addresses may come back for other runs.
    void clear() { widths.clear(); }

private:
    struct traits {
        static unsigned long hash(TokenRun const* run) { return hash_integer(reinterpret_cast<uintptr_t>(run)); }
        static unsigned long hash(std::pair<TokenRun const*, float> const& entry) { return hash(entry.first); }
        static bool equal(std::pair<TokenRun const*, float> const& entry, TokenRun const* run) {
            return entry.first == run;
        }
    };

    std::shared_ptr<UnicodeFont> font_;
    basic_hash_set<std::pair<TokenRun const*, float>, traits> widths;
};
