#pragma once
// layout_set: the fonts a storage's layouts measure runs with. Runs cache
// their width in the measuring font (the font of the last layout registered
// with one); each other font of a registered layout has a cache of its own.
// Also the buffer a block's runs are read into for a walk, and the count of
// block records measured.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tandril/text/token/storage/layout_item.h"
#include "tandril/text/token/storage/layout_walk.h"
#include "tandril/text/token/storage/run_widths.h"
#include "tandril/text/token/storage/token_run.h"

class UnicodeFont;
struct TokenBlock;

class layout_set {
public:
    UnicodeFont* measuring_font() const { return measuring.get(); }
    bool is_measuring_font(std::shared_ptr<UnicodeFont> const& font) const { return font == measuring; }
    // Makes the font the measuring one; the caller measures the runs again.
    void use_measuring_font(std::shared_ptr<UnicodeFont> const& font);
    // Caches a new run's width in the measuring font, when there is one.
    void measure_new_run(TokenRun* run) const;
    // The runs were freed.
    void forget_run_widths();
    // Drops the caches of fonts that none of the items measures with.
    void forget_unused_widths(std::span<LayoutItem const> items);
    // Null for the measuring font, whose widths the runs hold; otherwise the
    // font's cache, made for the item of `items` with that font.
    font_run_widths* widths_for(UnicodeFont* font, std::span<LayoutItem const> items);

    // A block's runs as the walk reads them for a layout.
    std::vector<layout_run> runs;
    // Whether `runs` holds the block's runs in the font as they were when
    // the blocks' version was `version`: a typed key asks several layout
    // queries of the same block, and each read them all again.
    bool holds_runs(TokenBlock const* block, UnicodeFont const* font, uint64_t version) const {
        return filled.block == block && filled.font == font && filled.version == version;
    }
    void set_runs_held(TokenBlock const* block, UnicodeFont const* font, uint64_t version) {
        filled = {block, font, version};
    }
    // Widths or fonts changed: the runs are read again.
    void forget_runs_held() { filled = {}; }
    // Block records measured since the storage was made.
    unsigned long records_measured = 0;
    // Blocks the walks of drawing and queries visited.
    unsigned long blocks_walked = 0;

private:
    struct held_runs {
        TokenBlock const* block = nullptr;
        UnicodeFont const* font = nullptr;
        uint64_t version = 0;
    };
    held_runs filled;
    std::shared_ptr<UnicodeFont> measuring;
    std::vector<font_run_widths> other_widths;

    friend std::string check_layout_set(layout_set const& set, std::span<LayoutItem const> items);
};

// No cache for the measuring font, none twice for one font, and each for
// the font of some item; empty when all hold.
std::string check_layout_set(layout_set const& set, std::span<LayoutItem const> items);
