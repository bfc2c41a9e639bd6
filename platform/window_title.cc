#include "platform/window_title.h"

#include "platform/native_window.h"

std::string window_title_text(char const* text, char const* application_name, unsigned marks) {
    std::string title = text ? text : "";
    if (!title.empty()) title += " - ";
    title += application_name;
    char const* separator = " (";
    for (auto const& [bit, name] : {std::pair{px_title_safe_mode, "SAFE MODE"}, std::pair{px_title_sudo, "SUDO"}}) {
        if (!(marks & bit)) continue;
        title += separator;
        title += name;
        separator = " / ";
    }
    if (marks & (px_title_safe_mode | px_title_sudo)) title += ")";
    return title;
}
