#pragma once
// layout_token_renderer: the recording TokenRenderer, over one registered
// layout of a token storage. It answers the views' geometry questions from
// that layout; drawing only records what it was asked to draw. The editor's
// text services install the real renderer; this one is the test double of
// the views' tests and of programs that make views without the services.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"
#include "tandril/text/syntax/view_style.h"
#include "tandril/text/token/storage/layout_tracker.h"

class TokenStorage;

class layout_token_renderer : public TokenRenderer {
public:
    // Registers a layout of the storage with the style's layout part; the
    // storage must outlive the renderer.
    layout_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds, float layout_width,
                          float mini_diff_width);
    ~layout_token_renderer() override;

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

    // The draws asked for so far, the last one kept. The items' styles and
    // regions are the caller's, gone after the draw: copies of them are kept
    // beside it, one per item.
    int draw_count() const { return draws; }
    token_draw_request const& last_draw() const { return last_request; }
    std::vector<Style> const& last_item_styles() const { return item_styles; }
    std::vector<SelectionSet> const& last_item_regions() const { return item_regions; }
    gutter_draw_request const& last_gutter() const { return last_gutter_request; }
    std::vector<gutter_line> const& last_line_highlights() const { return line_highlights; }

private:
    uint32_t layout_index();

    TokenStorage& storage;
    layout_handle handle;
    SP<FoldData> folds_;
    float layout_width_;
    float mini_diff_width_;
    std::string color_scheme_;
    UnicodeFont* font;
    double padding_top;
    int draws = 0;
    token_draw_request last_request;
    std::vector<Style> item_styles;
    std::vector<SelectionSet> item_regions;
    gutter_draw_request last_gutter_request;
    std::vector<gutter_line> line_highlights;
};

// The views make their renderers here: with the maker installed (the text
// services install the real renderer's), else this recording one.
SP<TokenRenderer> make_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                      float layout_width, float mini_diff_width);

// The layout a renderer registers for a view: the style's regular font
// (the factory owns it; the layout borrows it), tab width, paddings, the
// wrap width when wrapping (else none), the indentation of wrapped rows and
// the folds.
LayoutItem renderer_layout_item(ViewStyle const& style, FoldData* folds, float layout_width);

using token_renderer_maker = SP<TokenRenderer> (*)(TokenStorage& storage, ViewStyle const& style,
                                                   SP<FoldData> folds, float layout_width, float mini_diff_width);
// Null goes back to the recording renderer. Main thread only.
void set_token_renderer_maker(token_renderer_maker maker);
