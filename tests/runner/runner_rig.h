#pragma once
// The real plugin_runner-3.14 (or, with the members below changed before
// SetUp, plugin_runner-3.3) against the test process, which plays the
// editor over real channels. A probe rides on the runner's import of
// corvane: a copy of the runner whose corvane package ends by running a
// probe script.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"

namespace fs = std::filesystem;

class editor_side : public transport_side {
public:
    void handle_protocol_message(uint64_t, string_buffer const&) override {}
    bool connection_enabled(uint64_t) override { return true; }
    shm_channel* call_channel(shm_bundle* bundle) override { return bundle->write_channel; }
};

// Probe code: attempt(call) gives the call's repr, or its exception's type
// and text.
std::string const probe_attempt = R"(
import corvane_api
def attempt(call):
    try:
        return repr(call())
    except Exception as e:
        return '%s %s' % (type(e).__name__, e)
)";

inline std::string read_text(fs::path const& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class runner_rig : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("runner_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        for (char const* folder : {"data", "local", "builtin", "bin"}) fs::create_directories(root / folder);
        shm_bundle::config(1);
        bundle = shm_bundle::init(0);
        ASSERT_TRUE(create_runner_channels(bundle, unsigned(getpid()), "-" + version, &error)) << error;
        set_transport_side(&side);
    }
    void TearDown() override {
        if (runner > 0) {
            kill(runner, SIGKILL);
            finish();
        }
        destroy_runner_channels(bundle, unsigned(getpid()), "-" + version);
        set_transport_side(nullptr);
        fs::remove_all(root);
    }

    // A copy of the runner whose corvane import ends with the probe; the
    // packages go to `packages` (by default where the release layout has
    // them).
    fs::path probed_runner(std::string const& probe, fs::path const& bin, fs::path packages = {}) {
        if (packages.empty()) packages = bin / "Lib" / package_folder;
        fs::create_directories(bin);
        fs::create_directories(packages);
        fs::path const copy = bin / program.filename();
        fs::copy_file(program, copy);
        fs::copy(program.parent_path() / "Lib" / package_folder, packages, fs::copy_options::recursive);
        std::ofstream(root / "probe.py") << probe;
        std::ofstream(packages / "corvane/__init__.py", std::ios::app)
            << "\nexec(compile(open('" << (root / "probe.py").string() << "').read(), 'probe', 'exec'))\n";
        return copy;
    }
    fs::path probed_runner(std::string const& probe) { return probed_runner(probe, root / "bin"); }

    void start(fs::path const& program, std::vector<std::string> arguments) {
        std::string const out = (root / "stdout").string();
        runner = fork();
        if (runner == 0) {
            if (std::freopen(out.c_str(), "w", stdout)) dup2(fileno(stdout), 2);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (auto& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }

    std::vector<std::string> editor_arguments() {
        return {std::to_string(getpid()), "/opt/editor/corvane_text", "", "false", (root / "data").string(),
                (root / "local").string(), (root / "builtin").string()};
    }

    int finish() {
        int status = 0;
        int64_t const give_up = time_now_milliseconds() + 60000;
        while (waitpid(runner, &status, WNOHANG) == 0) {
            if (time_now_milliseconds() > give_up) kill(runner, SIGKILL);
            sleep_in_ms(5);
        }
        runner = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The next request on "arecv"; false when the channel failed.
    bool next_request(string_buffer* message) { return shm_read(bundle->async_read_channel, message, 10, 0); }

    void send_shutdown() {
        uint32_t const id = 1;
        ASSERT_TRUE(shm_write(bundle->write_channel, &id, sizeof id));
    }

    // Takes request 1, sends event 1 and expects the orderly end. The
    // report of the listened hooks (282) that loading corvane_plugin sends
    // may come first.
    void end_after_ready() {
        string_buffer message;
        uint32_t id = 0;
        do {
            ASSERT_TRUE(next_request(&message));
            std::memcpy(&id, message.data, std::min<size_t>(message.length, 4));
        } while (id == 282);
        EXPECT_EQ(id, 1u);
        send_shutdown();
        EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
    }

    // The runner under test, its channel suffix without the "-", and its
    // folder of Python packages under "Lib".
    fs::path program = RUNNER_PATH;
    std::string version = "3.14";
    std::string package_folder = "python314";

    fs::path root;
    shm_bundle* bundle = nullptr;
    editor_side side;
    std::string error;
    pid_t runner = -1;
};

