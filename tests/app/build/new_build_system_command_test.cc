// "new_build_system": a new JSON document whose text is a build system
// that the build choice takes (it applies to every file), the program to
// run selected for typing over, no undo step back to an empty document,
// and saving aimed at the "User" package as a ".corvane-build" file.

#include "app/build/new_build_system_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/application_paths.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/build/build_window_fixture.h"
#include "tests/support/oracle.h"

namespace {

class new_build_system_threads : public build_testing::build_window_fixture {
protected:
    void SetUp() override {
        build_window_fixture::SetUp();
        if (IsSkipped()) return;
        std::ifstream in(test_support::source_dir() + "/packages/JSON/JSON.corvane-syntax", std::ios::binary);
        resources.touch("Packages/JSON/JSON.corvane-syntax", std::string(std::istreambuf_iterator<char>(in), {}));
        // At once, not after the reload delay.
        text->catalogue->rescan();
        make_build_window();
        for (int i = 0; i < 4; ++i) drain();
    }
};

TEST_F(new_build_system_threads, the_new_document_is_a_build_system_saved_into_the_user_package) {
    open_text("hello.c", "int main() {}\n");
    size_t const before = window->sheets().size();
    ASSERT_TRUE(window->run_command("new_build_system", value(), nullptr));
    drain();
    ASSERT_EQ(window->sheets().size(), before + 1);
    auto* made = dynamic_cast<text_sheet*>(window->active_sheet());
    ASSERT_NE(made, nullptr);
    TextBuffer& buffer = *made->buffer();
    EXPECT_EQ(buffer.syntax_name(), substring("JSON"));
    EXPECT_TRUE(made->file_name().empty()) << "nothing is written until the user saves";
    EXPECT_FALSE(buffer.can_undo());

    std::string const text = buffer.text_utf8();
    value parsed;
    ASSERT_TRUE(parse_value(text, &parsed, nullptr, nullptr, nullptr)) << text;
    value const* shell = nullptr;
    ASSERT_TRUE(parsed.find_member("shell_cmd", &shell) && shell->kind() == vkSTRING) << text;
    TextBufferView const& view = *made->view();
    ASSERT_EQ(view.selection().size(), 1u);
    SelectionRegion const chosen = view.selection().regions()[0];
    EXPECT_EQ(buffer.substr_utf8(SelectionRegion(chosen.begin(), chosen.end())), shell->as_string())
        << "the program is selected";

    settings const& own = *view.get_settings();
    value const* dir = own.get("default_dir");
    value const* ext = own.get("default_extension");
    ASSERT_TRUE(dir && dir->kind() == vkSTRING && ext && ext->kind() == vkSTRING);
    EXPECT_EQ(dir->as_string(), get_packages_path() + "/User");
    EXPECT_EQ(ext->as_string(), "corvane-build");

    // Saved there, the build choice finds it for any file.
    resources.touch("Packages/User/Mine.corvane-build", text);
    build_context any;
    any.file_name = "hello.c";
    std::vector<build_action> const found = addon->manager().relevant_build_actions(nullptr, nullptr, any);
    EXPECT_EQ(found, (std::vector<build_action>{{"Packages/User/Mine.corvane-build", ""}}));
}

}  // namespace
