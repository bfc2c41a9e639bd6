/*
 * Shows an HTML document through a control placed in a scroll area, and restyles it whenever the
 * window's settings change. Construction registers the settings listener, wires the control to the
 * sheet, then styles the document before filling it. apply_style turns the settings into one
 * stylesheet and three cached colours, then tells the holder. The control points back at its sheet
 * with a raw pointer, which the destructor clears because the control is reference counted and can
 * outlive the sheet.
 */
#include "app/window/sheet_kinds/html_sheet.h"

#include <utility>

#include "app/window/sheet_kinds/html_sheet_font_css.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "core/settings.h"
#include "platform/interfaces/input_event.h"
#include "render/font_options.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/scheme_css.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

// The union of the rendering flags of the "font_options" words.
uint32_t font_option_bits(settings const& layer) {
    // A missing or non-array setting gives 0, and entries that are not strings are skipped, so a
    // malformed setting loses only its bad words.
    value const* options = layer.get("font_options");
    if (!options || options->kind() != vkARRAY) return 0;
    uint32_t bits = 0;
    for (value const& word : options->as_array()) {
        if (word.kind() == vkSTRING) bits |= parse_font_render_option(word.as_string()).bits;
    }
    return bits;
}

}  // namespace

sheet_html_control::sheet_html_control(html_sheet* owner) : owner(owner) {
    set_theme_class("sheet_html_control sheet_contents");
}

bool sheet_html_control::on_input(input_event const& event) {
    // Only a button 1 event with a non-zero click count is consumed here; html_control never sees
    // that press, but gets everything else.
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks != 0) {
        focus(nullptr);
        return true;
    }
    return html_control::on_input(event);
}

void sheet_html_control::on_focus_gained() {
    // Null once the sheet is destroyed, while something else may still hold the control.
    if (!owner) return;
    if (sheet::handler* h = owner->holder()) h->on_sheet_focused(owner);
}

void sheet_html_control::on_style_changed() {
    if (on_style) on_style();
}

html_sheet::html_sheet(TextServices* services, SP<settings> window_settings, std::string name,
                       std::string const& contents)
    : services(services), window_settings(std::move(window_settings)), name_(std::move(name)) {
    // Registered under this, the same key the destructor clears, since the callback holds a bare
    // pointer to the sheet.
    if (this->window_settings) this->window_settings->add_on_change(this, [this] { apply_style(); });
    control_ = SP<sheet_html_control>(new sheet_html_control(this));
    container = SP<scroll_area_control>(new scroll_area_control(control_.get(), control_.get()));
    control_->on_style = [area = container.get()] { area->update_scroll_bars(); };
    apply_style();
    set_contents(contents);
}

html_sheet::~html_sheet() {
    // The settings are shared and may live on, so the listener goes first; a later change would
    // otherwise call into a destroyed sheet.
    if (window_settings) window_settings->clear_on_change(this);
    control_->owner = nullptr;
    control_->on_style = nullptr;
    run_on_close();
}

void html_sheet::set_contents(std::string const& contents) { control_->set_html(contents, html_content_markup); }

void html_sheet::apply_style() {
    SP<Styler> styler;
    if (window_settings) {
        std::string scheme;
        window_settings->color_scheme_name(&scheme, default_scheme);
        styler = services->color_schemes->get_styler(scheme);
    } else {
        styler = services->color_schemes->default_styler();
    }
    SchemeGlobals const& globals = styler->globals();
    colors[0] = {globals.background.to_rgba32()};
    colors[1] = {globals.foreground.to_rgba32()};
    colors[2] = {globals.accent.to_rgba32()};

    // Without window settings an empty layer is read, so each lookup below falls back: Monospace
    // at 10 points and no font flags.
    settings const empty;
    settings const& layer = window_settings ? *window_settings : empty;
    std::string const face = string_setting(layer, "font_face", "Monospace");
    double const size = number_setting(layer, "font_size", 10);
    html_stylesheet style;
    // A compiled scheme's sheet CSS begins with its colour variables; the
    // built-in default styler has none of its own.
    std::string const& scheme_css = globals.sheet_css.empty() ? default_sheet_css(globals) : globals.sheet_css;
    // The font rule comes first, so a scheme rule of equal specificity wins over it in the
    // cascade.
    style.css = html_sheet_font_css(face, size) + scheme_css;
    style.root_classes = globals.lightness_class;
    style.font_flags = font_option_bits(layer);
    control_->set_stylesheet(style);
    if (sheet::handler* h = holder()) h->on_sheet_status_changed(this);
}

void html_sheet::set_name(substring name) { rename_sheet(*this, &name_, name); }

packed_color html_sheet::tint_color() {
    // White is the answer when the control writes no background.
    uint32_t background = 0xffffffffu;
    control_->background_color(&background);
    return {background};
}

SP<sheet> html_sheet::clone() {
    // The copy shares the settings and takes the text the control holds now; later changes to
    // either document do not reach the other.
    return SP<sheet>(new html_sheet(services, window_settings, name_, control_->html()));
}

::control* html_sheet::container_control() { return container.get(); }

bool html_sheet::to_session(value* entry, sheet_session_writer&) {
    value_map& members = entry->set_object();
    members["type"] = value("html");
    members["file"] = value(name_);
    members["contents"] = value(control_->html());
    return true;
}

void html_sheet::from_session(value const& entry, sheet_session_reader const&) {
    std::string name, contents;
    entry.get_member("file", &name);
    entry.get_member("contents", &contents);
    set_name(name);
    set_contents(contents);
    apply_style();
}
