#pragma once
// The editor program on a private display for a test: files in a temporary
// folder, starting the editor on one and waiting for its window to show it
// with the focus, and reading files back.

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/path_functions.h"
#include "core/read_file.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace test_support {

class editor_program_test : public testing::Test {
protected:
    static constexpr int start_timeout_ms = 30000;

    static std::string program() { return CORVANE_BINARY_DIR "/bin/corvane_text"; }

    void SetUp() override {
        if (!rig.error().empty()) GTEST_SKIP() << rig.error();
        for (char const* tool : {"xdotool", "wmctrl"})
            if (find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    }
    void TearDown() override {
        if (editor) editor->finish(5000);
    }

    std::string write(std::string const& name, std::string const& text) {
        std::string const path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(std::string const& path) {
        std::string bytes;
        read_file(path.c_str(), &bytes, 1 << 20, nullptr);
        return bytes;
    }
    // With unsaved text the title marks it.
    // The editor's home folder on the rig, where its state is kept.
    std::string home() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5);
        return "";
    }

    static std::string title_of(std::string const& path, bool unsaved = false) {
        return display_path(path) + (unsaved ? " \u2022" : "") + " - Corvane Text" + (geteuid() == 0 ? " (SUDO)" : "");
    }

    // Starts the editor as the instance in this process, and waits for its
    // window to show the file and take the focus.
    void start(std::string const& file) {
        editor = std::make_unique<child_process>(std::vector<std::string>{program(), "--detached", file},
                                                 rig.environment());
        ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
        EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file))
            << editor->out() << editor->err();
    }

    // Types `key` into the active sheet once its text takes typing: a sheet
    // is named while its file still loads, and a loading text refuses keys,
    // so the key goes again until the title is `unsaved`, the sheet's with
    // the unsaved mark.
    void type_first_key(std::string const& key, std::string const& unsaved) {
        std::string title;
        for (int tries = 0; tries < 10 && title != unsaved; ++tries) {
            ASSERT_TRUE(desktop.xdotool({"type", key}));
            title = desktop.wait_for_active_title(unsaved, 5000);
        }
        ASSERT_EQ(title, unsaved);
    }

    // The file once it holds `expected`, or what it holds after about 20 s
    // (a loaded machine may take a while to type and save).
    std::string wait_for_text(std::string const& file, std::string const& expected) {
        for (int tries = 0; tries < 400 && read(file) != expected; ++tries) usleep(50000);
        return read(file);
    }
    // Closes the window of the file, which ends the editor. The title loses
    // its unsaved mark only once the editor hears the save finished, which
    // may come after the file's text.
    void close(std::string const& file) {
        EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
        ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
        EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
        editor.reset();
    }

    display_rig rig;
    desktop_actions desktop{rig};
    temporary_folder folder;
    std::unique_ptr<child_process> editor;
};

}  // namespace test_support
