/*
 * Builds the cache file helpers and the coalesced listener on the loader's virtual calls. Reading
 * fetches the stored bytes and decodes them with both keys; writing encodes first, then makes the
 * folder and writes.
 */
#include "core/resource_loader.h"

#include "core/cache_file.h"
#include "core/path_functions.h"
#include "core/pattern_change_listeners.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

bool resource_loader::read_cache_file(substring path, uint64_t key1, uint64_t key2, std::string* data,
                                      unsigned long max_size) {
    // Cleared first, so a failed read leaves none of the caller's old bytes behind.
    data->clear();
    string_buffer file;
    if (!read_resource(path, &file, max_size, nullptr)) return false;
    return decode_cache_file(file.data, file.data + file.length, key1, key2, data);
}

bool resource_loader::write_cache_file(substring path, uint64_t key1, uint64_t key2, void const* data,
                                       unsigned long length) {
    std::string file;
    // A failed encode returns before the disk is touched, so an existing file stays.
    if (!encode_cache_file(data, length, key1, key2, &file)) return false;
    return write_encoded_cache_file(path, file);
}

bool resource_loader::write_encoded_cache_file(substring path, std::string const& file) {
    // A file right under a mount's root ("Cache/x") needs no folder made.
    // Making one that exists already fails, so the write decides.
    substring folder = branch_path(path);
    // "Cache/x" gives "Cache", without a slash, and skips this; "Cache/a/x" gives "Cache/a", which
    // is made.
    if (folder.find('/')) (void)make_dir(folder, true);
    return write_resource(path, file, write_file_atomic);
}

void resource_loader::add_coalesced_listener(void* owner, std::vector<std::string> const& patterns,
                                             function<void()> callback) {
    add_listener(owner, new coalesced_change_listener(patterns, std::move(callback)));
}
