#pragma once
// The windows that are not editor windows (about, indexing status,
// attribution, changelog): they close without asking, are forgotten when
// their native window is gone, and follow the application's theme. Owned
// by the application's window list, which lives as long as the windows.
// Main thread.

#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "platform/interfaces/window.h"
#include "render/color.h"
#include "ui/title_bar/title_bar_control.h"

class control;
class theme;

// The theme palette's background colour; black without a theme.
color theme_background(theme const* t);

class secondary_window_list final : public window_handler {
public:
    secondary_window_list() = default;
    secondary_window_list(secondary_window_list const&) = delete;
    secondary_window_list& operator=(secondary_window_list const&) = delete;

    // A title bar around the content; with a theme both carry its lightness
    // and the title bar's subtree gets it.
    static SP<title_bar_control> wrap_secondary_content(control* content, theme* t);
    // The list handles the window from now on; `gone` (optional) runs when
    // the native window is gone.
    void add_secondary_window(window* native, function<void()> gone = nullptr);

    void set_theme(theme* t);
    void apply_lightness(color background);
    // The first open window whose content has the theme class, or null.
    window* find_window_showing(substring theme_class_name) const;
    // Every open window, oldest first.
    std::vector<window*> windows() const;
    // The application is ending: every window is closed.
    void close_all();

    // --- window_handler
    bool can_close(window*) override { return true; }
    void close_requested(window*, function<void(bool) &&> answer) override { std::move(answer)(true); }
    void closed(window* gone) override;

private:
    struct entry {
        SP<title_bar_control> root;
        window* native;
        function<void()> gone;
    };
    std::vector<entry> open_;
};
