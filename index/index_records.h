#pragma once
// The record an indexing worker sends for one file and the storage keeps
// under the file's path (section 1 of a reply), all little-endian:
//
//   u64 size, u64 modification time (all ones when the file could not be
//   examined), u64 syntax stamp, u32 syntax hash of the file's syntax (0 for
//   a skipped file), u32 symbol count, then per symbol: i32 row, i32 column
//   (characters, both from 0), u32 length and the name's UTF-8 bytes, u32
//   syntax hash of its syntax name, u16 flags (bit 0: a reference), u8 kind,
//   u8 kind letter. Definitions come first, then references.
//
// Its word table (section 2) is kept under the path followed by ":findex".

#include <cstdint>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/substring.h"

class crawl_storage;
class string_buffer;

inline constexpr uint64_t unknown_file_size = ~0ull;
inline constexpr uint64_t unknown_file_time = ~0ull;
inline constexpr unsigned long file_record_header_size = 28;
// Without its name's bytes.
inline constexpr unsigned long symbol_record_min_size = 20;
inline constexpr uint16_t symbol_reference_flag = 1;

struct index_symbol_record {
    int32_t row = 0;
    int32_t column = 0;
    substring name;  // a view into the bytes it was read from
    uint32_t syntax_hash = 0;
    uint16_t flags = 0;
    uint8_t kind = 0;
    uint8_t letter = 0;
};

struct file_record_header {
    uint64_t size = unknown_file_size;
    uint64_t mtime = unknown_file_time;
    uint64_t stamp = 0;
    uint32_t syntax_hash = 0;
};

// The key of a file's word table.
std::string word_table_key(substring path);

void write_file_identity(binary_output_stream& out, uint64_t size, uint64_t mtime);
void write_symbol_records(binary_output_stream& out, std::vector<index_symbol_record> const& records);

// The parts of a stored value. Fields past its end read as 0 and a name that
// runs past it is cut; the count is held to the records whose first bytes
// the value still holds, so damage never asks for more than it has.
file_record_header decode_file_record_header(substring value);
uint32_t decode_file_record(substring value, std::vector<index_symbol_record>* records);

// False, leaving *header alone, when the storage has no value for the path.
bool read_file_record_header(crawl_storage& storage, substring path, file_record_header* header);
// The caller's list is resized to the records read; their names point into
// *value and live while it is neither changed nor freed. False, leaving the
// outputs alone, when the storage has no value for the path.
bool read_file_record(crawl_storage& storage, substring path, string_buffer* value, uint32_t* syntax_hash,
                      std::vector<index_symbol_record>* records);
