// Arbitrary bytes as an index file, and optionally as the shared index of a
// split one: open_index and read_index load them or fail cleanly, and what
// loads keeps its orders.
//
// Input: one flag byte (bit 0: the rest holds a shared index; bit 1: the
// ids are SHA-256), two bytes giving where the shared index starts, then
// the bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/memory_file_system.h"
#include "zgit/index/read_index.h"

namespace {

// The shared id a "link" extension names, found the way a reader would
// look for it: after the last "link" signature.
std::string linked_name(std::string const& index, zgit::object_format format) {
    size_t const at = index.rfind("link");
    unsigned const length = zgit::oid_length(format);
    if (at == std::string::npos || index.size() - at < 8 + length) return "";
    return zgit::shared_index_file_name(zgit::oid_from_bytes(index.data() + at + 8, format));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 3) return 0;
    bool const has_shared = data[0] & 1;
    zgit::object_format const format = (data[0] & 2) ? zgit::object_format::sha256 : zgit::object_format::sha1;
    std::string const rest(reinterpret_cast<char const*>(data) + 3, size - 3);
    size_t const cut = has_shared ? std::min<size_t>(rest.size(), size_t(data[1]) << 8 | data[2]) : rest.size();
    fuzz_support::memory_file_system fs;
    fs.files["git/index"] = rest.substr(0, cut);
    if (has_shared) {
        std::string const name = linked_name(fs.files["git/index"], format);
        if (!name.empty()) fs.files["git/" + name] = rest.substr(cut);
    }
    auto header = zgit::open_index(&fs, "git", format, "index");
    if (!header.ok()) return 0;
    std::vector<zgit::index_conflict> conflicts;
    for (bool ignore_case : {false, true}) {
        auto loaded = zgit::read_index(header.value(), format, ignore_case, "git", &fs, nullptr, &conflicts);
        if (!loaded.ok()) continue;
        fuzz_expect(zgit::check_loaded_index(*loaded.value()).empty(), "a loaded index keeps its orders");
        for (zgit::index_entry const* e : loaded.value()->entries)
            fuzz_expect(e->path_length > 0 && e->path()[e->path_length] == 0, "paths are stored with their NUL");
    }
    return 0;
}
