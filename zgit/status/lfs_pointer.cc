/*
 * Recognises content that already is a pointer and builds the pointer text for other content; both
 * use the same version line, so text built here is recognised when it comes back.
 */
#include "zgit/status/lfs_pointer.h"

#include "core/hex.h"
#include "core/sha_digest.h"

namespace zgit {

namespace {

constexpr char version_line[] = "version https://git-lfs.github.com/spec/v1\n";
// A pointer is a small text; larger content is never taken for one.
constexpr unsigned long largest_pointer = 1024;

// Only lines closed by a line feed are tested, so an unfinished last line cannot match.
bool has_line_starting(substring content, substring start) {
    for (char const* at = content.begin; at < content.end;) {
        char const* line_end = substring(at, content.end).find('\n');
        if (!line_end) return false;
        if (substring(at, line_end).begins_with(start)) return true;
        at = line_end + 1;
    }
    return false;
}

}  // namespace

bool is_lfs_pointer(substring content) {
    if (content.length() >= largest_pointer || !content.begins_with(version_line)) return false;
    // The version line has matched by now, so content is not empty and end[-1] can be read.
    if (content.end[-1] != '\n') return false;
    return has_line_starting(content, "oid sha256:") && has_line_starting(content, "size ");
}

std::string lfs_pointer_for(substring content) {
    unsigned char digest[sha_digest::sha256_size];
    sha_of(sha_kind::sha256, content.begin, content.length(), digest);
    std::string pointer = version_line;
    pointer += "oid sha256:";
    char hex[2 * sha_digest::sha256_size + 1];
    hex_encode(digest, sizeof digest, hex);
    // SHA-256 gives 32 bytes, so 64 hex digits are appended and the buffer's extra char is left
    // out.
    pointer.append(hex, 2 * sha_digest::sha256_size);
    pointer += "\nsize ";
    pointer += std::to_string(content.length());
    pointer += '\n';
    return pointer;
}

}  // namespace zgit
