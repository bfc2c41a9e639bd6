#pragma once
// Commands that ask for input in the command palette before they run, and
// their input steps. Plug-in commands implement both through the plug-in
// host; the palette only calls them in order and acts on the answers.

#include <memory>
#include <string>

#include "app/quick_panel/input_step.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"

class command_input_handler;

// What a step answers when asked for the one after it.
struct next_input_answer {
    enum class kind { none, back, handler };
    kind what = kind::none;
    std::unique_ptr<command_input_handler> handler;  // with kind::handler

    static next_input_answer none() { return {}; }
    static next_input_answer back() { return {kind::back, nullptr}; }
    static next_input_answer step(std::unique_ptr<command_input_handler> h) {
        return h ? next_input_answer{kind::handler, std::move(h)} : next_input_answer{};
    }
};

class command_input_handler {
public:
    virtual ~command_input_handler() = default;

    // Sets the arguments' member named name() to the chosen value.
    virtual void write_argument(value* args, value const& chosen) = 0;
    virtual std::string name() = 0;
    // Fills the step; true for a list step, false for a text step.
    virtual bool setup(value const& args, value_map const* context, input_step* out, memory_arena* arena) = 0;
    virtual next_input_answer next_input(value const& args, value_map const* context) = 0;
    virtual input_preview preview(value const& args, value_map const* context, value const& chosen) = 0;
    virtual bool validate(value const& chosen, substring text) = 0;
    virtual void cancel() = 0;
    virtual void confirm(value const& chosen, substring text) = 0;
    // The chip text that stands for a chosen value.
    virtual std::string description(value const& chosen, substring text) = 0;
    virtual value row_value(int row) = 0;
    // A value the step takes without asking; null when none.
    virtual value preset_value(value const& args, value_map const* context) = 0;
};

// Borne by a command beside `command`; the palette finds it by a cast.
class input_command {
public:
    virtual ~input_command() = default;
    // The chip text of the command itself; may be empty.
    virtual std::string input_description() = 0;
    // The first step; none when the command needs no input for these
    // arguments, back to return to the list of commands.
    virtual next_input_answer create_input_handler(value const& args, value_map const* context) = 0;
};
