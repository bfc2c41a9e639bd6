/*
 * Shows an HTML document from disk in a window of its own. show_document_window starts a
 * background read and continues on the main queue, where it builds the themed content, wraps it,
 * creates the native window and registers it with the list. show_attribution and show_changelog
 * only choose the kind and the path. The window factory and the list are held as plain pointers
 * across the read, so both must still exist when it finishes.
 */
#include "app/secondary_windows/document_window.h"

#include <optional>
#include <utility>

#include "app/secondary_windows/secondary_window_list.h"
#include "core/application_paths.h"
#include "core/async_file_system.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "platform/interfaces/window.h"
#include "render/lightness_name.h"
#include "render/ui_scale.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

// An ordinary top-level window.
constexpr unsigned document_window_flags = 1;
// 1,073,741,824 bytes, the limit handed to read_file.
constexpr unsigned long document_size_limit = 1ul << 30;

palette palette_of(theme const& t) {
    palette p;
    // The palette counts from 0 and the theme from 1, so colors[0] comes from palette_color(1).
    for (int i = 0; i < palette::count; ++i) p.colors[i] = {t.palette_color(i + 1)};
    return p;
}

}  // namespace

document_window_kind const attribution_window_kind = {"Licenses & Attribution", "attribution_window window",
                                                      "attribution: unable to read "};
document_window_kind const changelog_window_kind = {"Changelog", "changelog_window window",
                                                    "changelog: unable to read "};

html_stylesheet document_stylesheet(theme const* t) {
    html_stylesheet style;
    // Without a theme the stylesheet keeps its defaults.
    if (!t) return style;
    string_buffer css;
    palette_of(*t).write_css_variables(&css);
    style.css = css.str();
    style.root_classes = lightness_name(theme_background(t));
    style.font_flags = t->font_options();
    return style;
}

document_window::document_window(char const* classes, std::string const& html, theme* t)
    : document_(new html_control) {
    set_theme_class(classes);
    document_->set_html(html, html_content_markup);
    document_->set_stylesheet(document_stylesheet(t));
    SP<scroll_area_control> area(new scroll_area_control(document_.get(), document_.get()));
    add_child(area.get());
}

std::string attribution_path(bool development) {
    if (development) return get_builtin_packages_path() + "/../third_party/attribution.html";
    return get_executable_path() + "/attribution.txt";
}

// The parts are joined without separators, so notes_folder must bring its own slashes: "/notes/"
// and "stable" add "/notes/stable_release_notes.html" to the packages path. An installed program
// uses neither argument.
std::string changelog_path(bool development, std::string const& channel, std::string const& notes_folder) {
    if (development) return get_builtin_packages_path() + notes_folder + channel + "_release_notes.html";
    return get_executable_path() + "/changelog.txt";
}

void show_document_window(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t,
                          document_window_kind const& kind, std::string const& path, function<void(window*)> opened) {
    // The continuation owns its theme, path and callback but keeps only a reference to kind, which
    // must therefore outlive the read, as the two constants above do.
    files->read_file(path, document_size_limit)
        .then(&px_main_work_queue(), [factory, list, t = std::move(t), &kind, path,
                                      opened = std::move(opened)](std::optional<std::string> const& text) mutable {
            window* native = nullptr;
            // Only a missing value means failure; an empty string still goes on to open a window.
            if (!text) {
                log_helper() << kind.unreadable << path;
            } else {
                SP<document_window> content(new document_window(kind.classes, *text, t.get()));
                SP<title_bar_control> root = secondary_window_list::wrap_secondary_content(content.get(), t.get());
                native = factory->create_window(nullptr, kind.title, document_window_flags, root.get(),
                                                to_device_pixels(800), to_device_pixels(700));
                if (native) {
                    list->add_secondary_window(native);
                    native->show(true);
                }
            }
            // Runs on each outcome: with null after an unreadable file or when the factory made no
            // window, otherwise with the window already listed and shown.
            if (opened) opened(native);
        });
}

void show_attribution(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t) {
    show_document_window(files, factory, list, std::move(t), attribution_window_kind,
                         attribution_path(is_development_mode()));
}

void show_changelog(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t,
                    std::string const& channel, std::string const& notes_folder) {
    show_document_window(files, factory, list, std::move(t), changelog_window_kind,
                         changelog_path(is_development_mode(), channel, notes_folder));
}
