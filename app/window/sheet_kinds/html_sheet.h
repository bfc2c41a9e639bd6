#pragma once
// An HTML sheet: a named document that plug-ins fill, drawn by an HTML
// control in a scroll area and styled from the window's settings (the
// font face and size as a CSS rule, the colour scheme's colours and CSS).
// It is never modified, saves and closes at once and never asks anything.
//
// Main thread only.

#include <string>
#include <vector>

#include "app/window/sheet_kinds/sheet_callbacks.h"
#include "app/window/sheets/sheet.h"
#include "html/control/html_control.h"

class TextServices;
class html_sheet;
class scroll_area_control;
class settings;

// The control of an HTML sheet: a press focuses it, and it tells its
// sheet when it takes the focus or its style changes.
class sheet_html_control : public html_control {
public:
    explicit sheet_html_control(html_sheet* owner);

    bool on_input(input_event const& event) override;
    void on_focus_gained() override;
    void on_style_changed() override;

    // Cleared by the sheet as it goes.
    html_sheet* owner;
    function<void()> on_style;
};

class html_sheet : public sheet {
public:
    // The services outlive the sheet; the settings (the window's, may be
    // null) are followed: a change styles the document again.
    html_sheet(TextServices* services, SP<settings> window_settings, std::string name, std::string const& contents);
    ~html_sheet() override;
    html_sheet(html_sheet const&) = delete;
    html_sheet& operator=(html_sheet const&) = delete;

    void set_contents(std::string const& contents);
    // The font rule, the scheme's colours and CSS, and the tab colours from
    // the settings; the holder is told.
    void apply_style();
    sheet_html_control* control() const { return control_.get(); }

    substring name() override { return name_; }
    void set_name(substring name) override;
    std::string file_name() override { return {}; }
    unsigned modified_state() override { return 0; }
    packed_color tint_color() override;
    packed_color text_color() override { return colors[1]; }
    packed_color accent_color() override { return colors[2]; }
    SP<sheet> clone() override;
    bool is_loading() override { return control_->images_pending(); }
    void add_on_loaded(::control* owner, function<void()> f) override { on_loaded.add(owner, std::move(f)); }
    void remove_on_loaded(::control* owner) override { on_loaded.remove(owner); }
    void add_on_close(function<void()> f) override { on_close.push_back(std::move(f)); }
    void run_on_close() override { run_and_clear(on_close); }
    ::control* container_control() override;
    ::control* content_control() override { return control_.get(); }
    bool to_session(value* entry, sheet_session_writer& writer) override;
    void from_session(value const& entry, sheet_session_reader const& reader) override;
    void refresh_status() override {}

    // Without settings, or without a scheme named in them.
    static constexpr char default_scheme[] = "Velmora.corvane-color-scheme";

private:
    TextServices* services;
    SP<settings> window_settings;
    std::string name_;
    // Tint, text and accent, from the colour scheme.
    packed_color colors[3] = {{0xffffffff}, {0xff000000}, {0}};
    SP<sheet_html_control> control_;
    SP<scroll_area_control> container;
    std::vector<function<void()>> on_close;
    // Kept for their owners; the control's loads do not report back.
    on_loaded_list on_loaded;
};
