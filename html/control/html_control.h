#pragma once
// The control that shows one minihtml document: HTML sheets, annotations,
// popups and phantoms. It owns the source text, the document and its
// layout, laid out lazily for its width, and turns clicks on links into
// commands, navigation callbacks or browser launches.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ref_counted.h"
#include "html/control/px_image_loader.h"
#include "html/document.h"
#include "html/layout.h"
#include "html/paint_layout.h"
#include "html/px_font_factory.h"
#include "render/color_modifier.h"
#include "ui/control/control.h"
#include "ui/scroll/scroll_interfaces.h"

extern theme_class html_control_class;

// How an owner styles its documents. Two are equal when their css and
// root classes are; the font flags take no part.
struct html_stylesheet {
    std::string css;           // cascaded after the user-agent sheet
    std::string root_classes;  // added to the root element's class
    uint32_t font_flags = 0;   // option bits for every face; the two lowest are bold and italic's

    friend bool operator==(html_stylesheet const& a, html_stylesheet const& b) {
        return a.css == b.css && a.root_classes == b.root_classes;
    }
};

enum html_content_flags : uint32_t { html_content_markup = 0, html_content_plain_text = 1 };

class html_control : public control, public scroll_target, public minihtml::layout_image_painter {
public:
    html_control();
    ~html_control() override;

    ::theme_class* theme_class() const override { return &html_control_class; }
    bool on_input(input_event const& event) override;
    bool cursor(int* out, double x, double y) override;
    void const* has_tool_tip(double x, double y) override;
    SP<control> create_tool_tip(tool_tip_request const& request, double x, double y) override;
    bool handle_message(int type, void* message) override;
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;

    // The same text and flags with a document already built change nothing.
    void set_html(std::string const& text, uint32_t flags = html_content_markup);
    // A change of font flags alone is ignored.
    void set_stylesheet(html_stylesheet const& style);
    html_stylesheet const& stylesheet() const { return style_; }
    // Lays the document out for a width in window pixels (unbounded at 0
    // or less); nothing when the width is unchanged. The layout pass's
    // own layout() stays the control's.
    using control::layout;
    void layout(double width);
    // The href of the link under the point (control coordinates).
    bool link_at(vec2 point, substring* target);
    // The bounding rect, CSS px, of the runs of the n-th a element with an
    // href; zeros when there is none.
    rect link_rect(size_t n);
    void request_images();
    bool images_pending() const { return images_ && images_->pending > 0; }
    // The root's background with the modifier applied, red in the low byte.
    bool background_color(uint32_t* out);
    bool background_is_light() override;
    void set_padding(vec2 padding) { padding_ = padding; }
    vec2 padding() const { return padding_; }
    vec2 default_padding() const;

    color_modifier background_modifier() const { return background_modifier_; }
    void set_background_modifier(color_modifier modifier);

    // scroll_target: the control is the content a scroll area moves; the
    // area places its frame, so the scroll position is kept apart.
    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override { invalidate(); }
    void set_position(vec2 p) override { scrolled_to = p; }
    vec2 position() override { return scrolled_to; }
    vec2 step_size() override { return {-1, -1}; }
    bool scroll_bar_color(uint32_t*) override { return false; }

    void draw_image(px_render_context* context, substring src, rect r) override;

    std::function<void(substring)> on_navigate;
    std::function<void()> on_images_loaded;

    minihtml::document const* document() const { return document_.get(); }
    minihtml::html_layout const& laid_out() const { return layout_; }
    std::string const& html() const { return html_; }
    // Changes whenever the document is built again or its images arrive,
    // so that what was drawn from it can be told stale.
    uint64_t content_generation() const { return content_generation_; }

private:
    struct size_entry {
        double available = -1, width = 0, height = 0;
    };
    vec2 scrolled_to;

    void rebuild();
    void images_loaded(bool placeholder_used);
    void drop_sizes();
    minihtml::dom_node* node_at(double x, double y);
    std::string const* title_at(double x, double y);
    uint32_t root_background() const;

    minihtml::html_layout layout_;
    double layout_width = -1;
    uint32_t content_flags = html_content_markup;
    std::unique_ptr<minihtml::px_font_factory> fonts_;
    std::unique_ptr<minihtml::document> document_;
    uint64_t content_generation_ = 0;
    uint32_t next_cache_slot = 0;
    size_entry size_cache[4];
    std::string html_;
    std::string root_class_attribute;
    html_stylesheet style_;
    SP<px_image_loader> images_;
    vec2 padding_;
    color_modifier background_modifier_;
    // The root's background through the modifier, for the content
    // generation it was worked out in (~0 for none): controls drawn every
    // frame ask for it without reaching into their document.
    uint64_t background_generation_ = ~uint64_t{0};
    uint32_t background_ = 0;
    std::string tool_tip_text;
};
