/*
 * Packs the modification times and parsed values of the settings files into one byte string, reads
 * such a string back, and hashes it to a number. The reader takes the fields in exactly the order
 * the writer streams them, so the two have to change together.
 */
#include "tandril/text/syntax/meta_info_summary.h"

#include "core/binary_stream.h"
#include "core/md5.h"
#include "tandril/text/lexer/plist_binary.h"

std::string write_meta_info_summary(std::vector<long> const& stamps, std::vector<plist_value> const& values,
                                    plist_key_table const& table) {
    binary_output_stream out;
    out << static_cast<uint32_t>(stamps.size());
    for (long stamp : stamps) out << stamp;
    out << static_cast<int32_t>(values.size());
    for (plist_value const& item : values) write_plist_value(out, item, table);
    return std::string(out.begin, out.end);
}

bool read_meta_info_summary(substring payload, std::vector<long> const& stamps, std::vector<plist_value>* values,
                            plist_key_table* table) {
    binary_input_stream in(payload.begin, payload.end);
    uint32_t stamp_count = read_primitive<uint32_t>(in);
    if (!in.ok() || stamp_count != stamps.size()) return false;
    for (long stamp : stamps) {
        if (read_primitive<int64_t>(in) != stamp || !in.ok()) return false;
    }
    int32_t count = read_primitive<int32_t>(in);
    // A count above the number of stamps can only come from damage; rejecting it before the resize
    // keeps a huge allocation from being made.
    if (!in.ok() || count < 0 || static_cast<unsigned long>(count) > stamps.size()) return false;
    values->resize(static_cast<unsigned long>(count));
    for (plist_value& item : *values) {
        if (!read_plist_value(in, &item, table)) return false;
    }
    return in.ok() && in.remaining() == 0;
}

unsigned long meta_info_digest(substring payload) {
    unsigned char digest[16];
    md5(payload.begin, static_cast<int>(payload.length()), digest);
    uint64_t first = 0;
    // Byte 7 goes in first and ends up highest: a digest starting 01 02 00 00 00 00 00 00 gives
    // 0x0201.
    for (int i = 7; i >= 0; --i) first = first << 8 | digest[i];
    return first;
}
