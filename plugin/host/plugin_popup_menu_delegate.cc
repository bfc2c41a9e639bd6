/*
 * Turns a menu entry's command text back into its index for the plug-in's callback. The command
 * handler and the destructor share one flag, so a choice and the closing -1 are never both sent.
 */
#include "plugin/host/plugin_popup_menu_delegate.h"

#include <charconv>

plugin_popup_menu_delegate::~plugin_popup_menu_delegate() {
    if (!answered && on_select) on_select->call_int(-1);
}

void plugin_popup_menu_delegate::run_menu_command(substring command, px_window_t*, px_popup_point const*, bool,
                                                  bool) {
    int32_t index = -1;
    auto const [end, error] = std::from_chars(command.begin, command.end, index);
    // The whole text must be a number: "3" passes, "3x" and "-1" do not. A refused command leaves
    // answered false, so the destructor still reports -1.
    if (answered || error != std::errc() || end != command.end || index < 0) return;
    answered = true;
    if (on_select) on_select->call_int(index);
}
