/*
 * Measures and places one row of a filter list from the preferred sizes of its child controls. The
 * constructor builds the control tree once; size_constraints and layout then both start from
 * leading_width and offsets, so the measured height and the placed frames rest on the same margins
 * and baselines. On the first line the label takes its width first, the annotation is fitted at
 * the right edge, and the second annotation gets what remains between them. The setters only hand
 * new content to the children.
 */
#include "ui/filter/filter_line_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/ui_scale.h"

namespace {

// The width of a capital M is the unit for character limits and for the gaps beside annotations.
// Without a font it is 0, and size_constraints then adds no width for that annotation.
double em_of(label_control& l) {
    font_entry* f = l.writable_font().font();
    static char const em[] = "M";
    return f ? f->text_width(em, em + 1) : 0;
}

vec2 preferred(control& c, double w = 0, double h = 0) { return c.size_constraints(w, h).preferred; }

}  // namespace

// The label must not be null, since it is added and measured unchecked. The pointer parameters
// share the members' names and are already moved from when the body runs, so the body has to reach
// the members through this->. leading_box exists exactly when leading does, and the other methods
// rely on that.
filter_line_control::filter_line_control(substring leading_class, SP<label_control> leading, substring main_class,
                                         SP<filter_label_control> label, SP<faux_filter_label_control> annotation,
                                         SP<faux_filter_label_control> second_annotation,
                                         std::vector<SP<control>> details)
    : leading(std::move(leading)), main_box(new manual_layout_container_control), label(std::move(label)),
      annotation(std::move(annotation)), second_annotation(std::move(second_annotation)),
      details(std::move(details)) {
    if (this->leading) {
        leading_box = new manual_layout_container_control;
        leading_box->set_theme_class(leading_class);
        leading_box->add_child(this->leading.get());
        add_child(leading_box.get());
    }
    main_box->set_theme_class(main_class.empty() ? substring("control") : main_class);
    add_child(main_box.get());
    main_box->add_child(this->label.get());
    for (faux_filter_label_control* a : {this->second_annotation.get(), this->annotation.get()}) {
        if (!a) continue;
        a->set_faded(true);
        main_box->add_child(a);
    }
    for (SP<control> const& line : this->details) main_box->add_child(line.get());
}

// An annotation with empty text but a nonzero min_chars still takes part, so that its minimum
// width stays reserved.
bool filter_line_control::visible(faux_filter_label_control* a) {
    return a && (!a->text().empty() || a->min_chars() != 0);
}

double filter_line_control::leading_width() {
    if (!leading) return 0;
    rect const l = leading_box->content_margin();
    return l.x0 + std::ceil(em_of(*leading)) + l.x1;
}

// Each offset is how far a control moves down so that its baseline meets the lowest one. With a
// top margin of 4, a label ascent of 12 and an annotation ascent of 10, the baselines are 16 and
// 14, so the label gets 0 and the annotation 2. A missing control borrows the label's baseline and
// so cannot change the maximum.
filter_line_control::baseline_offsets filter_line_control::offsets() {
    double const top = main_box->content_margin().y0;
    double const label_b = top + label->ascent();
    double const leading_b = leading ? leading_box->content_margin().y0 + leading->writable_font().ascent() : label_b;
    double const annotation_b = annotation ? top + annotation->writable_font().ascent() : label_b;
    double const second_b = second_annotation ? top + second_annotation->writable_font().ascent() : label_b;
    double const most = std::max({label_b, leading_b, annotation_b, second_b});
    return {most - leading_b, most - label_b, most - annotation_b, most - second_b};
}

size_constraints_answer filter_line_control::size_constraints(double available_width, double available_height) {
    double const lw = leading_width();
    baseline_offsets const off = offsets();
    rect const m = main_box->content_margin();
    double width = preferred(*main_box, available_width, available_height).x + lw;
    double height = m.y0 + off.label + preferred(*label).y + m.y1;
    if (leading) {
        rect const l = leading_box->content_margin();
        height = std::max(height, std::max(0.0, l.y0 + off.leading + preferred(*leading).y + l.y1));
    }
    struct part {
        faux_filter_label_control* annotation;
        double offset;
    };
    // Annotations stand beside the label, so they widen the row but raise its height only when one
    // reaches lower than the label. The detail lines further down add to the height instead.
    for (part const& p : {part{annotation.get(), off.annotation}, part{second_annotation.get(), off.second}}) {
        if (!visible(p.annotation)) continue;
        double const cw = em_of(*p.annotation);
        vec2 const size = preferred(*p.annotation);
        // The minimum is applied last and wins over both the text and the maximum. With an em of
        // 10, text 250 wide and limits of 5 and 20 characters, this gives min(250, 200) = 200, and
        // the row grows by 220 with the gap.
        double const aw = std::max(std::min(size.x, cw * static_cast<double>(p.annotation->max_chars())),
                                   cw * static_cast<double>(p.annotation->min_chars()));
        if (aw > 0) width += aw + 2 * cw;
        height = std::max(height, m.y0 + p.offset + size.y + m.y1);
    }
    for (SP<control> const& line : details) height += main_box->spacing() + preferred(*line).y;
    double const unbounded = std::numeric_limits<double>::max();
    return {{0, 0}, {unbounded, unbounded}, {width, height}};
}

void filter_line_control::layout() {
    double const width = frame().x1 - frame().x0, height = frame().y1 - frame().y0;
    double const lw = leading_width();
    baseline_offsets const off = offsets();
    if (lw > 0) {
        rect const l = leading_box->content_margin();
        leading_box->set_frame({0, 0, lw, height});
        double const iw = lw - l.x0 - l.x1;
        vec2 const size = preferred(*leading, iw, height - l.y0 - l.y1);
        font_entry* f = leading->writable_font().font();
        bool const italic = f && (f->flags & font_style::italic) != 0;
        // An italic letter is centred as if it were to_device_pixels(1) narrower. If that is 1, a
        // letter 9 wide in an inner width of 12 starts 2 past the margin instead of 1.5.
        double const w = size.x - (italic ? to_device_pixels(1) : 0);
        double const x = l.x0 + (iw - w) / 2, y = l.y0 + off.leading;
        leading->set_frame({x, y, x + w, y + size.y});
    }
    main_box->set_frame({lw, 0, width, height});
    rect const m = main_box->content_margin();
    // From here on coordinates are relative to main_box, which itself starts at lw; hence lw is
    // taken off the row's width.
    double const right = width - lw - m.x1;
    double const avail = right - m.x0;
    double const inner_height = height - m.y0 - m.y1;
    vec2 const label_size = preferred(*label, avail, inner_height);
    double const label_width = std::min(label_size.x, avail);
    // Never negative, because label_width is capped at avail.
    double const rem = avail - label_width;

    double rem2 = rem, right2 = right, label_right = right;
    if (visible(annotation.get())) {
        double const cw = em_of(*annotation);
        vec2 const fit = annotation->fit_to_width(static_cast<double>(annotation->max_chars()), rem - 2 * cw,
                                                  inner_height);
        double const x = right - fit.x, y = m.y0 + off.annotation;
        annotation->set_frame({x, y, x + fit.x, y + fit.y});
        if (fit.x > 0) rem2 = rem - 2 * cw - fit.x;
        label_right = fit.x > 0 ? x - 2 * cw : x;
        // Keeps the second annotation clear of the wider of the fitted text and the minimum
        // column, as far as space allows. With right = 300, rem = 200, an em of 10, a fitted width
        // of 40 and min_chars of 6, rem2 is 140, reserved is 60 and right2 is 220.
        double const reserved =
            std::max(std::min(cw * static_cast<double>(annotation->min_chars()), rem2), fit.x);
        if (reserved > 0) right2 = right - reserved - 2 * cw;
    }
    if (visible(second_annotation.get())) {
        double const cw2 = em_of(*second_annotation);
        vec2 fit = second_annotation->fit_to_width(static_cast<double>(second_annotation->max_chars()),
                                                   rem2 - 2 * cw2, inner_height);
        double x = right2 - fit.x;
        // Too close to the label, the second annotation starts two ems after it instead and may
        // run into the reserved column, but not past label_right. Continuing the numbers above
        // with a label 100 wide at 0 and a fitted width of 120, x goes from 100 to 120 and the
        // text ends at 240, exactly label_right.
        if (x - 2 * cw2 < m.x0 + label_width) {
            x = m.x0 + label_width + 2 * cw2;
            // Past the label's right end there is no room at all, not a
            // negative width.
            if (x + fit.x > label_right) fit.x = std::max(0.0, label_right - x);
        }
        double const y = m.y0 + off.second;
        second_annotation->set_frame({x, y, x + fit.x, y + fit.y});
    }
    double const label_y = m.y0 + off.label;
    label->set_frame({m.x0, label_y, m.x0 + label_width, label_y + label_size.y});

    double y = label_y + label_size.y;
    // Detail lines are indented only in rows without a leading column. Their right end is cut at
    // the margin, while their height stays as preferred.
    double const x = m.x0 + (leading ? 0 : main_box->indent());
    for (SP<control> const& line : details) {
        vec2 const size = preferred(*line);
        y += main_box->spacing();
        line->set_frame({x, y, std::min(x + size.x, right), y + size.y});
        y += size.y;
    }
}

// Must agree with layout, which puts main_box at the leading width and the label at the left
// margin inside it. It is computed from margins and the font, not from frames, so it does not
// depend on an earlier layout.
double filter_line_control::text_origin_x() { return leading_width() + main_box->content_margin().x0; }

double filter_line_control::annotation_preferred_width() { return annotation ? preferred(*annotation).x : 0; }

void filter_line_control::set_annotation_text(substring text) {
    if (annotation) annotation->set_text(text);
}

void filter_line_control::set_second_annotation_text(substring text) {
    if (second_annotation) second_annotation->set_text(text);
}

// The positions are stored first, so that set_text already finds those belonging to the new text.
void filter_line_control::set_label_text(match_positions const& matched, substring text) {
    label->matched = matched;
    label->set_text(text);
}
