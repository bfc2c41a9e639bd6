/*
 * Measures and draws one annotation in two modes: inline, where the HTML is measured without
 * regard to the room offered and shown one line high, and in the popup, where the offered size is
 * passed on to it. The content is measured on first use and that size is kept until set_css brings
 * a different sheet. Inline drawing first tries the kept pixels, keyed by the result of look(),
 * and falls back to draw_own when they decline or the document holds images. draw_own paints in
 * layers: the HTML, the bar, the fade with its mark, and the dimming last.
 */
#include "tandril/text/control/annotations/annotation_html_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "html/dom_node.h"
#include "html/html_names.h"
#include "platform/interfaces/input_event.h"
#include "render/color_models.h"
#include "render/px_canvas.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "render/unicode_font.h"
#include "tandril/text/control/annotations/annotation_style.h"
#include "ui/button/button_control.h"
#include "ui/theme/theme.h"

namespace {

constexpr double bar_width = 4;
constexpr char32_t more_mark[] = U"\u23CE";

// Alpha is the top byte, so 0xFF336699 with alpha 0 gives 0x00336699. The fade relies on this:
// both its ends are the same colour and differ in alpha alone.
uint32_t with_alpha(uint32_t rgba, uint32_t alpha) { return (rgba & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

annotation_html_control::annotation_html_control(bool in_popup) : in_popup(in_popup) {}

annotation_html_control::~annotation_html_control() {
    // add_child was given a raw pointer, so the button is taken out here, while its SP member
    // still keeps it alive.
    if (close_button) remove_child(close_button.get());
}

void annotation_html_control::add_close_button(function<void()> on_close) {
    // A second call keeps the first button and its action, and an empty callback adds no button.
    if (close_button || !on_close) return;
    close_button = SP<button_control>(new button_control);
    close_button->set_theme_class("annotation_close_button");
    close_button->set_action(std::move(on_close));
    add_child(close_button.get());
    // The button widens left_space from 6 to 24 units, which moves the content.
    set_needs_layout();
}

void annotation_html_control::set_css(std::string const& css) {
    if (stylesheet().css == css) return;
    set_stylesheet({css, "", 0});
    // The kept size was measured under the old sheet; content_size measures again at its next
    // call.
    has_size = false;
    set_needs_layout();
}

void annotation_html_control::set_dimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    invalidate();
}

void annotation_html_control::set_colour(substring text) { colour_ = annotation_colour(text); }

// preferred_width adds this space, layout takes it off and draw_own shifts the HTML by it, so the
// three have to agree. At scale 2 it is 12 without a close button and 48 with one.
double annotation_html_control::left_space() const {
    if (in_popup) return 0;
    return (close_button ? 24 : 6) * ui_scale();
}

vec2 annotation_html_control::content_size() {
    if (!has_size) {
        // The qualified call matters: the override below asks preferred_width when inline, which
        // comes back here before has_size is set and would recurse without end.
        size_constraints_answer const laid = html_control::size_constraints(0, 0);
        size_ = laid.preferred;
        has_size = true;
    }
    return size_;
}

bool annotation_html_control::more_than_one_line() {
    // Called for its effect, the answer unused: the content has been measured once before its
    // lines are counted.
    content_size();
    return laid_out().lines.size() > 1;
}

double annotation_html_control::preferred_width() {
    // Content 100 wide at scale 2, with a right space of 10 and no close button, gives 100 + 8 +
    // 10, and 12 more when inline: 130.
    double width = content_size().x + bar_width * ui_scale() + right_space;
    if (!in_popup) width += left_space();
    return width;
}

double annotation_html_control::preferred_height() {
    double const h = content_size().y;
    // Empty content still takes up one line.
    return h > 0 ? h : line_height;
}

size_constraints_answer annotation_html_control::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer =
        in_popup ? html_control::size_constraints(available_width, available_height) : html_control::size_constraints(0, 0);
    // Empty content gets one line's height in all three sizes, as in preferred_height.
    for (vec2* size : {&answer.minimum, &answer.maximum, &answer.preferred})
        if (size->y <= 0) size->y = line_height;
    double const extra = bar_width * ui_scale() + right_space;
    if (in_popup) {
        answer.maximum.x += extra;
        answer.preferred.x += extra;
    } else {
        // preferred_width already counts the bar and the right space, so `extra` is not added
        // again.
        answer.preferred.x = preferred_width();
    }
    return answer;
}

void annotation_html_control::layout() {
    rect const box = frame();
    html_control::layout(std::max(box.x1 - box.x0 - left_space(), 0.0));
    if (!close_button) return;
    vec2 const size = close_button->size_constraints(0, 0).preferred;
    double const scale = ui_scale();
    // Centres the button on the content; one taller than the content starts at 0 rather than above
    // the frame.
    double const y = std::max((preferred_height() - size.y) / 2, 0.0);
    double const x0 = std::round(8 * scale);
    // Rounds to a step of 1 / scale: at scale 2 a y of 3.3 becomes round(6.6) / 2, or 3.5.
    double const y0 = std::round(y * scale) / scale;
    close_button->set_frame({x0, y0, x0 + size.x, y0 + size.y});
}

bool annotation_html_control::on_input(input_event const& event) {
    // Events with no clicks, and all those in the popup, go on to the HTML control.
    if (!in_popup && event.kind == input_event_kind::mouse_button && event.data.mouse_button.clicks > 0 && on_open) {
        on_open(*this);
        return true;
    }
    return html_control::on_input(event);
}

bool annotation_html_control::on_hover_rest(double, double) {
    hovered = true;
    return false;
}

bool annotation_html_control::on_hover_leave() {
    hovered = false;
    return false;
}

bool annotation_html_control::shows_more_mark() { return !in_popup && (more_than_one_line() || several || cut); }

void annotation_html_control::draw(px_render_context* context, rect dirty) {
    if (!in_popup) {
        // Laid out as drawing lays it out, for what reads the layout until
        // the next frame.
        html_control::layout(frame().x1 - frame().x0);
        if (!shows_images()) {
            function<void(px_render_context*, rect)> own = [this](px_render_context* c, rect d) { draw_own(c, d); };
            // True means the copy is done. False means nothing was drawn, so falling through to
            // draw_own does not paint twice.
            if (pixels.draw(context, look(), own)) return;
        }
    }
    draw_own(context, dirty);
}

annotation_look annotation_html_control::look() {
    // Whatever draw_own comes to read must also be put in the look, or a change in it would leave
    // old pixels on the screen.
    annotation_look look;
    look.content = content_generation();
    look.width = frame().x1 - frame().x0;
    look.height = frame().y1 - frame().y0;
    look.ui_scale = ui_scale();
    look.css_scale = ::ui_scale();
    background_color(&look.background);
    look.bar = bar_colour();
    look.left_space = left_space();
    look.line_height = line_height;
    look.overhang = overhang;
    look.more_mark = shows_more_mark();
    look.dimmed = dimmed_;
    look.mark_font = mark_font;
    look.mark_colour = mark_colour;
    return look;
}

uint32_t annotation_html_control::bar_colour() const {
    if (colour_ == 0 && current_theme()) return current_theme()->palette_color(4);
    return colour_;
}

bool annotation_html_control::shows_images() {
    // The document is searched once per content generation; the field starts at all ones so that
    // the first call searches.
    if (images_checked != content_generation()) {
        images_checked = content_generation();
        minihtml::document const* shown = document();
        has_images = shown && shown->root &&
                     !minihtml::find_elements_with_tag(shown->root.get(), minihtml::name_img).empty();
    }
    return has_images;
}

void annotation_html_control::draw_own(px_render_context* context, rect dirty) {
    rect const box{0, 0, frame().x1 - frame().x0, frame().y1 - frame().y0};
    double const scale = ui_scale();
    double const left = left_space();
    // Inline only the first line shows: the frame is one line high.
    context->save(false);
    context->translate(left, 0);
    // The dirty rectangle moves against the translation: with a left of 12, columns 10 to 50
    // become -2 to 38.
    html_control::draw(context, {dirty.x0 - left, dirty.y0, dirty.x1 - left, dirty.y1});
    context->restore();

    uint32_t background = 0xFFFFFFFFu;
    background_color(&background);
    px_canvas canvas(context);
    uint32_t const bar = bar_colour();
    double const bar_bottom = in_popup ? box.y1 : std::min(box.y1, line_height);
    canvas.fill_rect({left, 0, left + bar_width * scale, bar_bottom}, color::from_rgba32(bar));

    if (shows_more_mark()) {
        double const fade = 15 * scale;
        double const fade_width = 16 * scale;
        double const start = left + 20 * scale;
        // At scale 1 with left 6, box.x1 200 and overhang 30, start is 26, end 155 and fade_from
        // 139. The background is solid from 155 and the mark stands there. In a box 60 wide end is
        // held at 26, the fade has no width and the mark stays right of the bar.
        double const end = std::max(box.x1 - (overhang + fade), start);
        double const fade_from = end - start > fade_width ? end - fade_width : start;
        context->fill_horizontal_gradient(with_alpha(background, 0), with_alpha(background, 255),
                                          {fade_from, 0, end, line_height});
        context->fill_rect(rect_style(with_alpha(background, 255)), {end, 0, box.x1, line_height});
        if (mark_font) {
            // Fonts draw from the line's top, as the text beside it does.
            float const x = static_cast<float>(std::max(box.x1 - fade - overhang, fade_from));
            mark_font->draw(canvas, more_mark, more_mark + 1, color::from_rgba32(mark_colour), false, color(), false, x,
                            0, 0, 0);
        }
    }
    // Dimming mixes every colour drawn with the background: 100/256 of the
    // colour stays.
    if (dimmed_) context->fill_rect(rect_style(with_alpha(background, 156)), box);
}
