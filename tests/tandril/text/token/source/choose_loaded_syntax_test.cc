// The syntax a loading file ends up with over the catalogue's fixture
// packages: by name first, by the first line only while the name chose
// plain text, binary and oversized files whatever their names say. The
// chooser asks the question on the main thread as a reader would.

#include "tandril/text/token/source/choose_loaded_syntax.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/token/source/syntax_chooser.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

TEST_F(catalogue_fixture, a_loading_file_gets_its_syntax_by_name_then_by_first_line) {
    SyntaxCatalogue& c = start();
    int const text = syntax_mode_first_line;
    struct {
        char const* name;
        char const* first_line;
        int mode;
        char const* syntax;
    } const cases[] = {
        {"x.JSON", "{", text, "Packages/JSON/JSON.corvane-syntax"},
        {"Makefile", "all:", text, "Packages/Make/Makefile.corvane-syntax"},
        {"makefile", "all:", text, "Packages/Make/Makefile.corvane-syntax"},
        {"MAKEFILE", "all:", text, "Packages/Make/Makefile.corvane-syntax"},
        {"archive.tar.gz", "", text, "Packages/Archive/Archive.corvane-syntax"},
        {".bashrc", "alias l=ls", text, "Packages/ShellScript/Bash.corvane-syntax"},
        {"a..b", "", text, "Packages/Beta/Beta.corvane-syntax"},
        {"script", "#!/bin/bash", text, "Packages/ShellScript/Bash.corvane-syntax"},
        {"x.py", "#!/bin/bash", text, "Packages/Python/Python.corvane-syntax"},  // the name decided
        {"tool", "#!/usr/bin/env perl python", text, "Packages/Python/Python.corvane-syntax"},  // the later rule
        {"big", "#!/bin/bash", syntax_mode_over_size_limit, SyntaxCatalogue::plain_text_path},
        {"big.json", "", syntax_mode_over_size_limit, SyntaxCatalogue::plain_text_path},
        {"blob", "", syntax_mode_hexadecimal, SyntaxCatalogue::binary_path},
        {"x.json", "", syntax_mode_hexadecimal, SyntaxCatalogue::binary_path},
        {"x.pyw", "#!/usr/bin/env python", text, "Packages/alpha/Alpha.corvane-syntax"},  // settings beat definitions
        {"notes", "just words", text, SyntaxCatalogue::plain_text_path},
    };
    for (auto const& t : cases) {
        std::string const current = c.syntax_for_file(t.name).str();
        std::u32string const line = convert_utf8_to_utf32(t.first_line);
        EXPECT_EQ(choose_loaded_syntax(c, current, t.mode, line), t.syntax) << t.name << " / " << t.first_line;
    }
}

// What opens the file: its "syntax" setting, and the handle it lexes with.
struct opened_file : ref_counted {
    std::string syntax;
    SP<SyntaxHandle> handle;
};

TEST_F(catalogue_fixture, the_chooser_answers_a_reader_from_the_catalogue) {
    SyntaxCatalogue& c = start();
    SP<opened_file> file(new opened_file());
    file->syntax = c.syntax_for_file("script").str();
    auto decide = [&c](opened_file& target, int mode, std::u32string const& line) -> SP<SyntaxHandle> {
        std::string const chosen = choose_loaded_syntax(c, target.syntax, mode, line);
        if (chosen == target.syntax) return nullptr;
        target.syntax = chosen;
        target.handle = SP<SyntaxHandle>(new SyntaxHandle(chosen, c.name_for_path(chosen)));
        return target.handle;
    };
    syntax_chooser chooser = main_thread_syntax_chooser(weak_ref<opened_file>(file), decide);
    std::u32string const line = convert_utf8_to_utf32("#!/bin/sh");
    SP<SyntaxHandle> chosen = chooser(syntax_mode_first_line, line.data(), line.data() + line.size());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, "Packages/ShellScript/Bash.corvane-syntax");
    EXPECT_EQ(chosen->name, "Shell Script (Bash)");
    EXPECT_EQ(chooser(syntax_mode_first_line, line.data(), line.data() + line.size()), nullptr);  // nothing changes
}

}  // namespace
