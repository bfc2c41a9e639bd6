// Arbitrary bytes as the start-up cache's data, as a whole cache file, and
// as compressed blocks with claimed sizes: nothing crashes or allocates what
// a damaged size asks for, a decoded block is exactly its claimed size, and
// what decodes encodes and decodes again to the same bytes.
//
// Input: a byte choosing the form, then for blocks a method byte and a
// four-byte claimed size, and the rest.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cache_file.h"
#include "core/compression.h"
#include "core/init_core.h"
#include "core/startup_cache.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

// The cache's data in a valid file, loaded as the editor loads it.
void load_as_startup_cache(char const* begin, char const* end) {
    static std::string const path = "/tmp/startup_cache_fuzz." + std::to_string(getpid());
    std::string file;
    if (!encode_cache_file(begin, static_cast<unsigned long>(end - begin), startup_cache_key1, startup_cache_key2,
                           &file))
        return;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    bool const written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    std::fclose(out);
    if (written) {
        load_startup_cache(path.c_str(), startup_cache_excluded_patterns, startup_cache_excluded_count, true);
        SP<file_data> entry;
        for (char const* name : {"", "a", "Packages/Default/Preferences.corvane-settings"}) {
            if (startup_cache_lookup(name, &entry)) fuzz_expect(entry != nullptr, "a lookup that succeeds has an entry");
        }
        stop_startup_cache();
        fuzz_expect(!startup_cache_lookup("a", &entry), "a stopped cache finds nothing");
    }
    std::remove(path.c_str());
}

void decode_whole_file(char const* begin, char const* end) {
    std::string data;
    if (!decode_cache_file(begin, end, startup_cache_key1, startup_cache_key2, &data)) {
        fuzz_expect(data.empty(), "a refused file decodes to nothing");
        return;
    }
    fuzz_expect(data.size() <= max_cache_file_data_size, "decoded data stays within the limit");
    std::string file, again;
    fuzz_expect(encode_cache_file(data.data(), data.size(), 1, 2, &file), "decoded data encodes");
    fuzz_expect(decode_cache_file(file.data(), file.data() + file.size(), 1, 2, &again) && again == data,
                "encoded data decodes to itself");
}

void decode_claimed_block(int method, uint32_t claimed, char const* begin, char const* end) {
    unsigned long const length = static_cast<unsigned long>(end - begin);
    std::string block;
    if (decompress_to_buffer(method, begin, length, &block, claimed)) {
        fuzz_expect(block.size() == claimed, "a block decodes to exactly its claimed size");
    } else {
        fuzz_expect(block.empty(), "a refused block decodes to nothing");
    }

    // The same block behind a header that claims the size, as a cache file.
    if (method == 3) {
        std::string file(cache_file_header_size, '\0');
        std::memcpy(&file[0], &startup_cache_key1, 8);
        std::memcpy(&file[8], &startup_cache_key2, 8);
        std::memcpy(&file[16], &claimed, 4);
        uint32_t const payload = static_cast<uint32_t>(length);
        std::memcpy(&file[20], &payload, 4);
        file.append(begin, end);
        std::string data;
        if (decode_cache_file(file.data(), file.data() + file.size(), startup_cache_key1, startup_cache_key2, &data))
            fuzz_expect(data.size() == claimed, "a cache file decodes to exactly its claimed size");
    }

    std::string packed, unpacked;
    if (compress_to_buffer(method, begin, length, &packed) != 0) {
        fuzz_expect(decompress_to_buffer(method, packed.data(), packed.size(), &unpacked, length) &&
                        unpacked == std::string(begin, end),
                    "a compressed block decompresses to its bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    if (size < 1) return 0;
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const end = begin + size;
    switch (data[0] % 3) {
    case 0: load_as_startup_cache(begin + 1, end); break;
    case 1: decode_whole_file(begin + 1, end); break;
    case 2:
        if (size >= 6) {
            uint32_t claimed;
            std::memcpy(&claimed, data + 2, 4);
            decode_claimed_block(data[1] % 5, claimed, begin + 6, end);
        }
        break;
    }
    return 0;
}
