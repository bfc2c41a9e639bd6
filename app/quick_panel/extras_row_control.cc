/*
 * Builds the control for one quick-panel row from a filter entry and its optional extras. The
 * entry's text is split at the first tab into caption and hint, then the kind badge and the detail
 * lines are made, and all of them go into one line control. Only once that exists can the labels
 * be told which row they belong to, so linking them is the last step.
 */
#include "app/quick_panel/extras_row_control.h"

#include "app/quick_panel/symbol_kind_names.h"
#include "core/utf_conversions.h"
#include "html/control/html_faux_filter_label_control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_line_control.h"
#include "ui/filter/filter_source.h"
#include "ui/label/label_control.h"

namespace {

// Between the detail lines of formats 2 to 4.
constexpr char detail_separator = '\x1f';

}  // namespace

SP<faux_filter_label_control> quick_panel_row_label(substring text, char const* classes) {
    SP<faux_filter_label_control> label(new faux_filter_label_control(text));
    label->set_theme_class(substring(classes));
    return label;
}

SP<control> make_extras_row_control(filter_source const& source, unsigned filter_flags, filter_entry const& entry,
                                    quick_panel_row_extras const* details, uint64_t detail_lines, bool show_kind,
                                    SP<faux_filter_label_control> key_label) {
    substring const text(entry.text, entry.text + entry.text_length);
    char const* const tab = text.find('\t');

    SP<filter_label_control> label(new filter_label_control(true, false));
    label->set_theme_class(substring("quick_panel_label"));
    label->matched = source.highlight_positions(entry, filter_flags);
    // "Open\tfile" gives the label "Open" and the hint "file"; text without a tab is all label.
    label->set_text(tab ? substring(text.begin, tab) : text);

    substring hint = tab ? substring(tab + 1, text.end) : substring();
    // The annotation is a fallback: a tab with nothing after it, as in "Open\t", also lets it
    // through.
    if (hint.empty() && details) hint = details->annotation;
    SP<faux_filter_label_control> hint_label;
    if (!hint.empty()) {
        hint_label = quick_panel_row_label(hint, "quick_panel_path_label quick_panel_label hint");
        hint_label->set_max_chars(128);
    }

    SP<label_control> kind_label;
    if (show_kind) {
        if (details && details->kind_letter) {
            // Four bytes hold the longest UTF-8 sequence of one code point.
            unsigned char letter[4];
            bool invalid = false;
            int const size = utf8_encode_codepoint(static_cast<int>(details->kind_letter), letter, &invalid);
            char const* const bytes = reinterpret_cast<char const*>(letter);
            kind_label = new label_control(substring(bytes, bytes + size));
            substring const tip = !details->kind_name.empty()
                                      ? details->kind_name
                                      : default_name_for_kind(static_cast<symbol_kind>(details->kind_id));
            kind_label->set_tool_tip(tip.str());
        } else {
            // The empty badge keeps the column, so captions line up with rows that have a kind.
            kind_label = new label_control(substring());
        }
        kind_label->set_theme_class(substring("kind_label"));
    }

    std::vector<SP<control>> lines;
    substring rest = details ? details->details : substring();
    bool const html_lines = details && (details->format == 3 || details->format == 4);
    // Exactly detail_lines labels are made, whatever the text holds. With format 2, three lines
    // and two parts "a" and "b", the labels are "a", "b" and an empty one; parts beyond the count
    // are dropped. Below format 2 the text is not split and goes whole into the first line.
    for (uint64_t i = 0; i < detail_lines; ++i) {
        char const* end = details && details->format >= 2 ? rest.find(detail_separator) : nullptr;
        substring const line(rest.begin, end ? end : rest.end);
        rest = end ? substring(end + 1, rest.end) : substring(rest.end, rest.end);
        char const* const classes = "quick_panel_path_label quick_panel_detail_label";
        // Empty lines become plain labels even in the HTML formats, so the list can hold both
        // types.
        if (html_lines && !line.empty()) {
            SP<html_faux_filter_label_control> html(new html_faux_filter_label_control());
            html->set_theme_class(substring(classes));
            html->set_html(line.str());
            lines.push_back(html);
        } else {
            lines.push_back(quick_panel_row_label(line, classes));
        }
    }

    // A row without extras takes the theme class of the ambiguous kind.
    symbol_kind const kind = details ? static_cast<symbol_kind>(details->kind_id) : symbol_kind::ambiguous;
    SP<filter_line_control> line_control(new filter_line_control(
        substring(theme_class_from_symbol_kind(kind)), kind_label,
        substring(kind_label ? "symbol_container" : "item_container"), label, key_label, hint_label, lines));
    label->set_row(line_control.get());
    if (key_label) key_label->set_row(line_control.get());
    if (hint_label) hint_label->set_row(line_control.get());
    for (SP<control> const& l : lines) {
        // The loop above puts only these two types in the list, which is what makes the
        // static_cast valid when the dynamic_cast fails.
        if (auto* html = dynamic_cast<html_faux_filter_label_control*>(l.get()))
            html->set_row(line_control.get());
        else
            static_cast<faux_filter_label_control*>(l.get())->set_row(line_control.get());
    }
    return line_control;
}
