#pragma once
// run_syntax_test: runs one syntax test file against the syntax it names:
// its scope and symbol assertions, and the re-indentation checks its header
// asks for. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ColorSchemeStore;
class MetaInfoStore;
class SymbolSettings;
class SyntaxLoader;

struct syntax_test_result {
    int32_t assertion_count = 0;
    // One per failure, in the order found.
    std::vector<std::string> messages;
};

// `color_schemes` may be null. A structural problem, a file that is not
// UTF-8 and a syntax that does not load each give one message and count 1.
syntax_test_result run_syntax_test(std::string_view path, std::string_view bytes, MetaInfoStore& meta_info,
                                   SyntaxLoader& syntaxes, ColorSchemeStore* color_schemes,
                                   SymbolSettings& symbol_settings);
