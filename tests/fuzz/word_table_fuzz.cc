// Arbitrary bytes as a stored word table: reading never crashes or asks for
// more than the bytes can hold; what reads keeps the table's invariants and
// writes back to bytes that read to the same table; what is refused leaves
// the table empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "index/word_table_io.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

std::string written(word_table const& table) {
    binary_output_stream out;
    write_word_table(out, table);
    return std::string(out.begin, out.end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    binary_input_stream in(data, data + size);
    word_table table;
    if (!read_word_table(in, &table)) {
        fuzz_expect(table.empty(), "a refused table is empty");
        return 0;
    }
    fuzz_expect(check_word_table(table).empty(), "a table read keeps its invariants");
    std::string const bytes = written(table);
    binary_input_stream again_in(bytes.data(), bytes.data() + bytes.size());
    word_table again;
    fuzz_expect(read_word_table(again_in, &again), "a written table reads");
    fuzz_expect(written(again) == bytes, "a written table reads back to itself");
    fuzz_expect(again.memory_bytes() == table.memory_bytes(), "a table read back has the same size");
    return 0;
}
