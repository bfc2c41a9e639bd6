/*
 * Turns a file URL into a path by cutting off the scheme, then reads it directly or through the
 * asynchronous file system.
 */
#include "app/resources/file_protocol.h"

#include <string>

namespace {

constexpr unsigned long scheme_length = 7;  // "file://"

// The URL must already carry the scheme, since its first seven characters are skipped unread.
substring path_of(substring url) { return substring(url.begin + scheme_length, url.end); }

}  // namespace

bool file_protocol::read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) {
    std::string const path = path_of(url).str();
    return ::read_file(path.c_str(), out, max_size, error);
}

void file_protocol::read_async(substring url, read_file_callback* callback, unsigned long max_size) {
    files->read_file(path_of(url), callback, max_size, 0);
}
