/*
 * Writes and reads the binary form of a file's record. The writers emit fields one after another
 * with no tags, so the decoders must read them in the same order and widths. The read functions
 * fetch a value from the storage and pass it to a decoder, which copies the numbers but leaves the
 * names as views into the value.
 */
#include "index/index_records.h"

#include "core/string_buffer.h"
#include "index/crawl_storage.h"

std::string word_table_key(substring path) { return path.str() + ":findex"; }

void write_file_identity(binary_output_stream& out, uint64_t size, uint64_t mtime) {
    out << static_cast<unsigned long>(size) << static_cast<unsigned long>(mtime);
}

void write_symbol_records(binary_output_stream& out, std::vector<index_symbol_record> const& records) {
    out << static_cast<unsigned int>(records.size());
    for (index_symbol_record const& r : records)
        out << r.row << r.column << r.name << r.syntax_hash << r.flags << r.kind << r.letter;
}

file_record_header decode_file_record_header(substring value) {
    binary_input_stream in(value.begin, value.end);
    file_record_header header;
    header.size = read_primitive<uint64_t>(in);
    header.mtime = read_primitive<uint64_t>(in);
    header.stamp = read_primitive<uint64_t>(in);
    header.syntax_hash = read_primitive<uint32_t>(in);
    return header;
}

uint32_t decode_file_record(substring value, std::vector<index_symbol_record>* records) {
    binary_input_stream in(value.begin, value.end);
    // Skips size, modification time and stamp, 8 bytes each; a shorter value is skipped to its
    // end, so the reads below give 0.
    in.cur += value.length() < 24 ? value.length() : 24;
    uint32_t const syntax_hash = read_primitive<uint32_t>(in);
    uint32_t count = read_primitive<uint32_t>(in);
    // Rounds up, so a record cut short at the end still counts: 45 remaining bytes allow (45 + 19)
    // / 20 = 3 records. This bounds the resize below however large the stored count is.
    unsigned long const could_start = (in.remaining() + symbol_record_min_size - 1) / symbol_record_min_size;
    if (count > could_start) count = static_cast<uint32_t>(could_start);
    records->resize(count);
    for (index_symbol_record& r : *records) {
        r.row = read_primitive<int32_t>(in);
        r.column = read_primitive<int32_t>(in);
        in >> r.name;
        r.syntax_hash = read_primitive<uint32_t>(in);
        r.flags = read_primitive<uint16_t>(in);
        r.kind = read_primitive<uint8_t>(in);
        r.letter = read_primitive<uint8_t>(in);
    }
    return syntax_hash;
}

bool read_file_record_header(crawl_storage& storage, substring path, file_record_header* header) {
    // A local buffer is enough here because the header holds only numbers, unlike the records
    // below, whose names need the caller's buffer.
    string_buffer value;
    if (!storage.get(path, &value)) return false;
    *header = decode_file_record_header(substring(value.data, value.data + value.length));
    return true;
}

bool read_file_record(crawl_storage& storage, substring path, string_buffer* value, uint32_t* syntax_hash,
                      std::vector<index_symbol_record>* records) {
    if (!storage.get(path, value)) return false;
    *syntax_hash = decode_file_record(substring(value->data, value->data + value->length), records);
    return true;
}
