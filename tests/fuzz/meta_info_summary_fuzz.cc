// Starts the meta information store on arbitrary summary payloads whose
// stamps fit the files it finds, so that the values reach the checks of
// each file's settings and the index: no crash, a sound store, and every
// question about a loaded key answered.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/binary_stream.h"
#include "core/init_core.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/meta_info_value.h"
#include "tests/support/memory_resource_loader.h"

namespace {

constexpr uint32_t most_files = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), register_plist_keys(), true);
    (void)ready;
    binary_input_stream head(data, data + size);
    uint32_t const count = read_primitive<uint32_t>(head);
    if (!head.ok() || count > most_files) return 0;
    test_support::memory_resource_loader loader;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t const stamp = read_primitive<int64_t>(head);
        if (!head.ok()) return 0;
        char name[64];
        std::snprintf(name, sizeof name, "Packages/P%02u/F.tmPreferences", i);
        loader.files[name] = test_support::memory_resource_loader::file{std::string(), stamp};
    }
    loader.write_cache_file(MetaInfoStore::cache_path, MetaInfoStore::cache_key1, MetaInfoStore::cache_key2, data,
                            size);
    MetaInfoStore store(&loader);
    if (!check_meta_info_store(store).empty()) __builtin_trap();
    for (meta_info_file const& file : store.files()) {
        for (plist_entry const& entry : file.settings.dictionary.entries()) {
            substring const key = store.key_table().keys.string32(entry.key);
            meta_info_value(store, key, file.scope);
            store.shell_variables(key, file.scope);
        }
    }
    if (!check_meta_info_store(store).empty()) __builtin_trap();
    return 0;
}
