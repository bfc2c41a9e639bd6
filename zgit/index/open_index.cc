/*
 * Opens an index file, validates its fixed header and works out where the entry table stops. The
 * returned header owns the open file, which read_index and read_index_entries go on reading. Its
 * has_eoie flag lets read_index walk the extensions on a side thread while the entries are still
 * being decoded.
 */
#include "zgit/index/open_index.h"

#include <cstring>
#include <string>

#include "zgit/index/big_endian.h"

namespace zgit {

namespace {

result<index_header> failure(int line, std::string message) {
    return result<index_header>(source_code_location{"open_index", "index", line}, std::move(message));
}

constexpr uint64_t header_size = 12;
constexpr uint64_t eoie_size = 32;  // signature, size, offset and a 20-byte hash whatever the format

}  // namespace

result<index_header> open_index(file_system* fs, substring git_dir, object_format format, substring file_name) {
    std::string path = git_dir.str();
    path += '/';
    path.append(file_name.begin, file_name.length());
    auto opened = fs->open_file(path, true, size_limit::index_limit, 0);
    if (!opened.ok()) return failure(__LINE__, "Unable to open index: " + opened.error().message);
    index_header header;
    header.file = std::move(opened.value());
    open_file const& file = *header.file;
    uint64_t const hash_size = oid_length(format);
    unsigned char head[header_size];
    if (!file.read(0, header_size, head)) return failure(__LINE__, "Failed to read index header");
    if (std::memcmp(head, "DIRC", 4) != 0) return failure(__LINE__, "Invalid index header");
    header.version = read_be32(head + 4);
    if (header.version < 2 || header.version > 4) return failure(__LINE__, "Unsupported index version");
    header.entry_count = read_be32(head + 8);
    uint64_t const size = file.size();
    // Without room for the checksum the file was cut short.
    if (size < header_size + hash_size) return failure(__LINE__, "Invalid index header");
    // The size check above keeps this subtraction from wrapping. The value stands unless an EOIE
    // record is found below.
    header.end_of_entries = size - hash_size;
    // 44 is the 12-byte header plus the 32-byte record. In a 1000-byte SHA-1 file the record would
    // start at 1000 - 20 - 32 = 948.
    if (size > hash_size + 44) {
        uint64_t const eoie_at = size - hash_size - eoie_size;
        unsigned char eoie[eoie_size];
        if (!file.read(eoie_at, eoie_size, eoie)) return failure(__LINE__, "Failed to read index eoie extension");
        // Other bytes here are no error, since the extension is optional.
        if (std::memcmp(eoie, "EOIE", 4) == 0) {
            // The entries may end right where EOIE starts, when it is the
            // only extension.
            uint64_t const offset = read_be32(eoie + 8);
            // A smaller offset would end the table inside the header, a larger one inside the EOIE
            // record or beyond.
            if (offset < header_size || offset > eoie_at) return failure(__LINE__, "Invalid index eoie offset");
            header.end_of_entries = offset;
            header.has_eoie = true;
        }
    }
    return header;
}

}  // namespace zgit
