// Arbitrary bytes as a loose object file, found through the object store
// over an in-memory file system: no crash, no sanitizer report, and a found
// object's content never larger than its bytes could inflate to.

#include <cstddef>
#include <cstdint>

#include "core/inflate_stream.h"
#include "tests/fuzz/memory_file_system.h"
#include "zgit/objects/object_store.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string const name = "objects/ab/cdef0123456789abcdef0123456789abcdef01";
    fuzz_support::memory_file_system fs;
    fs.files["/repo/" + name] = std::string(reinterpret_cast<char const*>(data), size);
    zgit::object_store store(&fs, zgit::object_format::sha1);
    std::vector<zgit::dir_entry> listing = {fuzz_support::listed(name)};
    store.scan_object_directories({{"/repo", &listing}});
    zgit::oid const id = zgit::parse_oid("abcdef0123456789abcdef0123456789abcdef01");
    for (zgit::size_limit limit : {zgit::size_limit::object_limit, zgit::size_limit::automatic_diff_limit}) {
        auto found = store.find_object(id, nullptr, limit);
        if (found.ok() && found.value().content->size() > largest_inflated_size(size)) __builtin_trap();
        if (!found.ok() && found.error().message.empty()) __builtin_trap();
    }
    return 0;
}
