#pragma once
// shaped_run_cache: copies of one font's shaped runs keyed by their UTF-8
// text, so that text measured and then drawn, or drawn again, is shaped
// once. Bounded: only short texts are kept, and the cache empties itself
// when full rather than tracking use.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "render/glyph_run.h"

class shaped_run_cache {
public:
    static constexpr std::size_t max_entries = 4096;
    static constexpr std::size_t max_text_bytes = 256;

    // A new copy of the text's run (free it with free()), or null.
    glyph_run* find(std::string_view text) const;
    // Keeps a copy of the run when the text is short enough.
    void insert(std::string_view text, glyph_run const& run);
    std::size_t size() const { return runs.size(); }

private:
    struct text_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::unordered_map<std::string, owned_glyph_run, text_hash, std::equal_to<>> runs;
};

// A new run of the same glyphs; aborts when memory is out.
glyph_run* copy_glyph_run(glyph_run const& run);
