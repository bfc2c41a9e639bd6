#pragma once
// The text host (tests/support/text_host) on a private display: started on
// a file, driven by xdotool, its buffer read back through its print key,
// its window taken as a screenshot.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/read_file.h"
#include "core/value.h"
#include "render/decode_image.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/temporary_folder.h"

namespace text_host_testing {

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";

struct TextHostTest : ::testing::Test {
    void SetUp() override {
        rig = std::make_unique<test_support::display_rig>();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        for (char const* program : {"xdotool", "xclip"})
            if (test_support::find_program(program).empty()) GTEST_SKIP() << program << " is not installed";
    }

    // Starts the host on a file holding `text` and waits until it has the focus.
    void start(std::string const& text, std::string const& mode = "") {
        path = folder.path() + "/shown.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::vector<std::string> argv{TEXT_HOST, keymap, path};
        if (!mode.empty()) argv.push_back(mode);
        host = std::make_unique<test_support::child_process>(argv, rig->environment());
        ASSERT_TRUE(host->wait_for_output("ready\n", 20000)) << host->out() << host->err();
    }

    void xdotool(std::vector<std::string> steps) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), steps.begin(), steps.end());
        std::string output;
        ASSERT_EQ(rig->run(argv, &output), 0) << output;
    }

    // The buffer as the host prints it.
    std::string buffer_text() {
        std::string const n = std::to_string(++prints);
        xdotool({"key", "ctrl+shift+p"});
        if (!host->wait_for_output("end " + n + "\n", 20000)) return "(no answer)";
        std::string const& out = host->out();
        std::size_t const at = out.find("text " + n + ": ") + n.size() + 7;
        value parsed;
        if (!parse_value(out.substr(at, out.find('\n', at) - at), &parsed, nullptr, nullptr, nullptr) ||
            parsed.kind() != vkSTRING)
            return "(not a string)";
        return parsed.as_string();
    }

    // A PNG of the host window as `import` shows it, or "" when none was taken.
    std::string shot() {
        std::string const png = folder.path() + "/shot.png";
        std::string output;
        if (!test_support::desktop_actions(*rig).screenshot_active_window(png, 10000, &output)) return "";
        return png;
    }

    // The host window's pixels, red in the low byte.
    std::vector<uint32_t> screenshot(int32_t* width, int32_t* height) {
        std::string const png = shot();
        if (png.empty()) return {};
        std::string bytes;
        std::vector<uint32_t> pixels;
        if (!read_file(png.c_str(), &bytes, 1 << 26, nullptr) ||
            !decode_image(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &pixels, width, height))
            return {};
        return pixels;
    }

    // Ends the host through its own key, checking that it exits cleanly.
    void stop() {
        if (!host) return;
        xdotool({"key", "ctrl+shift+q"});
        EXPECT_EQ(host->finish(20000), 0) << host->out() << host->err();
        host.reset();
        prints = 0;
    }
    void TearDown() override { stop(); }

    std::unique_ptr<test_support::display_rig> rig;
    test_support::temporary_folder folder;
    std::string path;
    std::unique_ptr<test_support::child_process> host;
    int prints = 0;
};

// The window point before the character at `column` of the first line in
// the plain-text look: DejaVu Sans Mono at 15 pixels advances about 9.03
// pixels, the text starts one pixel in, a line is 18 pixels high.
inline std::vector<std::string> to_column(int column, int row = 0) {
    return {"search", "--name", "Text host", "mousemove", "--window", "%1",
            std::to_string(1 + static_cast<int>(column * 9.03 + 0.5)), std::to_string(9 + 18 * row)};
}

}  // namespace text_host_testing
