#include "core/cache_file.h"

#include "core/compression.h"
#include "core/file_operations.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/write_file.h"

namespace {

constexpr int cache_file_method = 3;

void put_le(char* out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>(v >> (8 * i));
}

uint64_t get_le(char const* in, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

}  // namespace

bool encode_cache_file(void const* data, unsigned long length, uint64_t key1, uint64_t key2, std::string* file) {
    file->clear();
    if (length > max_cache_file_data_size) return false;
    std::string payload;
    if (length > 0 && compress_to_buffer(cache_file_method, data, length, &payload) == 0) return false;
    file->resize(cache_file_header_size);
    char* header = file->data();
    put_le(header, key1, 8);
    put_le(header + 8, key2, 8);
    put_le(header + 16, length, 4);
    put_le(header + 20, payload.size(), 4);
    file->append(payload);
    return true;
}

bool decode_cache_file(char const* begin, char const* end, uint64_t key1, uint64_t key2, std::string* data) {
    unsigned long const file_size = static_cast<unsigned long>(end - begin);
    bool const header_fits = file_size >= cache_file_header_size && get_le(begin, 8) == key1 &&
                             get_le(begin + 8, 8) == key2 &&
                             get_le(begin + 20, 4) == file_size - cache_file_header_size &&
                             get_le(begin + 16, 4) <= max_cache_file_data_size;
    if (!header_fits) {
        data->clear();
        return false;
    }
    unsigned long const raw_size = get_le(begin + 16, 4);
    unsigned long const payload_size = file_size - cache_file_header_size;
    if (raw_size == 0 && payload_size == 0) {
        data->clear();
        return true;
    }
    // Not emptied first: a buffer reused across reads is then not refilled
    // with zeros before every decompression.
    return decompress_to_buffer(cache_file_method, begin + cache_file_header_size, payload_size, data, raw_size);
}

bool read_cache_file(char const* path, uint64_t key1, uint64_t key2, std::string* data, unsigned long limit) {
    std::string file;
    if (!read_file(path, &file, limit, nullptr)) {
        data->clear();
        return false;
    }
    return decode_cache_file(file.data(), file.data() + file.size(), key1, key2, data);
}

bool write_cache_file(char const* path, uint64_t key1, uint64_t key2, void const* data, unsigned long length) {
    std::string file;
    if (!encode_cache_file(data, length, key1, key2, &file)) return false;
    // Fails when the folder is there already; the write tells what matters.
    create_dir_and_parents(branch_path(path).str().c_str(), 0700);
    return write_file(path, file.data(), file.size(), write_file_atomic);
}
