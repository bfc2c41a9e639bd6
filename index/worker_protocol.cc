#include "index/worker_protocol.h"

#include <cstdio>
#include <cstring>

#include "index/index_records.h"
#include "index/word_table.h"
#include "index/word_table_io.h"

namespace {

std::string channel_name(char const* format, unsigned int editor_pid, int job, int slot) {
    char name[64];
    std::snprintf(name, sizeof name, format, editor_pid, job, slot);
    return name;
}

void write_empty_section1(binary_output_stream& out, uint64_t size, uint64_t mtime, uint64_t stamp) {
    write_file_identity(out, size, mtime);
    out << static_cast<unsigned long>(stamp) << 0u << 0u;
}

}  // namespace

std::string crawl_request_channel_name(unsigned int editor_pid, int job, int slot) {
    return channel_name("%ucrawl%ds%d", editor_pid, job, slot);
}

std::string crawl_reply_channel_name(unsigned int editor_pid, int job, int slot) {
    return channel_name("%ucrawl%dr%d", editor_pid, job, slot);
}

void begin_reply(binary_output_stream& out) { std::memset(out.alloc(reply_header_size), 0, reply_header_size); }

unsigned long end_reply_section1(binary_output_stream const& out) {
    return static_cast<unsigned long>(out.end - out.begin);
}

void finish_reply(binary_output_stream& out, unsigned long section1_end) {
    uint32_t const lengths[2] = {static_cast<uint32_t>(section1_end - reply_header_size),
                                 static_cast<uint32_t>(static_cast<unsigned long>(out.end - out.begin) - section1_end)};
    std::memcpy(out.begin, lengths, sizeof lengths);
}

bool split_reply(substring reply, substring* section1, substring* section2) {
    if (reply.length() < reply_header_size) return false;
    uint32_t lengths[2];
    std::memcpy(lengths, reply.begin, sizeof lengths);
    if (reply_header_size + uint64_t(lengths[0]) + lengths[1] != reply.length()) return false;
    char const* const first = reply.begin + reply_header_size;
    *section1 = substring(first, first + lengths[0]);
    *section2 = substring(first + lengths[0], reply.end);
    return true;
}

void write_empty_sections(binary_output_stream& section1, binary_output_stream& section2, uint64_t size,
                          uint64_t mtime, uint64_t stamp) {
    write_empty_section1(section1, size, mtime, stamp);
    write_word_table(section2, word_table());
}

void write_empty_reply(binary_output_stream& out, uint64_t size, uint64_t mtime, uint64_t stamp) {
    begin_reply(out);
    write_empty_section1(out, size, mtime, stamp);
    unsigned long const section1_end = end_reply_section1(out);
    write_word_table(out, word_table());
    finish_reply(out, section1_end);
}
