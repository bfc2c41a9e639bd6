// The plug-ins' question of a file's syntax over the fixture packages: by
// name, else by the first non-empty line within the first 1024 characters,
// answered with the syntax's listing or nothing.

#include "tandril/text/syntax/syntax_for_plugin.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

TEST_F(catalogue_fixture, plugins_learn_a_files_syntax_by_name_then_by_its_first_non_empty_line) {
    SyntaxCatalogue& c = start();
    std::string const far_away = std::string(1020, '\n') + "#!/bin/bash\n";
    struct {
        char const* path;
        std::string text;
        char const* syntax;  // empty: nothing
    } const cases[] = {
        {"x.json", "#!/bin/bash", "Packages/JSON/JSON.corvane-syntax"},
        {"script", "\r\n\n#!/bin/bash\nmore", "Packages/ShellScript/Bash.corvane-syntax"},
        {"script", "#!/usr/bin/env python3\r\n#!/bin/bash", "Packages/Python/Python.corvane-syntax"},
        {"script", "one\n#!/bin/bash", ""},  // the first non-empty line decides
        {"script", far_away, ""},           // beyond the first 1024 characters
        {"script", "", ""},                 // plain text is not catalogued here
    };
    for (auto const& t : cases) {
        std::u32string const text = convert_utf8_to_utf32(t.text);
        auto const answer = syntax_for_plugin(c, t.path, text);
        EXPECT_EQ(answer ? answer->path : "", t.syntax) << t.path << " / " << t.text.substr(0, 40);
    }
    auto const bash = syntax_for_plugin(c, ".bashrc", {});
    ASSERT_TRUE(bash);
    EXPECT_EQ(bash->name, "Shell Script (Bash)");
    EXPECT_EQ(bash->scope, "source.shell.bash");
    EXPECT_FALSE(bash->hidden);
    auto const beta = c.describe_syntax("Packages/Beta/Beta.corvane-syntax");
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->name, "Beta");
}

}  // namespace
