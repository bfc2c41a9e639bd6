#pragma once
// "move" by lines at the edge of a history entry: up with the one caret or
// selection on its first row shows the older entry, down on its last row
// the newer one. Elsewhere it is disabled, so the entry's own caret
// movement keeps the keys.

#include <vector>

#include "ui/commands/command.h"

class history_command_listener;

class history_move_command final : public command {
public:
    explicit history_move_command(history_command_listener* listener) : listener_(listener) {}
    char const* name() const override { return "move"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;

private:
    history_command_listener* listener_;
};

// The commands a history entry adds to its command table.
void add_history_commands(history_command_listener* listener, std::vector<command*>* out);
