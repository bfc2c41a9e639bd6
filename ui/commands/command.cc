/*
 * Supplies the default behaviour of commands. The forms that take a context drop it and call the
 * virtual form without one, so a command that needs the context overrides the longer form and the
 * rest override the shorter.
 */
#include "ui/commands/command.h"

#include "ui/commands/caption_from_command_name.h"

std::string command::caption(value const& args, value_map const*) { return caption(args); }

void command::run(value const& args, value_map const*) { run(args); }

bool command::is_enabled(value const& args, value_map const*) { return is_enabled(args); }

bool command::is_visible(value const& args, value_map const*) { return is_visible(args); }

std::string command::caption(value const&) { return caption_from_command_name(name()); }

void command::run(value const&) {}

bool command::is_enabled(value const&) { return true; }

bool command::is_visible(value const& args) {
    substring platform;
    // A missing or non-string "platform" fails the read and leaves the command visible.
    if (!args.get_member("platform", &platform)) return true;
    return platform == "Linux";
}

bool command::is_checked(value const&) { return false; }
