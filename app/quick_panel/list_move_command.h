#pragma once
// "move" of a filter list: {"by": "lines", "forward": bool} moves its
// selection one row; any other "by" is disabled.

#include <functional>

#include "ui/commands/command.h"

class list_move_command : public command {
public:
    explicit list_move_command(std::function<void(bool forward)> move) : move(std::move(move)) {}
    char const* name() const override { return "move"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override {
        substring by;
        bool forward = false;
        return args.get_member(substring("by"), &by) && args.get_member(substring("forward"), &forward) &&
               by == "lines";
    }
    void run(value const& args) override {
        bool forward = false;
        if (is_enabled(args) && args.get_member(substring("forward"), &forward)) move(forward);
    }

private:
    std::function<void(bool)> move;
};
