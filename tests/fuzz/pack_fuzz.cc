// A pack and its index cut from one input (the first four bytes give the
// pack's length): every id the index lists is looked up, with and without a
// cache, through the object store over an in-memory file system.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/memory_file_system.h"
#include "zgit/objects/object_store.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 4) return 0;
    uint32_t pack_length;
    std::memcpy(&pack_length, data, 4);
    std::string const rest(reinterpret_cast<char const*>(data) + 4, size - 4);
    if (pack_length > rest.size()) pack_length = static_cast<uint32_t>(rest.size());
    fuzz_support::memory_file_system fs;
    std::string const stem = "objects/pack/pack-fuzz";
    fs.files["/repo/" + stem + ".pack"] = rest.substr(0, pack_length);
    std::string const index = rest.substr(pack_length);
    fs.files["/repo/" + stem + ".idx"] = index;
    zgit::object_store store(&fs, zgit::object_format::sha1);
    std::string const index_name = stem + ".idx";
    std::vector<zgit::dir_entry> listing = {fuzz_support::listed(index_name)};
    store.scan_object_directories({{"/repo", &listing}});
    zgit::lookup_cache cache;
    // The ids as the index holds them, as far as its bytes go.
    for (size_t at = 1032; at + 20 <= index.size() && at < 1032 + 20 * 512; at += 20) {
        zgit::oid const id = zgit::oid_from_bytes(index.data() + at, zgit::object_format::sha1);
        auto with_cache = store.find_object(id, &cache, zgit::size_limit::object_limit);
        auto without = store.find_object(id, nullptr, zgit::size_limit::object_limit);
        if (with_cache.ok() != without.ok()) __builtin_trap();
        if (with_cache.ok() && (with_cache.value().content->size() != without.value().content->size() ||
                                std::memcmp(with_cache.value().content->data(), without.value().content->data(),
                                            without.value().content->size()) != 0))
            __builtin_trap();
        if (!zgit::check_delta_base_cache(cache.bases).empty()) __builtin_trap();
    }
    return 0;
}
