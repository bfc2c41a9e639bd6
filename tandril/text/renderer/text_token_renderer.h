#pragma once
// text_token_renderer: the TokenRenderer of the text control. It registers
// one layout of a buffer's token storage and answers every question of the
// views, and draws, through walks of that layout with a sink each; a draw
// walks only the blocks its clip meets and paints in a fixed order of
// passes, later ones over earlier ones.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"
#include "tandril/text/renderer/layout_sinks.h"
#include "tandril/text/syntax/view_style.h"
#include "tandril/text/token/storage/layout_tracker.h"

class TokenStorage;

class text_token_renderer : public TokenRenderer {
public:
    // The storage must outlive the renderer; the layout is registered on
    // first use and erased when the renderer goes.
    text_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds, float layout_width,
                        float mini_diff_width);
    ~text_token_renderer() override;

    vec2 content_extents(ViewStyle const& style) override;
    int64_t hit_test(vec2 layout_point, hit_test_mode mode) override;
    vec2 text_to_layout(int64_t point) override;
    vec2 text_to_layout_near(int64_t point, double x) override;
    double line_number_column_width(bool line_numbers) override;
    SelectionRegion text_region(rect const& layout_rect) override;
    std::vector<fold_button_entry> fold_button_rows(rect const& layout_rect,
                                                    std::vector<SelectionRegion> const& foldable) override;
    void visible_layout_items(rect const& layout_rect, std::vector<visible_layout_item>* out) override;
    void draw(token_draw_request const& request) override;
    void draw_gutter(gutter_draw_request const& request) override;
    void draw_line_highlights(rect const& area, std::vector<gutter_line> const& lines) override;

    FoldData const* folds() const override { return folds_.get(); }
    float layout_width() const override { return layout_width_; }
    float mini_diff_width() const override { return mini_diff_width_; }
    std::string const& color_scheme_name() const override { return color_scheme_; }

    // The text range of the layout blocks a rectangle meets, whole blocks.
    SelectionRegion visible_text_range(rect const& r);
    // The laid-out lines a rectangle meets.
    std::vector<line_entry> visible_lines(rect const& r);
    // The walk state, guide stack included, after the runs from the block
    // holding `from` up to the one holding `to` - 1.
    layout_state guide_stack_walk(int64_t from, int64_t to);
    // The layout's index in the storage, registering it first.
    uint32_t ensure_layout();
    sink_metrics metrics() const;

private:
    TokenStorage& storage;
    layout_handle handle;
    SP<FoldData> folds_;
    float layout_width_;
    float mini_diff_width_;
    std::string color_scheme_;
    FontSet fonts;
    // Registered on first use.
    LayoutItem item;
    // The last text_region answers: a keystroke asks for the same visible
    // rectangles (the view's and its miniature's) several times, each two
    // hit tests that lay out a screen of rows. An answer holds while the
    // storage neither changed its blocks nor measured a layout again.
    struct known_region {
        uint64_t blocks_version = 0;
        unsigned long measured = 0;
        rect area;
        SelectionRegion region;
        bool valid = false;
    };
    std::array<known_region, 2> known_regions;
    size_t next_known = 0;
    // The text_to_layout answers under the same condition: a text control
    // asks again for the line ends of its annotations after every scroll.
    struct known_points {
        uint64_t blocks_version = 0;
        unsigned long measured = 0;
        std::unordered_map<int64_t, vec2> at;
    };
    known_points known_points_;
    std::vector<gutter_line> highlight_lines;
};

SP<TokenRenderer> make_text_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                           float layout_width, float mini_diff_width);
// Makes the views' renderers text_token_renderers from now on.
void install_text_token_renderer();
