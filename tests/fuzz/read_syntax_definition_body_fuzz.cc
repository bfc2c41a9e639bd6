// Reads arbitrary bytes as the body of a ".cache" file: no crash, no
// unbounded allocation, and a body read in full gives a definition that
// passes its checker and writes back to a body that reads again.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/syntax_definition_cache.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    string_table table;
    make_compile_string_table(&table);
    binary_input_stream in(data, data + size);
    SyntaxDefinition definition;
    if (!read_syntax_definition_body(in, &definition, &table)) return 0;
    if (!check_syntax_definition(definition, table).empty()) __builtin_trap();
    binary_output_stream out;
    write_syntax_definition(out, definition, table);
    binary_input_stream again(out.begin, out.end);
    SyntaxDefinition reread;
    if (!read_syntax_definition_body(again, &reread, &table)) __builtin_trap();
    return 0;
}
