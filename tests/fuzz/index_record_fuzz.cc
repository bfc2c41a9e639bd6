// Arbitrary bytes as a stored file record and as a worker's reply: the
// readers stay inside the bytes (names are views into them), never hold
// more records than the bytes could start, and a reply whose lengths add up
// splits into sections that read the same way.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/init_core.h"
#include "index/index_records.h"
#include "index/word_table_io.h"
#include "index/worker_protocol.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

void read_record(substring value) {
    decode_file_record_header(value);
    std::vector<index_symbol_record> records;
    decode_file_record(value, &records);
    unsigned long const after_count = value.length() > 32 ? value.length() - 32 : 0;
    fuzz_expect(records.size() <= (after_count + symbol_record_min_size - 1) / symbol_record_min_size,
                "no more records than the bytes can start");
    for (index_symbol_record const& r : records) {
        fuzz_expect(r.name.empty() || (r.name.begin >= value.begin && r.name.end <= value.end),
                    "names lie inside the value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    substring const bytes(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
    read_record(bytes);
    substring section1, section2;
    if (split_reply(bytes, &section1, &section2)) {
        fuzz_expect(section1.length() + section2.length() + reply_header_size == size, "sections fill the reply");
        read_record(section1);
        binary_input_stream in(section2.begin, section2.end);
        word_table table;
        read_word_table(in, &table);
    }
    return 0;
}
