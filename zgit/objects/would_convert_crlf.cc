/*
 * Settles the fixed modes at once, then for the automatic ones looks up the index blob and finally
 * scans the file's own bytes. A failed lookup, a CR in the blob or a NUL in the file each answer
 * no.
 */
#include "zgit/objects/would_convert_crlf.h"

#include <cstring>

namespace zgit {

namespace {

bool is_non_printable(unsigned char c) {
    if (c == 127) return true;
    return c < 32 && c != 8 && c != 9 && c != 10 && c != 12 && c != 13 && c != 27;
}

}  // namespace

bool would_convert_crlf(char const* bytes, uint64_t length, int text_mode, oid const& index_id, object_store* store,
                        lookup_cache* cache) {
    if (text_mode != 3 && text_mode != 4 && text_mode != 5) return text_mode == 2;
    auto indexed = store->find_object(index_id, cache, size_limit::object_limit);
    if (!indexed.ok()) return false;
    buffer const& blob = *indexed.value().content;
    if (std::memchr(blob.data(), '\r', blob.size())) return false;
    uint64_t carriage_returns = 0, pairs = 0, non_printable = 0;
    for (uint64_t i = 0; i < length; ++i) {
        auto const c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        if (c == '\r') {
            ++carriage_returns;
            if (i + 1 < length && bytes[i + 1] == '\n') {
                ++pairs;
                continue;
            }
            // This CR was counted without a pair, so the comparison after the loop fails.
            break;  // a lone CR: the text is not converted
        }
        if (is_non_printable(c) && !(c == 26 && i + 1 == length)) ++non_printable;
    }
    // Each control byte needs 128 other bytes: one in 129 bytes passes (128 / 128 = 1), one in 128
    // does not (127 / 128 = 0).
    return carriage_returns == pairs && (length - non_printable) / 128 >= non_printable;
}

}  // namespace zgit
