/*
 * Runs the popup that shows completion rows and their details. open_for has the text control make
 * the list and popup and ties them to a source; replace_list later swaps in new rows under the
 * same popup. update_layout measures sample rows, settles a width that is remembered between
 * calls, takes the details pane's height off the rows and then places and opens the popup.
 * show_details fills the pane from the row's texts and the definition lookup, and does nothing
 * until show_details_pane has turned the pane on. After a list is replaced, its handler and theme
 * classes have to be set again.
 */
#include "tandril/text/view/auto_complete/auto_complete_window.h"

#include <algorithm>
#include <cmath>

#include "core/command_string.h"
#include "html/html_line_control.h"
#include "platform/desktop_integration/uris.h"
#include "render/ui_scale.h"
#include "tandril/text/control/interfaces/completion_row_sample.h"
#include "tandril/text/control/interfaces/popup_details_pane.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/control/interfaces/text_control_popup_window.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tandril/text/view/auto_complete/read_popup_font.h"
#include "tandril/text/view/auto_complete/html_escape.h"
#include "ui/rows/list_control_interface.h"
#include "ui/rows/table_control_handler.h"
#include "ui/scroll/scroll_area_interface.h"

namespace {

// Narrowing by less than this keeps the width, so the popup does not
// twitch while the user types.
double const shrink_step = 100;

}  // namespace

// The services start empty and are filled in afterwards, because the row_texts callback needs the
// address of the finished window. The control is kept as a plain pointer and must outlive the
// window.
SP<auto_complete_window> auto_complete_window::open_for(SP<auto_complete_source> source,
                                                        text_control_interface* control,
                                                        completion_definition_lookup definitions, int64_t anchor,
                                                        uint32_t visible_rows) {
    SP<list_control_interface> list = control->make_completion_list(source.get());
    SP<text_control_popup_window> popup =
        control->make_completion_popup(control->current_view()->gutter_width(), anchor);
    if (!list || !popup) return SP<auto_complete_window>();
    SP<auto_complete_window> window(new auto_complete_window(std::move(list), std::move(popup), {},
                                                             read_popup_font(*control->current_view()), anchor,
                                                             visible_rows));
    auto_complete_window* const made = window.get();
    made->source_ = std::move(source);
    made->control = control;
    // The plain pointer avoids a reference cycle, since the window owns this callback. The source
    // is looked up at each call, so rows come from the new one after replace_list.
    made->services.row_texts = [made](int row) { return completion_row_texts_of(*made->source_, row); };
    made->services.definitions = std::move(definitions);
    made->services.run_command = [control](std::string const& command) { control->run_command_string(command); };
    return window;
}

auto_complete_window::auto_complete_window(SP<list_control_interface> list, SP<text_control_popup_window> popup,
                                           auto_complete_popup_services services, popup_font font, int64_t anchor,
                                           uint32_t visible_rows)
    : popup_(std::move(popup)),
      services(std::move(services)),
      font(std::move(font)),
      anchor_(anchor),
      visible_rows_(visible_rows) {
    install_list(std::move(list));
    // The member is named explicitly because the parameter of the same name has been moved from.
    popup_->details_pane().set_font(this->font);
}

auto_complete_window::~auto_complete_window() = default;

// The popup is handed a plain pointer; the window's own reference keeps the list alive. Presses on
// the list do not take the focus.
void auto_complete_window::install_list(SP<list_control_interface> list) {
    list_ = std::move(list);
    popup_->set_list(list_.get());
    list_->set_press_takes_focus(false);
}

// The old list loses its handler before its reference is dropped. The pane is hidden and the flag
// cleared together, otherwise the next show_details_pane(true) would return early with the pane
// still hidden. The remembered width survives the swap.
void auto_complete_window::replace_list(SP<list_control_interface> list, int64_t anchor, uint32_t visible_rows) {
    list_->set_handler(nullptr);
    popup_->set_details_pane_shown(false);
    details_visible = false;
    visible_rows_ = visible_rows;
    install_list(std::move(list));
    anchor_ = anchor;
    popup_->move_anchor(anchor);
}

// Needs the control that open_for stores; a window built over given parts has none and must use
// the other overload.
void auto_complete_window::replace_list(SP<auto_complete_source> source, int64_t anchor, uint32_t visible_rows) {
    SP<list_control_interface> list = control->make_completion_list(source.get());
    source_ = std::move(source);
    replace_list(std::move(list), anchor, visible_rows);
}

void auto_complete_window::set_list_classes() {
    popup_->set_theme_class("popup_control auto_complete_popup");
    list_->set_theme_class("auto_complete");
    list_->set_rows_fill_width(true);
}

void auto_complete_window::set_list_handler(table_control_handler* handler) { list_->set_handler(handler); }

void auto_complete_window::move_anchor(int64_t point) {
    anchor_ = point;
    popup_->move_anchor(point);
}

bool auto_complete_window::is_open() { return popup_->is_open(); }

void auto_complete_window::show_details_pane(bool wanted) {
    if (wanted == details_visible) return;
    popup_->set_details_pane_shown(wanted);
    details_visible = wanted;
}

// Finds the widest annotation first, then measures the triggers beside it. The result therefore
// has room for the widest trigger and the widest annotation together, even when they belong to
// different rows.
std::pair<double, double> auto_complete_window::measure_popup_width(std::vector<int32_t> const& widest_triggers,
                                                                    std::vector<int32_t> const& widest_annotations,
                                                                    double available) {
    SP<completion_row_sample> sample = popup_->make_row_sample(font);
    sample->set_trigger("trigger", {});
    sample->set_annotation("annotation");
    std::string widest_annotation;
    // Starting below zero lets an annotation of zero width still count as found and replace the
    // last one tried.
    double widest = -1;
    for (int32_t row : widest_annotations) {
        std::string const annotation = services.row_texts(row).annotation;
        sample->set_annotation(annotation);
        double const width = sample->annotation_width();
        if (width > widest) {
            widest = width;
            widest_annotation = annotation;
        }
    }
    if (widest >= 0) sample->set_annotation(widest_annotation);
    // With no trigger rows the placeholder trigger gives the width; otherwise the placeholder must
    // not count, so the maximum starts at 0.
    double row_width = widest_triggers.empty() ? sample->preferred_width(available) : 0;
    for (int32_t row : widest_triggers) {
        completion_row_texts const texts = services.row_texts(row);
        sample->set_trigger(texts.trigger, texts.matched);
        row_width = std::max(row_width, sample->preferred_width(available));
    }
    return {row_width, sample->trigger_offset()};
}

double auto_complete_window::row_height() { return popup_->scroll_area().vertical_step(); }

// At a scale of 1, a view 1000 wide with a bar of 10 and insets of 10 leaves 800 - 20 = 780 for a
// row. A row width of 400 then gives a popup 420 wide, before the minimum of 150, or 250 with
// details.
bool auto_complete_window::update_layout(std::vector<int32_t> const& widest_triggers,
                                         std::vector<int32_t> const& widest_annotations, double view_width) {
    scroll_area_interface& area = popup_->scroll_area();
    double const bar = area.vertical_bar_width();
    double const insets = list_->left_inset() + list_->right_inset();
    double const available = std::min(view_width * 0.8, to_device_pixels(1200)) - bar - insets;
    auto const [row_width, offset] = measure_popup_width(widest_triggers, widest_annotations, available);

    double width = bar + insets + std::min(available + offset, row_width);
    width = std::max(width, to_device_pixels(details_visible ? 250 : 150));
    // From a remembered 420, a new width of 330 changes nothing, while 310 is taken because it is
    // below 320. The trigger offset changes only along with the width, so the popup is not shifted
    // sideways by small differences.
    if (width > width_memory || (width_memory > shrink_step && width < width_memory - shrink_step)) {
        width_memory = width;
        trigger_offset = offset;
    }

    double const details = details_visible ? popup_->details_pane().preferred_height(width_memory) : 0;
    double const row = row_height();
    // Twelve rows of height 20 with details 50 high lose ceil(2.5) = 3 and leave 9. At least one
    // row remains however tall the details are, and a row height of 0 skips the division.
    double rows = visible_rows_;
    if (row > 0) rows -= std::ceil(details / row);
    area.set_viewport_limits({width_memory, row}, {width_memory, row * std::max(rows, 1.0)});

    // Read before placing, so the selected row is revealed only when the popup opens and later
    // layouts leave the scroll position alone.
    bool const was_open = popup_->is_open();
    bool const open = popup_->place_and_open(trigger_offset + list_->left_inset());
    if (open && !was_open) list_->reveal_row(list_->selected_row());
    return open;
}

// The characters are a set, not a sequence: "print()" becomes "print" and "foo->bar()" becomes
// "foo->bar". A trigger made only of them gives an empty string.
std::string trigger_for_lookup(std::string const& trigger) {
    std::size_t const end = trigger.find_last_not_of(" .[]():->");
    return end == std::string::npos ? std::string() : trigger.substr(0, end + 1);
}

// The row's details are taken as minihtml just as they stand, while the link target is escaped
// because it sits inside a quoted attribute. Three definitions read "3 Definitions", a single one
// "Definition" without a number. The "No details" text appears only when the kind name is empty
// too.
std::string completion_details_html(completion_row_texts const& row, completion_definitions const& definitions) {
    std::string html = row.details;
    if (definitions.count >= 1) {
        if (!html.empty()) html += " | ";
        value args;
        args.set_object()["symbol"] = value(definitions.symbol);
        std::string const target = "corv:" + format_command_string("auto_complete_goto_definition", args);
        html += "<a href='" + html_escape(target) + "'>";
        if (definitions.count > 1) html += std::to_string(definitions.count) + " ";
        html += definitions.count > 1 ? "Definitions" : "Definition";
        html += "</a>";
    }
    if (html.empty() && row.kind_name.empty()) html = "<em>No details</em>";
    return html;
}

void auto_complete_window::show_details(int row) {
    if (row < 0 || !details_visible) return;
    completion_row_texts const texts = services.row_texts(row);
    popup_details_pane& pane = popup_->details_pane();
    pane.set_kind_name(texts.kind_name);
    std::string const symbol = trigger_for_lookup(texts.trigger);
    // The definition lookup is optional; without it a default value stands in.
    completion_definitions const definitions =
        services.definitions ? services.definitions(symbol, texts.origin) : completion_definitions{};
    pane.details_text().set_html(completion_details_html(texts, definitions));
}

// Only the first link of the details counts. The five characters dropped are the "corv:" that
// completion_details_html puts before the command, and a target with another scheme is ignored.
void auto_complete_window::open_link() {
    std::string const target = popup_->details_pane().details_text().first_link_target();
    substring const link(target);
    if (link.begins_with("corv:")) {
        if (services.run_command) services.run_command(target.substr(5));
    } else if (link.begins_with("http://") || link.begins_with("https://")) {
        px_show_uri(target.c_str());
    }
}

rect auto_complete_window::link_rect() { return popup_->details_pane().details_text().first_link_rect(); }

void auto_complete_window::set_base_colour(uint32_t packed) {
    list_->set_base_colour(packed);
    popup_->set_base_colour(packed);
}

// The handler is detached first, so it hears nothing from the list while the popup closes.
void auto_complete_window::close() {
    list_->set_handler(nullptr);
    popup_->close();
}
