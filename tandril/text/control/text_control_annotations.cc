// The text control's annotations: the first of each visible annotated line
// at the line's right, kept by id between layout passes, and the popup
// listing all of a line's annotations, which dims the inline ones.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "render/ui_scale.h"
#include "tandril/text/control/annotations/annotation_geometry.h"
#include "tandril/text/control/annotations/annotation_html_control.h"
#include "tandril/text/control/annotations/annotation_popup_window.h"
#include "tandril/text/control/annotations/annotation_style.h"
#include "tandril/text/control/annotations/visible_line_annotations.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// An annotation's control with its record's HTML, colour and callbacks.
SP<annotation_html_control> make_annotation(line_annotation const& shown, bool in_popup, std::string const& css,
                                            double line_height) {
    SP<annotation_html_control> made(new annotation_html_control(in_popup));
    made->set = shown.set;
    made->set_css(css);
    made->set_html(shown.record().html);
    made->line_height = line_height;
    made->set_colour(shown.set->color);
    // The two lambdas below hold this pointer by value, so the callbacks live as long as the
    // control does, parked or shown, even if the region set is gone by then.
    SP<region_annotation_callbacks> const callbacks = shown.set->callbacks;
    if (callbacks) {
        made->on_navigate = [callbacks](substring href) {
            if (callbacks->on_navigate) callbacks->on_navigate(href.str());
        };
        // Whether there is a close button is settled here: a handler set on the callbacks later
        // adds none to a control already made. The link handler above is instead looked up at the
        // moment of the click.
        if (callbacks->on_close) made->add_close_button([callbacks] { callbacks->on_close(); });
    }
    return made;
}

// Whether any region set of the view still carries annotations; without
// any, parked controls only keep the plug-in's callbacks alive.
bool has_annotation_sets(TextBufferView& view) {
    return std::any_of(view.regions().begin(), view.regions().end(),
                       [](auto const& keyed) { return keyed.second.annotations != nullptr; });
}

}  // namespace

// Matches the controls to the visible annotated lines by record serial: the first loop finds,
// unparks or makes a control for a line and places it, the second parks those whose serial did not
// come up, and the parked list is then cut to its limit.
void tandril_text_control::update_annotations() {
    std::vector<annotated_line> const lines = visible_line_annotations(*view, &annotation_lines);
    // With no lines but controls still shown the pass must go on, since the loop at the end is
    // what takes them out of the tree.
    if (lines.empty() && annotations_.empty()) {
        if (!parked_annotations.empty() && !has_annotation_sets(*view)) parked_annotations.clear();
        return;
    }
    double const scale = ui_scale();
    double const line_height = view->line_height().first;
    // At a line height of 20 this is 640 by 200. It is kept for show_annotation_popup, and a pass
    // without lines leaves the last value standing.
    if (!lines.empty()) popup_size_base = {32 * line_height, 10 * line_height};
    double const left = text_left_edge();
    vec2 const origin = layout_origin();
    // The visible rectangle where the text area's origin is at the left
    // edge, as the annotations are placed.
    rect const layout_visible = view->visible_layout_rect();
    rect const visible{layout_visible.x0 + origin.x - left, layout_visible.y0 + origin.y,
                       layout_visible.x1 + origin.x - left, layout_visible.y1 + origin.y};
    std::string css = annotation_css(*view);
    // Those shown have the last pass's sheet: only a changed one goes to all.
    bool const css_changed = css != shown_css;

    // Those already shown stay in place; the ids of this pass's are kept
    // apart, so that the others can go after.
    size_t const shown_before = annotations_.size();
    shown_ids.clear();
    for (annotated_line const& line : lines) {
        // Relies on a listed line having at least one annotation; front() of an empty list is
        // undefined.
        line_annotation const& first = line.annotations.front();
        region_annotation const& record = first.record();
        // A new entry starts with a null pointer, which the branch below fills before anything
        // uses it.
        auto [found, added] = annotations_.try_emplace(record.serial);
        SP<annotation_html_control>& shown = found->second;
        if (added) {
            shown = unpark_annotation(first);
            if (!shown) {
                shown = make_annotation(first, false, css, line_height);
                shown->set_z_order(1);
                shown->on_open = [this](annotation_html_control& opened) { show_annotation_popup(opened); };
            }
            // Needed for unparked controls as well as new ones, because parking took them out of
            // the tree.
            add_child(shown.get());
        }
        // An unparked control may carry the sheet of a much earlier pass, which css_changed can't
        // tell, so an added one gets the sheet regardless.
        if (added || css_changed) shown->set_css(css);
        shown->line_height = line_height;
        // Lines that scroll into view while the popup is open must come up dimmed like the rest.
        shown->set_dimmed(annotations_dimmed_);
        shown->mark_font = view->style.base_font;
        shown->mark_colour = view->style.globals.foreground.to_rgba32();
        shown->several = line.annotations.size() > 1;
        shown->right_space = annotation_right_space(shown->several, shown->more_than_one_line(), scale);
        // Also read by show_annotation_popup, which finds the control's row from it.
        shown->line_end = line.end;
        vec2 const end = view->text_to_layout(shown->line_end);
        // The width is asked for after this pass's sheet, line height and right space are on the
        // control. The line end is moved by the layout origin, to match the visible rectangle
        // above.
        inline_annotation_place const place = place_inline_annotation(
            shown->preferred_width(), {origin.x + end.x, origin.y + end.y}, left, visible, line_height, scale);
        shown->cut = place.cut;
        shown->overhang = place.overhang;
        shown->set_frame(place.frame);
        shown_ids.push_back(record.serial);
    }
    // Moved out only now, since the loop above still hands the sheet to controls.
    shown_css = std::move(css);
    // Three screens' worth, so that a view scrolled a screen or two away and
    // back finds its annotations made and drawn rather than making them again.
    size_t const park_limit = has_annotation_sets(*view) ? 3 * std::max(lines.size(), shown_before) : 0;
    bool removed = false;
    // The binary search below needs the ids in order.
    std::sort(shown_ids.begin(), shown_ids.end());
    for (auto it = annotations_.begin(); it != annotations_.end();) {
        if (std::binary_search(shown_ids.begin(), shown_ids.end(), it->first)) {
            ++it;
            continue;
        }
        remove_child(it->second.get());
        removed = true;
        // The braces evaluate from left to right, so the set is read from the control before the
        // pointer is moved away.
        parked_annotations.push_back({it->first, it->second->set, std::move(it->second)});
        it = annotations_.erase(it);
    }
    // New entries go to the back, so the ones parked longest are dropped: 34 parked with a limit
    // of 30 lose the first 4.
    if (parked_annotations.size() > park_limit)
        parked_annotations.erase(parked_annotations.begin(),
                                 parked_annotations.end() - static_cast<std::ptrdiff_t>(park_limit));
    // Dimmed inline annotations mean that the list popup was shown. It is closed when any control
    // was parked, whichever line it belonged to.
    if (removed && annotations_dimmed_) hide_popup();
}

// Takes the most recently parked control of the record's serial out of the list, or returns null
// if there is none or it no longer fits, in which case the caller makes a new one.
SP<annotation_html_control> tandril_text_control::unpark_annotation(line_annotation const& wanted) {
    region_annotation const& record = wanted.record();
    for (auto parked = parked_annotations.rbegin(); parked != parked_annotations.rend(); ++parked) {
        if (parked->serial != record.serial) continue;
        SP<annotation_html_control> shown;
        // The control's colour and callbacks came from its set and its content from the HTML, so a
        // difference in either makes it stale. The entry is erased even then.
        if (parked->set == wanted.set && parked->shown->html() == record.html) {
            shown = parked->shown;
            // The pointer left it with the text it stood on.
            shown->hovered = false;
        }
        // A reverse iterator's base is one past its element, so the step forward is needed to name
        // the same one: of three entries, the last has base end(), and after the step end() - 1.
        // Erasing invalidates the loop's iterator, hence the return right after.
        parked_annotations.erase(std::next(parked).base());
        return shown;
    }
    return nullptr;
}

// Makes fresh controls for the whole line, measures them to size and place the popup, shows it,
// and dims the inline annotations, which stay where they are.
void tandril_text_control::show_annotation_popup(annotation_html_control& hovered) {
    // Holds the control for the whole call, as its frame and line end are still read near the end.
    SP<annotation_html_control> const keep(&hovered);
    int64_t const row = view->buffer->row_col(hovered.line_end).row;
    std::vector<annotated_line> const lines = visible_line_annotations(*view, &annotation_lines);
    auto const line = std::find_if(lines.begin(), lines.end(), [row](annotated_line const& l) { return l.row == row; });
    // The row may have no visible annotations by now; then nothing is shown or dimmed.
    if (line == lines.end()) return;
    double const scale = ui_scale();
    double const line_height = view->line_height().first;
    std::string const css = annotation_css(*view);
    rect const box = frame();
    std::vector<SP<annotation_html_control>> listed;
    double total_height = 0;
    double widest = hovered.preferred_width();
    for (line_annotation const& shown : line->annotations) {
        SP<annotation_html_control> made = make_annotation(shown, true, css, line_height);
        // Heights add up and the widest wins, starting from the inline control: 200 wide inline
        // with entries of 150 and 260 gives 260, and maximum heights of 20 and 40 give 60.
        size_constraints_answer const size = made->size_constraints(box.x1 - box.x0, box.y1 - box.y0);
        total_height += size.maximum.y;
        widest = std::max(widest, size.preferred.x);
        listed.push_back(std::move(made));
    }

    double const left = text_left_edge();
    vec2 const origin = layout_origin();
    rect const layout_visible = view->visible_layout_rect();
    annotation_popup_request request;
    request.widest = widest;
    request.total_height = total_height;
    // The same shift as in update_annotations, which the hovered control's frame was placed with;
    // the two must stay in step.
    request.visible = {layout_visible.x0 + origin.x - left, layout_visible.y0 + origin.y,
                       layout_visible.x1 + origin.x - left, layout_visible.y1 + origin.y};
    request.text_left = left;
    request.minimap_width = minimap_ ? minimap_->size_constraints(0, 0).preferred.x : 0;
    request.size_base = popup_size_base;
    request.inline_corner = {hovered.frame().x0, hovered.frame().y0};
    // A plain layout position, without the origin, which goes separately as text_area_left.
    request.line_end_x = view->text_to_layout(hovered.line_end).x;
    request.text_area_left = origin.x;
    control* const host = popup_host();
    request.root_height = host ? host->frame().y1 - host->frame().y0 : box.y1 - box.y0;
    request.scale = scale;
    annotation_popup_place const place = place_annotation_popup(request);
    // A negative value leaves the first entry's right space as it is.
    if (place.first_right_space >= 0 && !listed.empty()) listed.front()->right_space = place.first_right_space;

    std::string const sheet = css;
    // The size limits are divided by the scale: 800 at a scale of 2 is passed as 400. The sheet is
    // captured by value, as the popup can ask for it after this call has returned.
    SP<annotation_popup_window> popup(new annotation_popup_window(
        std::move(listed), [sheet] { return sheet; }, {place.max_width / scale, place.max_height / scale}, *this,
        {place.x, hovered.frame().y0}));
    show_popup(popup, popup_hide_on_focus_lost | popup_hide_on_selection_change | popup_hide_on_moving_away |
                          popup_exclusive_with_completions,
               hovered.line_end);
    // Set after show_popup, so that an undim_annotations run during that call can't clear it
    // again.
    annotations_dimmed_ = true;
    for (auto const& [id, shown] : annotations_) shown->set_dimmed(true);
}

void tandril_text_control::undim_annotations() {
    if (!annotations_dimmed_) return;
    // Cleared as well as the controls, because update_annotations copies this flag to the controls
    // it places.
    annotations_dimmed_ = false;
    for (auto const& [id, shown] : annotations_) shown->set_dimmed(false);
}
