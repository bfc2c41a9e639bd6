/*
 * Maps each limit to a byte count and tests sizes against it. A refused size yields one of four
 * fixed texts, and is_size_limit_error later recognises a refusal by that text alone, so a new
 * message has to be added in both functions.
 */
#include "zgit/files/size_limit.h"

#include <cstring>

namespace zgit {

namespace {
char const object_message[] = "Object size limit exceeded";
char const diff_message[] = "Diff size limit exceeded";
char const automatic_diff_message[] = "Automatic diff size limit exceeded";
char const file_message[] = "File size limit exceeded";

constexpr uint64_t diff_bytes = 0x3FF00000ull;
}  // namespace

uint64_t size_limit_bytes(size_limit limit) {
    switch (limit) {
    case size_limit::object_limit: return 0x800000000ull;
    case size_limit::small_object_limit: return 0x40000000ull;
    case size_limit::diff_limit: return diff_bytes;
    case size_limit::automatic_diff_limit: return 0x1000000ull;
    case size_limit::structure_limit: return 0x4000000ull;
    case size_limit::index_limit:
    case size_limit::refs_limit: return 0x10000000ull;
    case size_limit::config_limit: return 0x1000000ull;
    case size_limit::loose_ref_limit: return 0x10000ull;
    // no_limit ends here, and so does an enumerator without a case of its own: it would let every
    // size pass.
    default: return UINT64_MAX;
    }
}

bool check_size_limit(uint64_t size, size_limit limit, char const** message) {
    if (size <= size_limit_bytes(limit)) return true;
    if (!message) return false;
    switch (limit) {
    case size_limit::diff_limit: *message = diff_message; break;
    // A size that even diff_limit refuses gets the plain diff message: 20 MiB gives the automatic
    // message, 1100 MiB the diff message.
    case size_limit::automatic_diff_limit: *message = size > diff_bytes ? diff_message : automatic_diff_message; break;
    case size_limit::index_limit:
    case size_limit::refs_limit:
    case size_limit::config_limit:
    case size_limit::loose_ref_limit: *message = file_message; break;
    default: *message = object_message;
    }
    return false;
}

bool is_size_limit_error(char const* message) {
    // Compares the text and not the pointer, so a copied message is recognised too.
    return message && (std::strcmp(message, object_message) == 0 || std::strcmp(message, diff_message) == 0 ||
                       std::strcmp(message, automatic_diff_message) == 0 || std::strcmp(message, file_message) == 0);
}

}  // namespace zgit
