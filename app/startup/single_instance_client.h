#pragma once
// The client side of the single instance: a start of the editor hands its
// command line to the instance that runs for the same data folder, or
// starts a detached copy that becomes one, or becomes it itself.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_args.h"
#include "core/named_socket.h"
#include "core/result.h"
#include "core/substring.h"

// "Corvane Text." + the MD5 of the data folder's path in lower-case hex: each
// data folder (the safe-mode one too) has an instance of its own.
std::string single_instance_name(substring data_path);

// The argument vector of a copy started to be talked to (with "--wait" or
// "-"): it must be a separate instance, not one that hands over again.
std::vector<std::string> detached_child_arguments(command_line_args const& args);

// Where the hand-over reads standard input from and writes the edited
// result to.
struct handover_streams {
    int in = 0;
    FILE* out = stdout;
};

// Hands `args` over on `connection` and returns the exit status main ends
// with: the instance's answer, 1 when the transfer fails (said on standard
// error), 0 when there is no connection and no error.
int send_command_line(result<socket_handle, basic_error>&& connection, command_line_args* args,
                      handover_streams streams = {});

struct single_instance_start {
    int argc;
    char const* const* argv;
    std::string name;        // single_instance_name
    std::string executable;  // what a detached copy runs
};

// Settles who the instance is. Returns the status the process ends with when
// it handed its command line over (or left that to a copy), nothing when
// start-up goes on: as the instance, or without a server when none could be
// made, or when no display is named (a copy would fail unseen).
std::optional<int> settle_single_instance(single_instance_start const& start, command_line_args* args);
