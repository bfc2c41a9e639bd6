/*
 * Opens a terminal in a folder by trying one launcher after another until a process starts. A
 * desktop setting that only names that desktop's default terminal is passed over at first, so that
 * XFCE's own launcher gets its turn before it. The settings are then tried again without that
 * exception, and the fixed list comes last. Success means that the program was started, not that a
 * window appeared.
 */
#include "platform/desktop_integration/terminal.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "core/spawn_process.h"
#include "platform/desktop_integration/desktop_setting.h"

namespace {

bool same_ignoring_case(std::string const& a, char const* b) { return strcasecmp(a.c_str(), b) == 0; }

// argv must end with a null pointer, and its first entry is also the name looked up on PATH. The
// child is released, not waited for.
bool start_detached(char const** argv, char const* directory) {
    result<process_handle, basic_error> child = spawn_process(argv[0], argv, process_environment(), nullptr, nullptr,
                                                              nullptr, directory, spawn_search_path | spawn_detached);
    if (!child.ok()) return false;
    child.value().release();
    return true;
}

std::string current_desktop() {
    char const* desktop = getenv("XDG_SESSION_DESKTOP");
    // Consulted only when the first variable is unset; one that is set but empty still wins and
    // gives an empty name.
    if (!desktop) desktop = getenv("XDG_CURRENT_DESKTOP");
    return desktop ? desktop : "";
}

// A configured terminal, launched in the first pass unless it is the
// desktop's default, which the fixed list reaches anyway.
bool launch_unless(std::string const& configured, char const* default_terminal, char const* directory) {
    return !configured.empty() && configured != default_terminal && launch_terminal(configured.c_str(), directory);
}

}  // namespace

bool launch_terminal(char const* program, char const* directory) {
    char const* argv[] = {program, nullptr};
    return start_detached(argv, directory);
}

std::vector<std::string> terminal_candidates(std::string const& desktop) {
    std::vector<std::string> candidates = {"gnome-terminal", "konsole",    "xfce4-terminal",
                                           "mate-terminal",  "alacritty",  "tilix",
                                           "terminator",     "x-terminal-emulator", "kitty"};
    char const* preferred = nullptr;
    if (same_ignoring_case(desktop, "gnome") || same_ignoring_case(desktop, "ubuntu")) preferred = "gnome-terminal";
    if (same_ignoring_case(desktop, "KDE") || same_ignoring_case(desktop, "plasma")) preferred = "konsole";
    if (same_ignoring_case(desktop, "xfce")) preferred = "xfce4-terminal";
    if (same_ignoring_case(desktop, "mate")) preferred = "mate-terminal";
    if (preferred) {
        // Each preferred name is in the list, so the search succeeds and found + 1 is valid. The
        // rotation keeps the others in order: for "mate" the list starts mate-terminal,
        // gnome-terminal, konsole, xfce4-terminal, alacritty.
        auto const found = std::find(candidates.begin(), candidates.end(), preferred);
        std::rotate(candidates.begin(), found, found + 1);
    }
    return candidates;
}

bool px_open_terminal(char const* directory) {
    if (launch_terminal("xdg-terminal-exec", directory)) return true;

    std::string kde = read_desktop_setting("kreadconfig6 --group General --key TerminalApplication");
    // Asked only when the version 6 tool gave nothing. Each read blocks for up to its 2000 ms
    // limit, so the four reads here can take about 8 seconds when all of them stall.
    if (kde.empty()) kde = read_desktop_setting("kreadconfig5 --group General --key TerminalApplication");
    if (launch_unless(kde, "konsole", directory)) return true;
    // gsettings prints strings in single quotes, which read_desktop_setting strips; otherwise the
    // quotes would become part of the program name.
    std::string const mate = read_desktop_setting("gsettings get org.mate.applications-terminal exec");
    if (launch_unless(mate, "mate-terminal", directory)) return true;
    std::string const gnome = read_desktop_setting("gsettings get org.gnome.desktop.default-applications.terminal exec");
    if (launch_unless(gnome, "gnome-terminal", directory)) return true;

    std::string const desktop = current_desktop();
    if (same_ignoring_case(desktop, "xfce")) {
        char const* argv[] = {"exo-open", "--launch", "TerminalEmulator", nullptr};
        if (start_detached(argv, directory)) return true;
    }

    // This pass includes the defaults that launch_unless passed over, and tries once more those
    // that failed to start.
    for (std::string const& configured : {kde, mate, gnome}) {
        if (!configured.empty() && launch_terminal(configured.c_str(), directory)) return true;
    }
    for (std::string const& candidate : terminal_candidates(desktop)) {
        if (launch_terminal(candidate.c_str(), directory)) return true;
    }
    return false;
}
