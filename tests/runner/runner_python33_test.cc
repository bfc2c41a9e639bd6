// plugin_runner-3.3 against this test process playing the editor over the
// "-3.3" channels: its command line, the interpreter its start-up rules
// give, and a package made for Python 3.3 loaded through event 40.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "plugin/transport/send_helper.h"
#include "plugin/transport/shm_bundle.h"
#include "tests/runner/runner_rig.h"

namespace {

// Fixture that points the shared rig at the 3.3 runner and adds what these tests need: a package
// on disk, event 40 to load a module from it, and a filter over the runner's requests for the log
// line the plug-in writes. A test writes its packages, starts the runner, loads a plug-in and
// compares its logged text. It then sends the shutdown and checks the exit status.
class runner_python33 : public runner_rig {
protected:
    // Set in the constructor because googletest runs it before SetUp, where the rig builds the
    // channel suffix from `version`. Set any later, the channels would carry "-3.14".
    runner_python33() {
        program = RUNNER33_PATH;
        version = "3.3";
        package_folder = "python33";
    }

    // The six entries: no interpreter flag after the crash handler id.
    std::vector<std::string> arguments33() {
        std::vector<std::string> arguments = editor_arguments();
        // editor_arguments() gives seven entries, and index 3 is the "false". What stays is the
        // process id, the editor path, the crash handler id and the three folders, in that order.
        arguments.erase(arguments.begin() + 3);
        return arguments;
    }

    void write_package_file(std::string const& package, std::string const& name, std::string const& text) {
        fs::create_directories(root / "data/Packages" / package);
        std::ofstream(root / "data/Packages" / package / name) << text;
    }

    // Request 3's texts on "arecv" until one starts with the prefix.
    std::optional<std::string> logged_text(std::string const& prefix) {
        // Requests that do not match are consumed and dropped, so a test has to ask for texts in
        // the order they arrive. The result is empty once next_request() reports a failed channel.
        string_buffer message;
        while (next_request(&message)) {
            binary_input_stream in(message.data, message.data + message.length);
            if (read_primitive<uint32_t>(in) != 3) continue;
            std::string text;
            in >> text;
            if (text.rfind(prefix, 0) == 0) return text;
        }
        return std::nullopt;
    }

    // Returns void because ASSERT_TRUE needs that; a failed write ends only this helper and marks
    // the test as failed.
    void load_plugin(std::string const& module) {
        binary_output_stream out;
        out << uint32_t(40) << module;
        ASSERT_TRUE(write_encoded(bundle->write_channel, out));
    }

    // Covers the whole root, so it finds bytecode beside the plug-ins as well as in a runner copy
    // placed under root/bin.
    std::vector<fs::path> compiled_files() {
        std::vector<fs::path> found;
        for (auto const& entry : fs::recursive_directory_iterator(root)) {
            std::string const name = entry.path().filename().string();
            if (name == "__pycache__" || entry.path().extension() == ".pyc") found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(runner_python33, six_arguments_start_it_and_five_are_refused) {
    auto arguments = arguments33();
    arguments.pop_back();
    start(program, arguments);
    EXPECT_EQ(finish(), 1);
    // The 7 counts the program path that start() puts in front: five entries make 6, the six of
    // arguments33() make 7.
    EXPECT_EQ(read_text(root / "stdout"), "Unexpected number of arguments, expected 7\n");

    // Announcing itself on the "-3.3" channels shows their names.
    arguments = arguments33();
    // With this entry argv holds 8 strings, and the runner is still expected to start and end in
    // order.
    arguments.push_back("ignored seventh entry");
    start(program, arguments);
    end_after_ready();
}

// A package for Python 3.3, seen from inside its plug-in.
std::string const old_plugin = R"(
import os, sys, json
import corvane_api, corvane_plugin
try:
    assert False
    asserted = False
except AssertionError:
    asserted = True
corvane_api.log_message('report ' + json.dumps({
    'path': sys.path,
    'debug': __debug__,
    'asserted': asserted,
    'optimize': sys.flags.optimize,
    'dont_write_bytecode': sys.flags.dont_write_bytecode,
    'site': 'site' in sys.modules,
    'no_user_site': sys.flags.no_user_site,
    'ignore_environment': sys.flags.ignore_environment,
    'lib_path': hasattr(corvane_api, 'lib_path'),
    'cache_path': hasattr(corvane_api, 'cache_path'),
    'override': corvane_plugin._override_path,
    'cwd': os.getcwd(),
}))
)";

TEST_F(runner_python33, serves_a_python33_package_with_its_start_up_rules) {
    write_package_file("Old", ".python-version", "3.3\n");
    write_package_file("Old", "old.py", old_plugin);
    fs::path const bin = root / "bin";
    // The copy and its Python packages lie under the test's root, which makes the interpreter
    // paths below predictable and lets compiled_files() look over them too.
    fs::path const copy = probed_runner("", bin);
    start(copy, arguments33());
    string_buffer message;
    // Waiting for a first request shows that the runner is up before event 40 goes out. Its id is
    // not checked.
    ASSERT_TRUE(next_request(&message));
    load_plugin("Old.old");
    std::optional<std::string> report = logged_text("report ");
    ASSERT_TRUE(report) << read_text(root / "stdout");
    std::string const data = (root / "data").string();
    // Spelled as json.dumps writes a list, with ", " between entries. Compared as one piece from
    // bracket to bracket, it fixes the order of sys.path and leaves no room for an extra entry.
    std::string expected_path = "[\"/usr/lib/python3.11\", \"/usr/lib/python3.11/lib-dynload\"";
    for (std::string const& entry : {bin.string() + "/Lib/python3.3.zip", bin.string() + "/Lib/python33",
                                     bin.string() + "/Lib/python3", data + "/Lib/python33",
                                     (root / "builtin").string(), data + "/Packages"}) {
        expected_path += ", \"" + entry + "\"";
    }
    expected_path += "]";
    // Each piece is searched for separately, so the order of the keys in the report does not
    // matter and a failure names the piece that is absent. start() never changes directory, so a
    // "cwd" equal to the bin folder has to come from the runner itself.
    for (std::string const& expected :
         {"\"path\": " + expected_path, std::string("\"debug\": true"), std::string("\"asserted\": true"),
          std::string("\"optimize\": 0"), std::string("\"dont_write_bytecode\": 1"), std::string("\"site\": false"),
          std::string("\"no_user_site\": 1"), std::string("\"ignore_environment\": 1"),
          std::string("\"lib_path\": false"), std::string("\"cache_path\": true"),
          "\"override\": \"" + data + "/Packages\"", "\"cwd\": \"" + bin.string() + "\""}) {
        EXPECT_NE(report->find(expected), std::string::npos) << expected << "\n" << *report;
    }
    send_shutdown();
    EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
    // Looked at after the runner has ended, so that a file written during its shutdown would count
    // too.
    EXPECT_EQ(compiled_files(), std::vector<fs::path>{});
}

// SSL_CERT_FILE before the start (unset, or its text) and what the
// plug-ins see: a certifi module on the path fills it only when it is unset
// or empty.
struct certificate_case {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    std::string name;
    std::optional<std::string> before;
    // The whole logged text, with the "cert " prefix and the quotes that Python's %r puts around a
    // string.
    std::string seen;
};

// googletest calls this to show the parameter, which otherwise would appear as raw bytes.
void PrintTo(certificate_case const& c, std::ostream* out) { *out << c.name; }

// The cases change the environment of the test process itself, because the runner inherits it
// through fork and execv. The value found at the start is put back afterwards, so other tests in
// this process do not see a case's value.
class runner_python33_certificates : public runner_python33,
                                     public ::testing::WithParamInterface<certificate_case> {
protected:
    void SetUp() override {
        runner_python33::SetUp();
        char const* const saved = getenv("SSL_CERT_FILE");
        // Copied at once, since a later setenv or unsetenv may invalidate the pointer getenv gave.
        if (saved) restore = saved;
    }
    void TearDown() override {
        // An absent value means the variable was not set, which is restored as unset and not as an
        // empty text.
        if (restore) {
            setenv("SSL_CERT_FILE", restore->c_str(), 1);
        } else {
            unsetenv("SSL_CERT_FILE");
        }
        runner_python33::TearDown();
    }
    std::optional<std::string> restore;
};

TEST_P(runner_python33_certificates, certificate_file_from_certifi_only_when_unset) {
    write_package_file("Probe", "probe.py",
                       "import os, corvane_api\n"
                       "corvane_api.log_message('cert %r' % os.environ.get('SSL_CERT_FILE'))\n");
    // A loose module on the path stands for the certifi package.
    std::ofstream(root / "data/Packages/certifi.py") << "def where():\n    return '/bundle/from/certifi.pem'\n";
    // Has to happen before start(): the runner gets its environment at execv, and later changes
    // here would not reach it.
    if (GetParam().before) {
        setenv("SSL_CERT_FILE", GetParam().before->c_str(), 1);
    } else {
        unsetenv("SSL_CERT_FILE");
    }
    start(probed_runner(""), arguments33());
    load_plugin("Probe.probe");
    // If the channel fails before a "cert " text arrives, the empty optional differs from any
    // string and the check fails with the runner's output.
    EXPECT_EQ(logged_text("cert "), GetParam().seen) << read_text(root / "stdout");
    send_shutdown();
    EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
}

INSTANTIATE_TEST_SUITE_P(rows, runner_python33_certificates,
                         ::testing::Values(certificate_case{"unset", std::nullopt, "cert '/bundle/from/certifi.pem'"},
                                           certificate_case{"empty", "", "cert '/bundle/from/certifi.pem'"},
                                           certificate_case{"set", "/etc/own.pem", "cert '/etc/own.pem'"}),
                         [](::testing::TestParamInfo<certificate_case> const& info) { return info.param.name; });

}  // namespace
