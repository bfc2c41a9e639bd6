// Arbitrary bytes as the one table of a reftable stack, read through an
// in-memory file system with its logs: the reader never fails and every
// listed name is one the table could hold.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/memory_file_system.h"
#include "zgit/refs/reftable.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    fuzz_support::memory_file_system fs;
    fs.files["/r/tables.list"] = "t.ref\n";
    fs.files["/r/t.ref"] = std::string(reinterpret_cast<char const*>(data), size);
    string_pool pool;
    auto const refs = zgit::read_reftable_stack(&fs, "/r/tables.list", &pool, true);
    size_t const listed = refs.heads.size() + refs.remotes.size() + refs.tags.size() + refs.others.size();
    fuzz_expect(listed <= size, "no more refs than bytes");
    for (auto const& [name, state] : refs.others)
        fuzz_expect(!state.symbolic || state.id.is_zero(), "symbolic refs carry no id");
    return 0;
}
