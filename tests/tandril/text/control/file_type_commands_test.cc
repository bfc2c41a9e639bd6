// set_file_type and assign_file_type through the text control over the
// fixture catalogue: "scope:" names, the buffer's settings linked for the new
// syntax, and extensions (or whole file names) assigned in the catalogue.

#include "tandril/text/view/commands/file_type_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tandril/text/control/tandril_text_control.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/view/command_rig.h"

using namespace command_testing;

namespace {

char const json_syntax[] = "Packages/JSON/JSON.corvane-syntax";
char const beta_syntax[] = "Packages/Beta/Beta.corvane-syntax";

struct FileTypeCommands : catalogue_test::catalogue_fixture {
    FileTypeCommands() {
        // Has to run first, since the context below takes the catalogue's raw pointer. The
        // catalogue and settings belong to the base class and so outlive the control that is given
        // pointers to them.
        start();
        rig.emplace(U"{}");
        TextServicesContext context;
        context.catalogue = catalogue.get();
        context.settings = &settings;
        control = SP<tandril_text_control>(new tandril_text_control(rig->view, context));
    }

    bool run(char const* name, char const* args = "null") {
        return control->run_command(name, test_support::json(args), nullptr);
    }

    // The buffer's file, as a source whose loads never finish.
    void name_file(std::string path) {
        // The file serves only for its name here, so a path that does not exist on disk will do.
        rig->buffer->set_source(std::make_unique<text_buffer_testing::named_source>(path, path));
    }

    // Reads the buffer's own settings, not the view's. A missing value and one that is not a
    // string both come back as an empty string.
    std::string buffer_syntax() const {
        value const* syntax = rig->buffer->get_settings()->get("syntax");
        return syntax && syntax->kind() == vkSTRING ? syntax->as_string() : "";
    }

    bool checked(char const* name, char const* args) {
        return control->find_command(name)->is_checked(test_support::json(args));
    }

    // Optional so that it can be built in the constructor body, after start(). It is declared
    // before control, which is therefore released first.
    std::optional<command_rig> rig;
    SP<tandril_text_control> control;
};

// Switching syntax has to replace the linked settings and not add to them: tab_size is 3 under
// Beta and gone again under JSON.
TEST_F(FileTypeCommands, a_scope_name_selects_the_catalogued_syntax_and_its_settings) {
    EXPECT_TRUE(run("set_file_type", R"({"syntax":"scope:source.beta"})"));
    EXPECT_EQ(buffer_syntax(), beta_syntax);
    // The user's Beta settings file is linked under the buffer's layer now.
    value const* tab_size = rig->view->get_settings()->get("tab_size");
    ASSERT_NE(tab_size, nullptr);
    EXPECT_EQ(*tab_size, value::make_int(3));

    // The buffer stores the resolved path, and the check compares the argument with it literally.
    // The scope name that selected the syntax is therefore not checked, while its path is.
    EXPECT_TRUE(checked("set_file_type", R"({"syntax":"Packages/Beta/Beta.corvane-syntax"})"));
    EXPECT_FALSE(checked("set_file_type", R"({"syntax":"scope:source.beta"})")) << "compared as given";

    run("set_file_type", R"({"syntax":"scope:source.json"})");
    EXPECT_EQ(buffer_syntax(), json_syntax);
    EXPECT_EQ(rig->view->get_settings()->get("tab_size"), nullptr) << "Beta's settings were unlinked";
}

// With no catalogued syntax to resolve to, the text is stored unchanged. The literal comparison
// then makes the same scope name show as checked, unlike a scope that was resolved.
TEST_F(FileTypeCommands, an_unknown_scope_is_assigned_as_written) {
    run("set_file_type", R"({"syntax":"scope:source.nowhere"})");
    EXPECT_EQ(buffer_syntax(), "scope:source.nowhere");
    EXPECT_TRUE(checked("set_file_type", R"({"syntax":"scope:source.nowhere"})"));
}

// A known syntax is set first, so that a wrong type or a missing argument would show if it cleared
// or replaced the value.
TEST_F(FileTypeCommands, set_file_type_without_a_syntax_does_nothing) {
    run("set_file_type", R"({"syntax":"scope:source.json"})");
    run("set_file_type", R"({"syntax":7})");
    run("set_file_type");
    EXPECT_EQ(buffer_syntax(), json_syntax);
}

TEST_F(FileTypeCommands, assign_file_type_maps_a_whole_file_name_without_extension) {
    EXPECT_FALSE(run("assign_file_type", R"({"syntax":"Packages/Beta/Beta.corvane-syntax"})"))
        << "a buffer without a file";
    // The name has no dot, so the whole of it becomes the key in the catalogue.
    name_file("/work/project/Jakefile");
    EXPECT_FALSE(checked("assign_file_type", R"({"syntax":"Packages/Beta/Beta.corvane-syntax"})"));

    EXPECT_TRUE(run("assign_file_type", R"({"syntax":"Packages/Beta/Beta.corvane-syntax"})"));
    EXPECT_EQ(catalogue->lookup_extension("Jakefile").str(), beta_syntax);
    // The mapping goes by name and not by folder, so a file of that name elsewhere gets the same
    // syntax.
    EXPECT_EQ(catalogue->find_syntax_for_file("elsewhere/Jakefile").str(), beta_syntax);
    // Assigning also switches the open buffer, with no separate set_file_type.
    EXPECT_EQ(buffer_syntax(), beta_syntax);
    EXPECT_TRUE(checked("assign_file_type", R"({"syntax":"Packages/Beta/Beta.corvane-syntax"})"));
    EXPECT_FALSE(checked("assign_file_type", R"({"syntax":"Packages/JSON/JSON.corvane-syntax"})"));
    EXPECT_EQ(check_syntax_catalogue(*catalogue), "");
}

TEST_F(FileTypeCommands, assign_file_type_maps_the_extension_and_resolves_scopes) {
    name_file("/work/project/data.jake");
    // The key is "jake" without its dot, and the scope is resolved before it is stored, so both
    // the catalogue and the buffer hold the path of the JSON syntax.
    run("assign_file_type", R"({"syntax":"scope:source.json"})");
    EXPECT_EQ(catalogue->lookup_extension("jake").str(), json_syntax);
    EXPECT_EQ(catalogue->find_syntax_for_file("other.jake").str(), json_syntax);
    EXPECT_EQ(buffer_syntax(), json_syntax);
}

}  // namespace
