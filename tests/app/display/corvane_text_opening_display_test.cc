// Where the real program opens what it is given at start-up and from the
// desktop: the saved session's windows come back before the command line's
// files and folders go to the window the target rules pick, and a file the
// desktop opens through our desktop entry reaches the running instance,
// whose window is handed the launcher's activation token.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/editor_program_test.h"

namespace {

class corvane_text_opening : public test_support::editor_program_test {
protected:
    std::string session_file() const { return home() + "/.config/corvane-text/Local/Session.corvane_session"; }

    // Starts the instance with these arguments and waits for its window.
    void start_with(std::vector<std::string> const& args) {
        std::vector<std::string> argv{program(), "--detached"};
        argv.insert(argv.end(), args.begin(), args.end());
        editor = std::make_unique<test_support::child_process>(argv, rig.environment());
        ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms)) << editor->err();
    }
    // The exit command handed over by a second start; the session is
    // written before the instance ends.
    void quit() {
        test_support::child_result const handed =
            test_support::run_child({program(), "--command", "exit"}, rig.environment());
        EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
        EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
        editor.reset();
    }
    // Each window of the written session as Python's json reads it, a line
    // each: its sheets' leaf names in tab order, then "/" and the leaf name
    // of each folder.
    std::string windows_written() const {
        return test_support::run_python(
            "import json, os, sys\n"
            "for w in json.load(open(sys.argv[1]))['windows']:\n"
            "    b = w.get('buffers', [])\n"
            "    names = [os.path.basename(b[s['buffer']].get('file', '')) for g in w.get('groups', [])\n"
            "             for s in g['sheets']]\n"
            "    names += ['/' + os.path.basename(f['path']) for f in w.get('folders', [])]\n"
            "    print(' '.join(names))\n",
            "", {session_file()});
    }
};

TEST_F(corvane_text_opening, the_saved_session_comes_back_before_the_command_line_opens) {
    std::string const a = write("a.txt", "a\n");
    std::string const b = write("b.txt", "b\n");
    std::string const dir = folder.path() + "/dir";
    std::filesystem::create_directories(dir);
    struct row {
        std::vector<std::string> args;
        // The windows written at the quit, oldest first.
        char const* windows;
    };
    // A restored window that holds a file is not empty: a file joins it, a
    // folder takes a window of its own unless added.
    for (row const& r : {row{{b}, "a.txt b.txt\n"}, row{{dir}, "a.txt\n/dir\n"}, row{{"--add", dir}, "a.txt /dir\n"}}) {
        SCOPED_TRACE(r.args.back());
        std::filesystem::create_directories(home() + "/.config/corvane-text/Local");
        std::ofstream(session_file()) << R"({"windows": [{"buffers": [{"file": ")" + a +
                                             R"("}], "groups": [{"sheets": [{"buffer": 0, "type": "text"}]}]}]})";
        start_with(r.args);
        quit();
        EXPECT_EQ(windows_written(), r.windows);
    }
}

TEST_F(corvane_text_opening, the_desktops_open_reaches_the_instance_with_its_activation_token) {
    for (char const* tool : {"gio", "xprop"})
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    // Our desktop entry, the default for plain text in the rig's home.
    std::string const applications = home() + "/.local/share/applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications + "/corvane-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Corvane Text\nExec=" << program()
        << " %F\nMimeType=text/plain;\nStartupNotify=true\n";
    std::filesystem::create_directories(home() + "/.config");
    std::ofstream(home() + "/.config/mimeapps.list") << "[Default Applications]\ntext/plain=corvane-test.desktop\n";

    std::string const first = write("f.txt", "one\n");
    std::string const opened = write("g.txt", "two\n");
    start(first);
    int const windows = desktop.window_count();
    std::string id;
    ASSERT_TRUE(desktop.xdotool({"getactivewindow"}, &id));
    while (!id.empty() && id.back() == '\n') id.pop_back();
    // The window's property as it changes: presenting the window right
    // after sets its user time, and the toolkit then drops the token.
    test_support::child_process property({test_support::find_program("xprop"), "-spy", "-id", id, "_NET_STARTUP_ID"},
                                         rig.environment());
    ASSERT_TRUE(property.wait_for_output("_NET_STARTUP_ID", start_timeout_ms)) << property.err();
    // The launcher hands its token on in the environment.
    std::string const token = "corvane-open_TIME4242";
    std::vector<std::string> environment = rig.environment();
    environment.push_back("XDG_ACTIVATION_TOKEN=" + token);
    test_support::child_result const launched =
        test_support::run_child({test_support::find_program("gio"), "open", opened}, environment);
    EXPECT_EQ(launched.status, 0) << launched.out << launched.err;
    EXPECT_EQ(desktop.wait_for_active_title(title_of(opened), start_timeout_ms), title_of(opened));
    EXPECT_EQ(desktop.window_count(), windows) << "the running window took the file";
    // The toolkit may drop the token before xprop reads it back; then the
    // property was still set and removed on the window, which xprop
    // reports as two changes after its first reading.
    auto changes = [&property] {
        std::string const out = property.out();
        int count = 0;
        for (size_t at = out.find("_NET_STARTUP_ID"); at != std::string::npos; at = out.find("_NET_STARTUP_ID", at + 1))
            ++count;
        return count;
    };
    bool const read_back = property.wait_for_output("_NET_STARTUP_ID(UTF8_STRING) = \"" + token + "\"", 2000);
    for (int waited = 0; !read_back && changes() < 3 && waited < start_timeout_ms; waited += 50) usleep(50000);
    EXPECT_TRUE(read_back || changes() >= 3) << property.out();
    bool const some_id_read = property.out().find("_NET_STARTUP_ID(UTF8_STRING) = \"") != std::string::npos;
    EXPECT_TRUE(!some_id_read || property.out().find(token) != std::string::npos)
        << "another startup id was set: " << property.out();
    kill(property.process_id(), SIGTERM);
    property.finish(start_timeout_ms);
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(opened)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
