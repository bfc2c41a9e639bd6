#pragma once
// What passes between the crawler and an indexing worker (the editor's own
// program started with "--crawl"): the worker's command line, the names of
// its two channels and the reply that answers each request. A request is
// the bytes of one file path; a reply is
//
//   u32 len1, u32 len2, section 1 (the file record, index_records.h) of len1
//   bytes, section 2 (the word table, word_table_io.h) of len2 bytes,
//
// and nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/substring.h"

// The program, "--crawl", the request and reply channel names, the editor's
// process id and the three root folders.
inline constexpr int crawl_worker_argument_count = 8;
inline constexpr unsigned long reply_header_size = 8;

// "<pid>crawl<job>s<slot>" (the crawler writes) and "<pid>crawl<job>r<slot>"
// (the worker writes).
std::string crawl_request_channel_name(unsigned int editor_pid, int job, int slot);
std::string crawl_reply_channel_name(unsigned int editor_pid, int job, int slot);

// Reserves the header; section 1 is written next.
void begin_reply(binary_output_stream& out);
// Section 1 ends here; returns where, for finish_reply.
unsigned long end_reply_section1(binary_output_stream const& out);
// Section 2 has been written: fills in both lengths.
void finish_reply(binary_output_stream& out, unsigned long section1_end);

// The two sections of a reply; false when its lengths do not add up to its
// size (a damaged reply, which no worker sends).
bool split_reply(substring reply, substring* section1, substring* section2);

// The empty record: a file's identity and the stamp with no syntax and no
// symbols in section 1, an empty word table in section 2. Written for files
// a worker skips, and by the crawler for files a worker did not finish.
void write_empty_sections(binary_output_stream& section1, binary_output_stream& section2, uint64_t size,
                          uint64_t mtime, uint64_t stamp);
// The same as one whole reply.
void write_empty_reply(binary_output_stream& out, uint64_t size, uint64_t mtime, uint64_t stamp);
