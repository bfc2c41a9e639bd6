#pragma once
// The checks of a syntax test run over its buffer, one file each.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/ref_counted.h"
#include "tandril/text/services/run_syntax_test.h"
#include "tandril/text/services/syntax_test_file.h"
#include "tandril/text/token/buffer/text_buffer.h"

struct syntax_test_symbol {
    std::string name;
    // The symbol region's text.
    std::string text;
    bool matched = false;
};

// Symbols by the begin of their region.
using syntax_test_symbol_map = std::map<int64_t, syntax_test_symbol>;

struct syntax_test_symbols {
    syntax_test_symbol_map symbol_list;
    syntax_test_symbol_map references;
    syntax_test_symbol_map definitions;
};

struct syntax_test_run {
    std::string_view path;
    syntax_test_file const& file;
    TextBuffer& buffer;
    syntax_test_result& outcome;
};

// Appends the message of a failing scope assertion.
void check_scope_assertion(syntax_test_run& run, syntax_test_assertion const& assertion);
// Appends the messages of a failing symbol assertion, marking the symbols
// it found.
void check_symbol_assertion(syntax_test_run& run, syntax_test_assertion const& assertion,
                            syntax_test_symbols& symbols);
// Counts and reports every symbol no assertion found.
void report_unexpected_symbols(syntax_test_run& run, syntax_test_symbols const& symbols);
// Counts the compared lines plus one for each check the header asks for,
// and reports each line that differs. `text` ends with a line feed.
void check_reindentation(syntax_test_run& run, SP<TextBuffer> buffer, std::u32string const& text);
