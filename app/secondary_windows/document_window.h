#pragma once
// The licences and attribution window and the changelog window: an HTML
// file read in the background and shown in the theme's colours, each open
// making one more window. A file that cannot be read is logged and opens
// nothing.

#include <string>

#include "app/secondary_windows/secondary_window_content.h"
#include "core/function.h"
#include "html/control/html_control.h"

class async_file_system;
class secondary_window_list;
class theme;
class window;
class window_factory;

class document_window final : public secondary_window_content {
public:
    // `classes`: the theme class names, e.g. "changelog_window window".
    document_window(char const* classes, std::string const& html, theme* t);
    html_control* document() const { return document_.get(); }

private:
    SP<html_control> document_;
};

// The stylesheet of a document shown in the interface: the palette's
// variables, the background's lightness and the theme's font bits.
html_stylesheet document_stylesheet(theme const* t);

// Where the two files are, in an installed program and in the build tree.
std::string attribution_path(bool development);
std::string changelog_path(bool development, std::string const& channel, std::string const& notes_folder);

struct document_window_kind {
    char const* title;
    char const* classes;
    // What the log says before the path when the file cannot be read.
    char const* unreadable;
};
extern document_window_kind const attribution_window_kind;
extern document_window_kind const changelog_window_kind;

// Reads the file, then opens its window on the main thread; `opened`
// (optional) hears of the window, null when none opened.
void show_document_window(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t,
                          document_window_kind const& kind, std::string const& path,
                          function<void(window*)> opened = nullptr);
void show_attribution(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t);
void show_changelog(async_file_system* files, window_factory* factory, secondary_window_list* list, SP<theme> t,
                    std::string const& channel, std::string const& notes_folder);
