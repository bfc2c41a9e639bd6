// Arbitrary bytes as "packed-refs": every listed name is a view into the
// pool that holds no line break, and the parse never reads past the input.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "tests/fuzz/fuzz_expect.h"
#include "zgit/refs/packed_refs.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    string_pool pool;
    char const* begin = reinterpret_cast<char const*>(data);
    auto const lists = zgit::parse_packed_refs(substring(begin, begin + size), &pool, nullptr);
    for (auto const* list : {&lists.remotes, &lists.heads, &lists.tags})
        for (auto const& entry : *list) fuzz_expect(!entry.name.find('\n'), "a name holds no line feed");
    return 0;
}
