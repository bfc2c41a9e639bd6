/*
 * Builds a document from HTML or plain text, lays it out for the frame's width, paints it and
 * answers mouse, tool tip and size queries from the layout. set_html() and set_stylesheet() lead
 * to rebuild(), which discards the layout and the cached sizes; the next draw, hit test or size
 * query lays out again through layout(width). Window pixels are divided by ui_scale() on the way
 * into the layout and multiplied by it on the way out. content_generation_ rises with each rebuild
 * and each arrival of images, which makes the cached background stale.
 */
#include "html/control/html_control.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "html/cascade.h"
#include "html/control/link_command.h"
#include "html/dom_node.h"
#include "html/html_names.h"
#include "html/html_parser.h"
#include "html/shared_style_sheets.h"
#include "html/specified_style.h"
#include "platform/interfaces/input_event.h"
#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/ui_scale.h"
#include "ui/control/tool_tip.h"
#include "ui/theme/color_modifier_text.h"

theme_class html_control_class;

namespace {

void declare_html_control() {
    ensure_theme_class(&control_class);
    add_property_impl("background_modifier", &html_control::background_modifier,
                      &html_control::set_background_modifier, color_modifier{}, &html_control_class);
    html_control_class.finalise();
}

theme_class_registration html_control_registration(&html_control_class, "html_control", &control_class,
                                                   &declare_html_control);

char const broken_image_path[] = "res://Packages/Theme - Default/common/broken_image.png";

// The broken-image picture, loaded once for the program; controls that
// wanted it while it loaded are redrawn when it is there.
struct broken_image_state {
    uint32_t slot = 0;
    bool requested = false;
    bool loaded = false;
    // The SP keeps a waiting control alive until the texture arrives.
    std::vector<SP<html_control>> waiting;
};

broken_image_state& broken_image() {
    static broken_image_state state;
    return state;
}

void broken_image_loaded(uint32_t, void*) {
    broken_image_state& state = broken_image();
    state.loaded = true;
    // Moved into a local, so that the references are released on return and the shared list is
    // left empty.
    std::vector<SP<html_control>> waiting = std::move(state.waiting);
    for (auto const& c : waiting) c->invalidate();
}

bool is_button_event(input_event const& event) {
    return event.kind == mouse_button && (event.data.mouse_button.button == 1 || event.data.mouse_button.button == 3);
}

}  // namespace

html_control::html_control() : padding_{to_device_pixels(10), to_device_pixels(10)} {}

html_control::~html_control() {
    // The callback captures this, and the reference-counted loader could outlive the control.
    if (images_) images_->on_loaded = nullptr;
    // The layout's runs point at elements of the document, so the layout goes first.
    layout_ = {};
    document_.reset();
}

void html_control::set_background_modifier(color_modifier modifier) {
    if (modifier == background_modifier_) return;
    background_modifier_ = std::move(modifier);
    // ~0 matches no generation reached by counting up from 0, so the next background_color()
    // applies the new modifier.
    background_generation_ = ~uint64_t{0};
    invalidate();
}

vec2 html_control::default_padding() const { return {to_device_pixels(10), to_device_pixels(10)}; }

void html_control::set_html(std::string const& text, uint32_t flags) {
    // Testing document_ too lets a fresh control build a document for empty text, which equals the
    // initial html_.
    if (document_ && text == html_ && flags == content_flags) return;
    html_ = text;
    content_flags = flags;
    rebuild();
}

void html_control::set_stylesheet(html_stylesheet const& style) {
    if (style == style_) return;
    style_ = style;
    // Before the first set_html() the style is only kept for the build to come.
    if (document_) rebuild();
}

// Resets layout_width along with the entries. Otherwise layout() would take the old content's
// layout for a current one whenever the frame's width had not changed.
void html_control::drop_sizes() {
    layout_width = -1;
    for (size_entry& e : size_cache) e = size_entry();
}

// Builds the document anew from html_ and style_. The order matters: the text is parsed first, the
// owner's classes are added to the root that parsing made, and only then are styles applied, so
// that rules for those classes can match.
void html_control::rebuild() {
    drop_sizes();
    ++content_generation_;
    if (!images_) {
        images_ = SP<px_image_loader>(new px_image_loader);
        images_->on_loaded = [this](bool placeholder_used) { images_loaded(placeholder_used); };
    }
    if (!fonts_) fonts_ = std::make_unique<minihtml::px_font_factory>();
    fonts_->font_flags = style_.font_flags;
    // Emptied while the elements its runs point at still exist.
    layout_ = {};
    // Made before the old one is freed, so a new document never takes its
    // address and a rebuild can be told by the pointer.
    // The sheets are parsed once for every control showing them.
    document_ = std::make_unique<minihtml::document>(
        fonts_.get(), images_.get(),
        minihtml::shared_style_sheets_for(minihtml::user_agent_style_sheet, substring(style_.css)));
    if (content_flags == html_content_plain_text) {
        minihtml::parse_plain_text(substring(html_), document_.get());
    } else {
        minihtml::parse_html(substring(html_), document_.get());
    }
    minihtml::element_node* root = document_->root.get();
    if (root && !style_.root_classes.empty()) {
        // Joined in a member rather than a local, since the attribute is handed over as a
        // substring. The owner's classes come first: "popup" with an existing class "dark" gives
        // "popup dark".
        root_class_attribute = style_.root_classes;
        if (substring const* existing = root->attribute(minihtml::name_class)) {
            root_class_attribute += " " + existing->str();
        }
        root->set_attribute(minihtml::name_class, substring(root_class_attribute), &document_->names);
    }
    document_->apply_styles(minihtml::initial_root_style());
    set_lightness_attributes(color::from_rgba32(minihtml::swap_red_blue(root_background())));
    invalidate();
    if (parent()) parent()->child_size_changed(this);
}

// An ARGB word; opaque white stands in while there is no document or root.
uint32_t html_control::root_background() const {
    if (!document_ || !document_->root) return 0xFFFFFFFFu;
    return document_->root->style.background_color;
}

void html_control::layout(double width) {
    if (width == layout_width || !document_) return;
    layout_width = width;
    // At a scale of 2, a width of 300 window pixels becomes 150 CSS px.
    double const css_width = width <= 0 ? std::numeric_limits<double>::max() : width / ::ui_scale();
    layout_ = minihtml::layout(*document_, css_width);
}

// Answers from four remembered sizes where it can. A result for a wider space is reused if it fits
// the narrower one: after 400 gave a width of 250, a query for 300 returns 250 without a new
// layout. Otherwise the document is laid out for w and the result overwrites the next entry in
// turn.
size_constraints_answer html_control::size_constraints(double w, double) {
    for (size_entry const& e : size_cache) {
        if (e.available < 0) continue;
        if (e.available == w || (e.available > w && e.width <= w)) {
            vec2 const size{e.width, e.height};
            return {{0, 0}, size, size};
        }
    }
    // This leaves layout_ at width w, which is why draw() and node_at() call layout() with the
    // frame's width before they use it.
    layout(w);
    double const s = ::ui_scale();
    vec2 size = pixel_ceil(control::ui_scale(), vec2{layout_.width * s, layout_.height * s});
    // Rounding up, or content that cannot be narrowed, may exceed the space offered.
    if (w > 0) size.x = std::min(size.x, w);
    size_cache[next_cache_slot] = {w, size.x, size.y};
    next_cache_slot = (next_cache_slot + 1) % 4;
    return {{0, 0}, size, size};
}

bool html_control::background_color(uint32_t* out) {
    if (!document_) return false;
    if (background_generation_ != content_generation_) {
        background_ =
            background_modifier_.apply(color::from_rgba32(minihtml::swap_red_blue(root_background()))).to_rgba32();
        background_generation_ = content_generation_;
    }
    *out = background_;
    return true;
}

bool html_control::background_is_light() {
    uint32_t c = 0;
    if (!background_color(&c)) c = 0xFFFFFFFFu;
    // One channel of 128 or more is enough, so pure red counts as light. Alpha is not looked at.
    return (c & 0xFF) >= 128 || (c >> 8 & 0xFF) >= 128 || (c >> 16 & 0xFF) >= 128;
}

void html_control::draw(px_render_context* context, rect dirty) {
    layout(frame().x1 - frame().x0);
    minihtml::layout_paint paint;
    paint.context = context;
    paint.visible = dirty;
    paint.scale = ::ui_scale();
    paint.control_area = bounds();
    uint32_t background = 0;
    paint.root_background_visible = background_color(&background) && (background >> 24) != 0;
    // The painter takes ARGB words.
    paint.root_background = minihtml::swap_red_blue(background);
    paint.images = this;
    minihtml::paint_layout(layout_, paint);
}

// A slot of 0 means the loader has no picture for src, and the shared broken-image texture takes
// its place. The first such call starts the load of that texture; until it is there, the control
// queues itself for a redraw and paints nothing.
void html_control::draw_image(px_render_context* context, substring src, rect r) {
    uint32_t slot = images_ ? images_->get_image(src) : 0;
    if (!slot) {
        broken_image_state& state = broken_image();
        if (!state.requested) {
            state.requested = true;
            state.slot = px_load_texture(broken_image_path, &broken_image_loaded, nullptr);
            // Without a texture loader nothing will ever arrive to wait for.
            if (state.slot == no_texture_slot || px_texture_is_loaded(state.slot)) state.loaded = true;
        }
        if (!state.loaded) {
            state.waiting.push_back(SP<html_control>(this));
            return;
        }
        slot = state.slot;
    }
    // The broken image counts as loaded even when its request got no slot, so this test is still
    // needed here.
    if (slot == no_texture_slot) return;
    context->fill_rect(texture_style(int(slot), 0), r);
}

void html_control::images_loaded(bool placeholder_used) {
    ++content_generation_;
    // Only in this case are sizes worked out again; otherwise the layout stands and a redraw is
    // enough.
    if (placeholder_used) {
        drop_sizes();
        if (parent()) parent()->child_size_changed(this);
    }
    invalidate();
    if (on_images_loaded) on_images_loaded();
}

void html_control::request_images() {
    if (!document_ || !document_->root || !images_) return;
    for (minihtml::element_node* img : minihtml::find_elements_with_tag(document_->root.get(), minihtml::name_img)) {
        // The returned slot is ignored; draw_image() asks for it again when it paints.
        if (substring const* src = img->attribute(minihtml::name_src)) images_->get_image(*src);
    }
}

minihtml::dom_node* html_control::node_at(double x, double y) {
    layout(frame().x1 - frame().x0);
    double const s = ::ui_scale();
    return minihtml::hit_test_layout(layout_, x / s, y / s);
}

bool html_control::link_at(vec2 point, substring* target) {
    minihtml::element_node* a = minihtml::find_ancestor_with_tag(node_at(point.x, point.y), minihtml::name_a);
    substring const* href = a ? a->attribute(minihtml::name_href) : nullptr;
    if (!href) return false;
    // A null target asks only whether there is a link, as cursor() does.
    if (target) *target = *href;
    return true;
}

// n counts from 0 over the a elements that have an href. A link wrapped over two lines gives one
// rect around both: runs at (200, 0)-(300, 20) and (0, 20)-(80, 40) give (0, 0)-(300, 40).
rect html_control::link_rect(size_t n) {
    if (!document_ || !document_->root) return {};
    std::vector<minihtml::element_node*> links;
    for (minihtml::element_node* a : minihtml::find_elements_with_tag(document_->root.get(), minihtml::name_a)) {
        if (a->attribute(minihtml::name_href)) links.push_back(a);
    }
    if (n >= links.size()) return {};
    layout(frame().x1 - frame().x0);
    rect out;
    // Keeps the default rect out of the union, which would otherwise reach to the origin.
    bool any = false;
    for (auto const& line : layout_.lines) {
        for (auto const& run : line.runs) {
            if (minihtml::find_ancestor_with_tag(run.element, minihtml::name_a) != links[n]) continue;
            if (!any) {
                out = run.padded;
                any = true;
            } else {
                out = {std::min(out.x0, run.padded.x0), std::min(out.y0, run.padded.y0),
                       std::max(out.x1, run.padded.x1), std::max(out.y1, run.padded.y1)};
            }
        }
    }
    return out;
}

bool html_control::on_input(input_event const& event) {
    if (!is_button_event(event)) return control::on_input(event);
    auto const& b = event.data.mouse_button;
    // Button events with a non-zero click count are claimed without effect; only a count of 0 goes
    // on to the link.
    if (b.clicks != 0) return true;
    rect const at = rect_in_window();
    substring target;
    // The event's position is in window coordinates, while link_at() takes the control's.
    if (!link_at({b.x - at.x0, b.y - at.y0}, &target)) return true;
    if (target.begins_with("corv:") && window()) run_link_command(target.substr(5), b, px_window(), nullptr);
    if (on_navigate) {
        on_navigate(target);
        return true;
    }
    open_web_link(target);
    return true;
}

bool html_control::cursor(int* out, double x, double y) {
    if (!link_at({x, y}, nullptr)) return false;
    *out = 3;
    return true;
}

// Climbs from the node under the point, so the innermost non-empty title wins and an empty one
// does not hide an outer one. The text is copied into tool_tip_text, so the returned pointer stays
// valid after the call; a later call that finds a title overwrites the text.
std::string const* html_control::title_at(double x, double y) {
    for (minihtml::dom_node* n = node_at(x, y); n; n = n->parent) {
        auto* e = dynamic_cast<minihtml::element_node*>(n);
        substring const* title = e ? e->attribute(minihtml::name_title) : nullptr;
        if (title && !title->empty()) {
            tool_tip_text = title->str();
            return &tool_tip_text;
        }
    }
    return nullptr;
}

void const* html_control::has_tool_tip(double x, double y) { return title_at(x, y); }

SP<control> html_control::create_tool_tip(tool_tip_request const&, double x, double y) {
    std::string const* title = title_at(x, y);
    if (!title) return nullptr;
    return make_tool_tip_control(current_theme(), *title);
}

bool html_control::handle_message(int type, void* message) {
    if (type != message_create_tool_tip) return control::handle_message(type, message);
    auto* m = static_cast<create_tool_tip_message*>(message);
    SP<control> created = create_tool_tip(m->request, m->x, m->y);
    if (!created) return false;
    double const s = ::ui_scale();
    // create_tool_tip() has already laid the document out for the frame's width through
    // title_at(), so layout_ fits the point. The span is scaled and then moved by the frame's
    // origin: an x0 of 10 at scale 2 in a frame starting at 100 becomes 120.
    rect const span = minihtml::line_span_at(layout_, m->x / s, m->y / s);
    m->anchor = {span.x0 * s + frame().x0, span.y0 * s + frame().y0, span.x1 * s + frame().x0,
                 span.y1 * s + frame().y0};
    m->created = std::move(created);
    return true;
}
