#pragma once
// A loopback server written in Python for tests: the script must print the
// port it listens on as its first line. Header only, since only test programs
// that link core (for spawning) use it.

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pipe_files.h"
#include "core/process_handle.h"
#include "core/spawn_process.h"

namespace test_support {

// The server as a child process, killed when the test ends. `port` stays
// empty when it could not be started.
class python_server {
public:
    explicit python_server(char const* script, std::vector<std::string> const& arguments = {}) {
        auto pipe = pipe_files::create(0);
        if (!pipe.ok()) return;
        std::vector<char const*> argv = {"python3", "-c", script};
        for (auto const& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        auto child = spawn_process("python3", argv.data(), {}, nullptr, &pipe.value(), nullptr, nullptr,
                                   spawn_search_path);
        EXPECT_TRUE(child.ok()) << child.error();
        if (!child.ok()) return;
        process = std::move(child).value();
        port = read_port(pipe->read_end.fd);
    }
    ~python_server() {
        process.terminate();
        process.wait(nullptr);
    }
    python_server(python_server const&) = delete;
    python_server& operator=(python_server const&) = delete;

    std::string port;

private:
    // The first line it prints, waiting at most 10 s so a broken server
    // cannot hang the test.
    static std::string read_port(int fd) {
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd watch = {fd, POLLIN, 0};
            char buffer[64];
            ssize_t n = 0;
            if (poll(&watch, 1, 10000) <= 0 || (n = read(fd, buffer, sizeof buffer)) <= 0) {
                ADD_FAILURE() << "the test server did not report its port";
                return {};
            }
            line.append(buffer, size_t(n));
        }
        return line.substr(0, line.find('\n'));
    }

    process_handle process;
};

}  // namespace test_support
