/*
 * Shows one line of HTML as a row of styled runs. set_html() extracts the runs; measure() picks
 * fonts, shapes the text and places the runs from left to right on one baseline; draw_runs()
 * paints them, and cursor() and on_input() find links by the same rects. runs.runs, rects and
 * shaped are parallel, so measure() has to come before an index into the latter two. The monospace
 * size is fitted to the text font's ascent, so a change of the text font renews both font caches.
 */
#include "html/control/html_line_label.h"

#include <algorithm>

#include "html/control/link_command.h"
#include "platform/interfaces/input_event.h"
#include "platform/menu_delegate.h"
#include "render/font_entry.h"
#include "render/render_context.h"
#include "ui/theme/theme.h"

theme_class html_line_control_class;

namespace {

void declare_html_line_control() {
    ensure_theme_class(&control_class);
    auto* c = &html_line_control_class;
    add_property_impl("font.face", &html_line_label::font_face, &html_line_label::set_font_face, std::string(), c);
    add_property_impl("font.size", &html_line_label::font_size, &html_line_label::set_font_size, font_size_t{}, c);
    add_property_impl("font.italic", &html_line_label::font_flag, &html_line_label::ignore_font_flag, false, c);
    add_property_impl("font.bold", &html_line_label::font_flag, &html_line_label::ignore_font_flag, false, c);
    add_property_impl("fg", &html_line_label::fg, &html_line_label::set_fg, packed_color{0xff000000}, c);
    add_property_alias("color", &html_line_label::fg, &html_line_label::set_fg, c);
    add_property_impl("link_color", &html_line_label::link_color, &html_line_label::set_link_color,
                      packed_color{0xffff0000}, c);
    add_property_impl("monospace_color", &html_line_label::monospace_color, &html_line_label::set_monospace_color,
                      packed_color{0}, c);
    add_property_impl("monospace_background_color", &html_line_label::monospace_background_color,
                      &html_line_label::set_monospace_background_color, packed_color{0}, c);
    add_property_impl("opacity", &html_line_label::opacity, &html_line_label::set_opacity, 1.0f, c);
    html_line_control_class.finalise();
}

theme_class_registration html_line_control_registration(&html_line_control_class, "html_line_control",
                                                        &control_class, &declare_html_line_control);

// Scales the alpha byte and leaves the colour bytes alone: alpha 255 at opacity 0.5 gives 127, the
// fraction of 127.5 being cut off.
uint32_t with_opacity(uint32_t c, float opacity) {
    uint32_t const alpha = std::min<uint32_t>(uint32_t(float(c >> 24) * opacity), 255);
    return (c & 0x00ffffffu) | alpha << 24;
}

// Keeps the colour bytes, so that a gradient towards the result changes in alpha only and does not
// darken.
uint32_t transparent(uint32_t c) { return c & 0x00ffffffu; }

bool is_link(minihtml::line_run const& run) { return (run.flags & minihtml::run_link) != 0; }
bool is_monospace(minihtml::line_run const& run) { return (run.flags & minihtml::run_monospace) != 0; }

float ascent_of(font_entry* f) {
    float a = 0, d = 0;
    if (f) f->get_metrics(&a, &d);
    return a;
}

// Slot 0 is plain, 1 italic, 2 bold and 3 both.
int cache_slot(uint8_t flags) {
    bool const bold = flags & minihtml::run_bold, italic = flags & minihtml::run_italic;
    return bold && italic ? 3 : bold ? 2 : italic ? 1 : 0;
}

}  // namespace

html_line_label::html_line_label() {
    text_font.set_rem_source([this] { return rem_size(); });
}

html_line_label::~html_line_label() = default;

// An explicit size wins. 0 means that none was set; then the theme's size applies or, without a
// theme, the default one.
float html_line_label::rem_size() const {
    if (rem_font_size != 0) return rem_font_size;
    if (::theme const* t = current_theme()) return float(t->font_size());
    return default_ui_font_size();
}

void html_line_label::set_rem_font_size(float size) {
    if (size == rem_font_size) return;
    rem_font_size = size;
    text_font.set_rem_source([this] { return rem_size(); });
}

void html_line_label::set_font_face(std::string face) { text_font.set_face(std::move(face)); }
void html_line_label::set_font_size(font_size_t size) { text_font.set_size(size); }

void html_line_label::set_fg(packed_color c) {
    if (c == fg_) return;
    fg_ = c;
    invalidate();
}
void html_line_label::set_link_color(packed_color c) {
    if (c == link_color_) return;
    link_color_ = c;
    invalidate();
}
void html_line_label::set_monospace_color(packed_color c) {
    if (c == monospace_color_) return;
    monospace_color_ = c;
    invalidate();
}
void html_line_label::set_monospace_background_color(packed_color c) {
    if (c == monospace_background_) return;
    bool const switched = (c.rgba == 0) != (monospace_background_.rgba == 0);
    monospace_background_ = c;
    invalidate();
    bool const has_monospace = std::any_of(runs.runs.begin(), runs.runs.end(), is_monospace);
    if (switched && has_monospace) {
        drop_measurement();
        if (parent()) parent()->child_size_changed(this);
    }
}
void html_line_label::set_opacity(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    // A NaN passes through clamp, because its comparisons are false. It would also never equal
    // opacity_, so every call would redraw; it becomes 1 instead.
    if (!(value == value)) value = 1;
    if (value == opacity_) return;
    opacity_ = value;
    invalidate();
}

void html_line_label::set_html(std::string const& html) {
    if (html == html_) return;
    // The old runs go before html_ is replaced, and the new text is stored before extraction,
    // because extraction is handed pointers into html_ that the runs' substrings can keep.
    runs.clear();
    rects.clear();
    drop_measurement();
    html_ = html;
    minihtml::extract_line_runs(html_.data(), html_.data() + html_.size(), &runs);
    invalidate();
    if (parent()) parent()->child_size_changed(this);
}

// Sets the monospace font alone. Bit 1 of flags is bold, bit 2 italic, and the rest is passed on
// as the style: 0x13 gives bold, italic and style 0x10. The descriptor is unlocked for the setters
// and locked again at the end.
void html_line_label::set_font(std::string const& face, float size, uint32_t flags) {
    monospace_font.set_locked(false);
    monospace_font.set_face(face);
    monospace_font.set_size({size, font_size_t::px});
    monospace_font.set_bold(flags & 1);
    monospace_font.set_italic(flags & 2);
    monospace_font.set_style(flags & ~3u);
    monospace_font.set_locked(true);
}

std::string html_line_label::first_link_target() {
    for (auto const& run : runs.runs) {
        if (is_link(run)) return run.link.str();
    }
    return {};
}

// The rects are relative to the control, so the window position of the control is added. Without a
// link the result is a default rect.
rect html_line_label::first_link_rect() {
    measure();
    rect const window = rect_in_window();
    for (size_t i = 0; i < runs.runs.size(); ++i) {
        if (!is_link(runs.runs[i])) continue;
        rect const& r = rects[i];
        return {r.x0 + window.x0, r.y0 + window.y0, r.x1 + window.x0, r.y1 + window.y0};
    }
    return {};
}

// A width and height of 0 together tell measure() that there is work to do, so they are reset
// along with the arrays.
void html_line_label::drop_measurement() {
    rects.clear();
    shaped.clear();
    content_width = content_height = 0;
}

bool html_line_label::cache_stale(font_cache const& cache, font_descriptor& source) {
    return cache.face != source.face() || cache.size != source.pixel_size() || cache.style != source.style();
}

// Creates each variant of a family when it is first asked for. A monospace request settles the
// monospace size beforehand; that search calls run_font(0), which takes the text path, so the two
// functions do not recurse further.
font_entry* html_line_label::run_font(uint8_t flags) {
    bool const monospace = flags & minihtml::run_monospace;
    font_cache& cache = monospace ? monospace_fonts : text_fonts;
    if (monospace && monospace_size == 0) choose_monospace_size();
    int const slot = cache_slot(flags);
    if (!cache.fonts[slot]) {
        font_descriptor copy = monospace ? monospace_font : text_font;
        // The monospace descriptor may be locked, so the copy is unlocked before it is changed.
        copy.set_locked(false);
        if (monospace) copy.set_size({monospace_size, font_size_t::px});
        copy.set_bold(flags & minihtml::run_bold);
        copy.set_italic(flags & minihtml::run_italic);
        cache.fonts[slot].emplace(copy);
    }
    return cache.fonts[slot]->font();
}

// Steps the size by one pixel until the monospace ascent lies between A - 1 and A, where A is the
// ascent of the plain text font. With A = 12 and an ascent of 0.75 per pixel, a start at 18 gives
// 13.5, then 17 gives 12.75, and 16 gives 12, which is kept.
void html_line_label::choose_monospace_size() {
    float const A = ascent_of(run_font(0));
    float s = monospace_font.pixel_size();
    // Written as a negation so that a NaN is replaced as well.
    if (!(s >= 1)) s = default_ui_font_size();
    float c = 0;
    for (int step = 0; step < 1024; ++step) {
        font_descriptor probe = monospace_font;
        probe.set_locked(false);
        probe.set_size({s, font_size_t::px});
        probe.set_bold(false);
        probe.set_italic(false);
        float const a = ascent_of(probe.font());
        if (a > A) {
            // c is the smallest size found too tall. It ends the search when no size fits: with A
            // = 12, if 10 gives 9 and 11 gives 12.5, the steps would swing between the two for
            // ever, but growing from 10 back to c stops at 11.
            if (c == 0 || s < c) c = s;
            if (s <= 1) break;
            s -= 1;
        } else if (a < A - 1) {
            s += 1;
            if ((c != 0 && s >= c) || s >= largest_font_pixel_size) break;
        } else {
            break;
        }
    }
    monospace_size = s;
    bool const locked = monospace_font.locked();
    monospace_font.set_locked(false);
    // The descriptor takes the chosen size, so a later search starts from here.
    monospace_font.set_size({s, font_size_t::px});
    monospace_font.set_locked(locked);
    // The cache follows the chosen size rather than dropping itself.
    monospace_fonts.face = monospace_font.face();
    monospace_fonts.size = monospace_font.pixel_size();
    monospace_fonts.style = monospace_font.style();
}

// Puts both fonts on one baseline by pushing the one with the smaller ascent down. Ascents of 12
// for text and 10 for monospace give a baseline of 12, a text top of 0 and a monospace top of 2.
html_line_label::line_metrics html_line_label::metrics() {
    font_entry* text = run_font(0);
    font_entry* mono = run_font(minihtml::run_monospace);
    double const a = ascent_of(text), b = ascent_of(mono);
    line_metrics m;
    m.baseline = std::max(a, b);
    m.text_top = a < b ? b - a : 0;
    m.monospace_top = a >= b ? a - b : 0;
    m.text_bottom = m.text_top + (text ? text->line_height() : 0);
    m.monospace_bottom = m.monospace_top + (mono ? mono->line_height() : 0);
    return m;
}

void html_line_label::measure() {
    // New text fonts also discard the monospace ones, whose size depends on the text ascent. A
    // change of the monospace font alone leaves the text fonts in place.
    if (cache_stale(text_fonts, text_font)) {
        text_fonts = font_cache{{}, text_font.face(), text_font.pixel_size(), text_font.style()};
        monospace_fonts = font_cache{{}, monospace_font.face(), monospace_font.pixel_size(), monospace_font.style()};
        monospace_size = 0;
        drop_measurement();
    } else if (cache_stale(monospace_fonts, monospace_font)) {
        monospace_fonts = font_cache{{}, monospace_font.face(), monospace_font.pixel_size(), monospace_font.style()};
        monospace_size = 0;
        drop_measurement();
    }
    // A label without runs still takes its height from the fonts, so it too counts as measured if
    // they have one.
    if (content_width != 0 || content_height != 0) return;
    line_metrics const m = metrics();
    rects.clear();
    shaped.clear();
    double x = 0;
    bool previous_monospace = false;
    for (auto const& run : runs.runs) {
        font_entry* f = run_font(run.flags);
        // A missing font adds a null entry, which keeps shaped in step with the runs.
        shaped.emplace_back(f ? f->shape_text(run.text.begin, run.text.end) : nullptr);
        double const width = shaped.back() ? shaped.back()->width : 0;
        bool const monospace = is_monospace(run);
        // Two pixels separate monospace from ordinary text, also before a leading monospace run.
        // Ordinary, monospace and ordinary runs of widths 10, 20 and 10 lie at 0-10, 12-32 and
        // 34-44.
        if (monospace != previous_monospace) x += 2;
        previous_monospace = monospace;
        double const top = monospace ? m.monospace_top : m.text_top;
        double const bottom = monospace ? m.monospace_bottom : m.text_bottom;
        rects.push_back({x, top, x + width, bottom});
        x += width;
    }
    content_width = x;
    content_height = std::max(m.text_bottom, m.monospace_bottom);
}

// Two zeros ask for the natural width; otherwise w caps it. Content 300 wide answers 200 to a w of
// 200, and 300 to 0 and 0. The height is not limited by h.
size_constraints_answer html_line_label::size_constraints(double w, double h) {
    measure();
    double const width = (w != 0 || h != 0) && w < content_width ? w : content_width;
    vec2 const size{width, content_height};
    return {size, size, size};
}

void html_line_label::on_style_changed() {
    int32_t const options = current_theme() ? current_theme()->default_font_style() : 0;
    // A negative option word counts as no options. The two lowest bits are cleared because
    // run_font() sets bold and italic for each run.
    uint32_t const style = options < 0 ? 0 : uint32_t(options) & ~3u;
    text_font.set_style(style);
    monospace_font.set_style(style);
    if (text_font.changed() || monospace_font.changed()) {
        text_font.clear_changed();
        monospace_font.clear_changed();
        rects.clear();
        monospace_size = 0;
        drop_measurement();
        invalidate();
        if (parent()) parent()->child_size_changed(this);
    }
}

void html_line_label::draw(px_render_context* context, rect dirty) { draw_in_fg(context, fg_, dirty); }

// Applies the opacity to the four colours before painting. A colour of 0 stays 0, so draw_runs()
// can still read it as not set.
void html_line_label::draw_in_fg(px_render_context* context, packed_color fg, rect dirty) {
    draw_runs(context, with_opacity(fg.rgba, opacity_), with_opacity(link_color_.rgba, opacity_),
              with_opacity(monospace_color_.rgba, opacity_), with_opacity(monospace_background_.rgba, opacity_),
              dirty);
}

// Gathers backgrounds and underlines as spans, then paints backgrounds, underlines and glyphs in
// that order, so that the text lies on top. What crosses the right edge W fades out over the last
// 8 pixels, from F on.
void html_line_label::draw_runs(px_render_context* context, uint32_t fg, uint32_t link, uint32_t monospace,
                                uint32_t monospace_background, rect area) {
    measure();
    line_metrics const m = metrics();
    double const W = bounds().x1, F = W - 8;
    struct span {
        double x0, x1;
        uint32_t colour;
    };
    std::vector<span> backgrounds, underlines;
    size_t visited = 0;
    // The rects ascend in x, so the first one beyond the area ends the walk. The glyph loop reuses
    // the count.
    for (; visited < runs.runs.size() && rects[visited].x0 <= area.x1; ++visited) {
        auto const& run = runs.runs[visited];
        rect const& r = rects[visited];
        if (monospace_background != 0 && is_monospace(run)) {
            bool const starts = visited == 0 || !is_monospace(runs.runs[visited - 1]);
            // The exact comparison holds because measure() computes a run's end and its
            // neighbour's start from the same sum. Adjacent monospace runs therefore share one
            // background.
            if (!starts && !backgrounds.empty() && backgrounds.back().x1 == r.x0) {
                backgrounds.back().x1 = r.x1;
            } else {
                // The widening fills the gaps left by measure(): a monospace run at 12-32 between
                // ordinary ones gets a background at 10-34, and one that ends the line gets 10-32.
                backgrounds.push_back({r.x0 - 2, r.x1, monospace_background});
            }
            bool const ordinary_follows = visited + 1 < runs.runs.size() && !is_monospace(runs.runs[visited + 1]);
            if (ordinary_follows) backgrounds.back().x1 += 2;
        }
        if (run.flags & (minihtml::run_underline | minihtml::run_link)) {
            uint32_t const colour = is_link(run) ? link : fg;
            // Touching runs of one colour share an underline; the gap between ordinary and
            // monospace text breaks it.
            if (!underlines.empty() && underlines.back().colour == colour && underlines.back().x1 == r.x0) {
                underlines.back().x1 = r.x1;
            } else {
                underlines.push_back({r.x0, r.x1, colour});
            }
        }
    }
    for (span const& b : backgrounds) {
        rect const r{b.x0, m.monospace_top, b.x1, m.monospace_bottom};
        border_style none;
        if (r.x1 <= W) {
            context->draw_bordered_rect(b.colour, none, r, 2, 2, 2, 2);
            continue;
        }
        // With W = 100 and F = 92, a span at 60-130 is solid to 92 and fades to 100. One that
        // starts at 95 has no solid part and fades from 95.
        double const split = std::max(F, r.x0);
        context->draw_bordered_rect(b.colour, none, {r.x0, r.y0, split, r.y1}, 2, 0, 0, 2);
        context->fill_horizontal_gradient(b.colour, transparent(b.colour), {split, r.y0, W, r.y1});
    }
    double const y = m.baseline + 2;
    for (span const& u : underlines) {
        line_style style;
        style.colour = u.colour;
        style.width = 1;
        if (u.x1 <= W) {
            context->draw_line(style, u.x0, y, u.x1, y);
            continue;
        }
        double const split = std::max(F, u.x0);
        context->draw_line(style, u.x0, y, split, y);
        // Half a pixel on either side of y matches the width of 1 of the solid part.
        context->fill_horizontal_gradient(u.colour, transparent(u.colour), {split, y - 0.5, W, y + 0.5});
    }
    for (size_t i = 0; i < visited; ++i) {
        auto const& run = runs.runs[i];
        rect const& r = rects[i];
        font_entry* f = run_font(run.flags);
        glyph_run* glyphs = shaped[i].get();
        if (!f || !glyphs || run.text.empty()) continue;
        // The link colour goes before the monospace colour, and a monospace colour of 0 falls back
        // to fg.
        uint32_t const colour = is_link(run) ? link : is_monospace(run) && monospace != 0 ? monospace : fg;
        if (r.x1 > W) {
            double const from = std::max(F, r.x0);
            // The two fade positions are distances from the run's start: a run at 40-120 with W =
            // 100 passes 52 and 60.
            context->draw_glyphs_faded(f, colour, glyphs, 0, r.x0, r.y0, float(from - r.x0), float(W - r.x0));
        } else {
            context->draw_glyphs(f, colour, glyphs, 0, r.x0, r.y0);
        }
    }
}

bool html_line_label::cursor(int* out, double x, double y) {
    measure();
    // The rects are half-open, so a shared edge belongs to the run on its right and at most one
    // run is hit.
    for (size_t i = 0; i < rects.size() && rects[i].x0 <= x; ++i) {
        rect const& r = rects[i];
        if (is_link(runs.runs[i]) && x < r.x1 && r.y0 <= y && y < r.y1) {
            *out = 3;
            return true;
        }
    }
    return false;
}

bool html_line_label::on_input(input_event const& event) {
    if (event.kind != mouse_button) return control::on_input(event);
    auto const& b = event.data.mouse_button;
    if (b.button != 1 && b.button != 3) return control::on_input(event);
    if (b.clicks != 0) return true;
    measure();
    rect const at = rect_in_window();
    double const x = b.x - at.x0, y = b.y - at.y0;
    for (size_t i = 0; i < rects.size() && rects[i].x0 <= x; ++i) {
        rect const& r = rects[i];
        auto const& run = runs.runs[i];
        if (!is_link(run) || !(x < r.x1 && r.y0 <= y && y < r.y1)) continue;
        if (run.link.begins_with("corv:")) {
            px_popup_point const point{b.x, b.y};
            // The popup point stays in window coordinates, unlike the hit test's x and y.
            // substr(5) drops the "corv:" prefix, and without a window the command is not run.
            if (window()) run_link_command(run.link.substr(5), b, px_window(), &point);
        } else {
            open_web_link(run.link);
        }
        break;
    }
    // Events of the two handled buttons are claimed even when they hit no link.
    return true;
}
