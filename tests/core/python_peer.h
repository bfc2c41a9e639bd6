#pragma once
// A python3 script running beside a test, as the other end of a socket: the
// test reads the lines it prints while it runs and its status at the end.

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/spawn_process.h"

class python_peer {
public:
    python_peer(std::string const& script, std::vector<std::string> const& arguments) {
        auto pipe = pipe_files::create(0);
        if (!pipe.ok()) return;
        output = std::move(pipe->read_end);
        std::vector<char const*> argv = {"python3", "-c", script.c_str()};
        for (std::string const& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        auto child = spawn_process("python3", argv.data(), {}, nullptr, &pipe.value(), nullptr, nullptr,
                                   spawn_search_path);
        EXPECT_TRUE(child.ok()) << child.error();
        if (child.ok()) process = std::move(child).value();
    }

    // The next line it printed, without the line break; empty at its end.
    std::string read_line() {
        std::string line;
        while (line_end() == std::string::npos && fill()) {
        }
        std::string::size_type end = line_end();
        if (end == std::string::npos) end = pending.size();
        line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return line;
    }

    // Everything else it prints, once it has ended; its exit status in *status.
    std::string finish(int* status) {
        while (fill()) {
        }
        *status = -1;
        process.wait(status);
        return std::exchange(pending, std::string());
    }

private:
    std::string::size_type line_end() const { return pending.find('\n'); }

    // Reads more output, giving up after 10 s of silence so a broken test
    // cannot hang.
    bool fill() {
        if (!output) return false;
        pollfd watch = {output.fd, POLLIN, 0};
        if (poll(&watch, 1, 10000) <= 0) {
            ADD_FAILURE() << "the python peer fell silent";
            process.terminate();
            output.close();
            return false;
        }
        char buffer[4096];
        ssize_t const n = read(output.fd, buffer, sizeof buffer);
        if (n <= 0) {
            output.close();
            return false;
        }
        pending.append(buffer, size_t(n));
        return true;
    }

    owning_file_handle output;
    process_handle process;
    std::string pending;
};

// Sets or clears an environment variable for one scope, then puts back what
// was there.
class scoped_environment_variable {
public:
    scoped_environment_variable(char const* name, char const* value) : name(name) {
        char const* old = getenv(name);
        had_value = old != nullptr;
        if (old) previous = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~scoped_environment_variable() {
        if (had_value) {
            setenv(name, previous.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    scoped_environment_variable(scoped_environment_variable const&) = delete;
    scoped_environment_variable& operator=(scoped_environment_variable const&) = delete;

private:
    char const* name;
    bool had_value = false;
    std::string previous;
};
