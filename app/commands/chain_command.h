#pragma once
// "chain": runs the commands of its "commands" argument in order, each
// given as {"command": name, "args": ...} or [name, args]; the first one
// not found (or not enabled for its arguments) stops the chain. Commands
// are looked up in the most recent window, then among the application's.

#include <memory>

class application_window_list;
class command;

std::unique_ptr<command> make_chain_command(application_window_list& windows);
