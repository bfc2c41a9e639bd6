// The editor program with the real plug-in runner: a plug-in command reads,
// writes, erases and watches a settings object (its callback heard once per
// real change and not after clearing), reads its view's text and rows and
// the window and sheet that hold it, reads resources of a folder package
// and of a zipped one (a name climbing out with ".." refused) and where a
// file and a folder lie, and a timer it sets calls it back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/editor_program_test.h"

namespace {

class plugin_services : public test_support::editor_program_test {
protected:
    std::string packages_folder() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5) + "/.config/corvane-text/Packages";
        return "";
    }
    // The test package, and the 3.3 runner off: its packages run in 3.14.
    void install_packages() {
        std::filesystem::path const packages = packages_folder();
        ASSERT_FALSE(packages.empty());
        std::filesystem::create_directories(packages / "E2E");
        std::filesystem::create_directories(packages / "User");
        std::filesystem::copy_file(E2E_PACKAGE_DIR "/e2e_services.py", packages / "E2E/e2e_services.py",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(packages / "User/Preferences.corvane-settings") << "{\"disable_plugin_runner_3.3\": true}\n";
        // A zipped package beside the folders, written by Python's own zip writer.
        std::filesystem::path const installed = packages.parent_path() / "Installed Packages";
        std::filesystem::create_directories(installed);
        ASSERT_EQ(rig.run({"python3", "-c",
                           "import sys, zipfile\n"
                           "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('zipped.txt', 'from the zip')",
                           (installed / "Zipped.corvane-package").string()}),
                  0);
    }
};

TEST_F(plugin_services, settings_resources_view_text_and_a_timer_through_the_real_runner) {
    install_packages();
    std::string const file = write("f.txt", "one\ntwo é\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", "--command", "e2e_services", file},
        rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    EXPECT_TRUE(editor->wait_for_output("e2e timer fired", start_timeout_ms)) << editor->out() << editor->err();
    std::string const out = editor->out();
    EXPECT_NE(out.find("e2e settings: got=True has=True same=1 erased=True heard=2 cleared=2 default='fallback'"),
              std::string::npos)
        << out << editor->err();
    EXPECT_NE(out.find("e2e view: size=10 text='one\\ntwo é\\n' rowcol=(2, 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("e2e identity: window=True sheet=True clones=[] file=True size=True folder=True missing=None"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("e2e resources: zipped='from the zip' found=['Packages/Zipped/zipped.txt'] plain=True "
                       "climbed=FileNotFoundError"),
              std::string::npos)
        << out;
    size_t const view_line = out.find("e2e view:");
    size_t const timer = out.find("e2e timer fired");
    ASSERT_NE(timer, std::string::npos) << out;
    EXPECT_LT(view_line, timer) << "the timer fires after the command returned";
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
