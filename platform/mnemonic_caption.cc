/*
 * Goes through the caption byte by byte, comparing the mnemonic at each place until it first
 * matches; the result points into the caller's buffer and changes with it.
 */
#include "platform/mnemonic_caption.h"

#include <cstring>

#include "core/log.h"

substring px_mnemonic_caption(char const* caption, char const* mnemonic, char marker, string_buffer* out) {
    out->length = 0;
    std::size_t pending = mnemonic ? std::strlen(mnemonic) : 0;
    for (char const* p = caption; *p; ++p) {
        if (pending > 0 && std::strncmp(p, mnemonic, pending) == 0) {
            *out += marker;
            pending = 0;
        }
        // With marker _ and mnemonic b, the caption a_b becomes a___b.
        if (*p == marker) *out += marker;
        *out += *p;
    }
    if (pending > 0 && *caption)
        CORVANE_LOG_HERE << "warning: mnemonic " << mnemonic << " not found in menu caption " << caption;
    return substring(out->data, out->data + out->length);
}
