// The catalogue over the fixture packages: lookups by name and by first
// line, path resolution, and what broken definitions and patterns leave.

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

// Each fixture test builds a catalogue with start() and puts a table of questions to it, where an
// empty expected path means that nothing may be found. The tables cover lookup by file name,
// lookup by first line and path resolution; the remaining fixture tests read the log, the listing
// and the open-dialog filters, and hold the filters against what the name lookup answers. The two
// plain tests build a catalogue over a loader of their own and so do not depend on the fixture
// packages. An empty string from check_syntax_catalogue is the expected result wherever it is
// called.
char const json[] = "Packages/JSON/JSON.corvane-syntax";
char const make[] = "Packages/Make/Makefile.corvane-syntax";
char const bash[] = "Packages/ShellScript/Bash.corvane-syntax";
char const zsh[] = "Packages/ShellScript/Zsh.tmLanguage";
char const python[] = "Packages/Python/Python.corvane-syntax";
char const perl[] = "Packages/Perl/Perl.tmLanguage";
char const alpha[] = "Packages/alpha/Alpha.corvane-syntax";
char const beta[] = "Packages/Beta/Beta.corvane-syntax";
char const archive[] = "Packages/Archive/Archive.corvane-syntax";
char const badline[] = "Packages/BadLine/BadLine.corvane-syntax";

TEST_F(catalogue_fixture, file_names_find_their_syntax) {
    SyntaxCatalogue& c = start();
    // Several rows only mean something in pairs. "x.gz" finds nothing, so "archive.tar.gz" must
    // have matched on a longer part of its name than "gz".
    struct {
        char const* name;
        char const* syntax;  // empty: nothing
    } const cases[] = {
        {"x.json", json},
        {"x.JSON", json},        // the lower-cased key is listed as written
        {"Makefile", make},      // listed whole
        {"makefile", make},      // through the lower-case table
        {"MAKEFILE", make},
        {"dir/sub/x.mk", make},  // the last component only
        {"archive.tar.gz", archive},
        {"x.gz", ""},
        {".bashrc", bash},       // ".bashrc" misses, "bashrc" is listed
        {".bash_aliases", bash}, // a hidden extension finds its syntax too
        {"a..b", beta},          // "a..b", then "b"
        {"x.dup", beta},         // alpha and Beta list it; "Beta" sorts after "alpha" ignoring case
        {"x.pyw", alpha},        // Alpha's settings beat Python's definition
        {"x.hid", beta},         // Beta's settings' hidden extension
        {"x.py", python},
        {"x.pytwin", ""},        // the .tmLanguage twin of a .corvane-syntax file is not catalogued
        {"x.html", ""},          // HTML.tmLanguage is never catalogued
        {"x.broken", ""},        // the broken definition gives nothing
        {"x.badline", badline},  // a bad first-line pattern leaves the rest
        {"x.yamlish", perl},     // listed as YAMLISH
        {"x.pl", perl},
        {"x.zsh", zsh},
        {"noext", ""},
        {"", ""},
    };
    for (auto const& t : cases) {
        EXPECT_EQ(c.find_syntax_for_file(t.name).str(), t.syntax) << t.name;
        // The two lookups differ only when nothing matches: for "x.gz" find_syntax_for_file gives
        // an empty path, while syntax_for_file gives the plain text path. Reading the first
        // character is enough to tell an empty row, but it means a row may not hold a null
        // pointer.
        std::string const fallback = *t.syntax ? t.syntax : SyntaxCatalogue::plain_text_path;
        EXPECT_EQ(c.syntax_for_file(t.name).str(), fallback) << t.name;
    }
    // Checked after the lookups, so that it sees the catalogue as they leave it.
    EXPECT_EQ(check_syntax_catalogue(c), "");
}

TEST_F(catalogue_fixture, first_lines_find_the_last_matching_rule) {
    SyntaxCatalogue& c = start();
    // The two rows that match two rules fix the order of three of them: Perl before Python before
    // Bash, with the later rule winning.
    struct {
        char const* line;
        char const* syntax;
    } const cases[] = {
        {"#!/bin/bash", bash},
        {"#!/usr/bin/env python3", python},
        {"#!/usr/bin/perl -w", perl},
        {"#!/bin/sh python", bash},             // Python's and Bash's rules match; Bash's comes later
        {"#!/usr/bin/env perl python", python}, // Perl's and Python's match; Python's comes later
        {"  #!/bin/bash", ""},                  // the rules are anchored at the line start
        {"plain words", ""},
        {"(unclosed", ""},                      // that rule never compiled
        {"", ""},
    };
    for (auto const& t : cases) {
        // The first-line lookup takes UTF-32 text, unlike the lookup by file name.
        std::u32string const text = convert_utf8_to_utf32(t.line);
        EXPECT_EQ(c.find_by_first_line(text), t.syntax) << t.line;
    }
}

TEST_F(catalogue_fixture, bad_definitions_and_patterns_are_logged_and_skipped) {
    // The capture has to exist before start(), because the messages looked for below are written
    // while the catalogue is being built.
    test_support::log_lines log;
    SyntaxCatalogue& c = start();
    auto const broken = log.containing("error parsing lexer: Packages/Broken/Broken.corvane-syntax: ");
    EXPECT_EQ(broken.size(), 1u);
    auto const pattern = log.containing("unable to parse firstLineMatch \"^(unclosed\":");
    // Stops the test here when the count is wrong, since the next statement reads the first entry.
    ASSERT_EQ(pattern.size(), 1u);
    // The line must be longer than its fixed head, so that some reason follows the colon.
    EXPECT_GT(pattern[0].size(), std::string("unable to parse firstLineMatch \"^(unclosed\":").size());
    EXPECT_EQ(log.containing("ignoring deprecated syntax definition: Packages/HTML/HTML.tmLanguage").size(), 1u);
    for (auto const& s : c.list_syntaxes()) {
        EXPECT_NE(s.path, "Packages/Broken/Broken.corvane-syntax");
        EXPECT_NE(s.path, "Packages/HTML/HTML.tmLanguage");
        EXPECT_NE(s.path, "Packages/Python/Python.tmLanguage");
    }
    // Only the pattern is lost: the syntax that carried it is still catalogued with its scope.
    EXPECT_EQ(c.scope_for_path(badline).str(), "source.badline");
}

TEST_F(catalogue_fixture, paths_resolve_to_what_is_catalogued) {
    SyntaxCatalogue& c = start();
    struct {
        char const* asked;
        char const* resolved;
    } const cases[] = {
        {json, json},
        {"Packages/Python/Python.tmLanguage", python},     // its .corvane-syntax twin
        {"Packages/JavaScript/JSON.corvane-syntax", json},  // moved
        {"Packages/ASP/HTML-ASP.corvane-syntax", "Packages/ASP/HTML-ASP.corvane-syntax"},  // moved, new side unknown
        {"Packages/Perl/Perl.corvane-syntax", "Packages/Perl/Perl.corvane-syntax"},        // no such twin
        {"Packages/Nowhere/Nothing.tmLanguage", "Packages/Nowhere/Nothing.tmLanguage"},
    };
    // An unknown path comes back as it was asked, not empty, so a caller cannot take an answer as
    // proof that the path is catalogued.
    for (auto const& t : cases) EXPECT_EQ(c.resolve_syntax_path(t.asked), t.resolved) << t.asked;

    EXPECT_EQ(c.name_for_path(zsh), "Shell Script (Zsh)");
    // An uncatalogued path still gets a name, made from its last component without the extension.
    // A catalogued one can have a name unlike its file's, as Zsh.tmLanguage has above.
    EXPECT_EQ(c.name_for_path("Packages/X/Foo Bar.corvane-syntax"), "Foo Bar");
    // Path and name both belong to the syntax at the new place, not to the path that was asked.
    SyntaxCatalogue::resolved_syntax const moved = c.resolve_syntax("Packages/JavaScript/JSON.corvane-syntax");
    EXPECT_EQ(moved.path, json);
    EXPECT_EQ(moved.name, "JSON");

    syntax_scope_table const scopes = c.scope_paths();
    unsigned const found = scopes.find(std::string("source.shell.bash"));
    // A missing scope is reported as the end position, which must not reach at() below.
    ASSERT_NE(found, scopes.end().position());
    EXPECT_EQ(scopes.at(found).second, bash);
    EXPECT_EQ(c.symbol_names_by_scope().at("source.shell.bash"), "Shell");
    auto const by_hash = c.symbol_names_by_hash();
    // The keys are 32 bits wide, so whoever looks a name up has to narrow its hash in the same
    // way.
    EXPECT_EQ(by_hash.at(static_cast<uint32_t>(hash_value(substring("Shell")))), "Shell");
}

TEST_F(catalogue_fixture, each_visible_syntax_is_an_open_dialog_filter_of_the_extensions_that_choose_it) {
    SyntaxCatalogue& c = start();
    std::vector<SyntaxCatalogue::file_filter> const filters = c.file_filters();
    std::vector<std::string> visible;
    for (auto const& s : c.list_syntaxes())
        if (!s.hidden) visible.push_back(s.name);
    std::vector<std::string> names;
    for (SyntaxCatalogue::file_filter const& f : filters) names.push_back(f.name);
    // The order must be checked before the plain sort below destroys it. The two orders differ: B
    // is 66 and a is 97, so by bytes "Beta" comes before "alpha", while ignoring case it comes
    // after.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](std::string const& a, std::string const& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    // Both lists are brought into one order so that they can be compared whole. A syntax missing
    // from the filters, or offered twice, then shows as a difference.
    std::sort(names.begin(), names.end());
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(names, visible);
    // Every extension offered chooses the syntax it is offered for.
    for (SyntaxCatalogue::file_filter const& f : filters)
        for (std::string const& extension : f.extensions)
            EXPECT_EQ(c.name_for_path(c.find_syntax_for_file(substring("x." + extension))), f.name) << extension;

    auto offered = [&](std::string const& name) {
        for (SyntaxCatalogue::file_filter const& f : filters)
            if (f.name == name) return f.extensions;
        // An empty list alone would let the EXPECT_FALSE checks below pass for a filter that does
        // not exist, so the miss is recorded as a failure of its own.
        ADD_FAILURE() << "no filter " << name;
        return std::vector<std::string>{};
    };
    auto has = [](std::vector<std::string> const& list, char const* extension) {
        return std::find(list.begin(), list.end(), extension) != list.end();
    };
    std::vector<std::string> const bash_extensions = offered(c.name_for_path(bash));
    EXPECT_TRUE(has(bash_extensions, "bashrc"));
    EXPECT_FALSE(has(bash_extensions, "bash_aliases")) << "a hidden extension";
    std::vector<std::string> const beta_extensions = offered(c.name_for_path(beta));
    EXPECT_TRUE(has(beta_extensions, "dup"));
    EXPECT_FALSE(has(beta_extensions, "hid")) << "a hidden extension from the settings";
    // Alpha lists this extension as well, but a filter offers only what the name lookup would
    // answer with that same syntax.
    EXPECT_FALSE(has(offered(c.name_for_path(alpha)), "dup")) << "taken by Beta";
    EXPECT_TRUE(has(offered(c.name_for_path(alpha)), "pyw"));
    EXPECT_FALSE(has(offered(c.name_for_path(python)), "pyw")) << "taken by Alpha's settings";
}

TEST(catalogue_empty, with_no_syntax_files_every_lookup_is_empty) {
    catalogue_test::loader resources;
    SyntaxCatalogue c(&resources, nullptr, nullptr);
    EXPECT_TRUE(c.list_syntaxes().empty());
    EXPECT_EQ(c.find_syntax_for_file("x.json").str(), "");
    // The fallback is a fixed path and not an entry of the catalogue, so it is returned even when
    // the listing is empty.
    EXPECT_EQ(c.syntax_for_file("x.json").str(), SyntaxCatalogue::plain_text_path);
    EXPECT_EQ(c.find_by_first_line(convert_utf8_to_utf32("#!/bin/sh")), "");
    EXPECT_EQ(check_syntax_catalogue(c), "");
}

// A .tmLanguage file gives way to a .corvane-syntax file of the same stem, as Python's does in the
// fixtures. Here the stems are "p" and "P", which must count as different.
TEST(catalogue_twins, stems_that_differ_in_case_only_are_both_kept) {
    catalogue_test::loader resources;
    std::string const body = "%YAML 1.2\n---\nname: Lower\nscope: source.lower\nfile_extensions: [low]\ncontexts:\n  main: []\n";
    resources.files["Packages/P/p.corvane-syntax"] = {body, 1};
    resources.files["Packages/P/P.tmLanguage"] = {
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key><string>Upper</string>"
        "<key>scopeName</key><string>source.upper</string><key>fileTypes</key><array><string>up</string></array>"
        "<key>patterns</key><array/></dict></plist>",
        1};
    SyntaxCatalogue c(&resources, nullptr, nullptr);
    EXPECT_EQ(c.find_syntax_for_file("x.low").str(), "Packages/P/p.corvane-syntax");
    // If stems were compared without case, this lookup would find nothing, as "x.pytwin" does in
    // the fixture packages.
    EXPECT_EQ(c.find_syntax_for_file("x.up").str(), "Packages/P/P.tmLanguage");
}

}  // namespace
