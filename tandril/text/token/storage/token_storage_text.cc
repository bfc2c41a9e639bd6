// Copying text out of a token storage: as UTF-32, as UTF-8 and one byte per
// character for text that is meant to be 7-bit.

#include "tandril/text/token/storage/token_storage.h"

#include <algorithm>

#include "core/utf_conversions.h"

namespace {

// [start, end) of a region clamped to the text.
struct text_range {
    int64_t start = 0;
    int64_t end = 0;
};

text_range clamp_to_text(TokenStorage const& storage, SelectionRegion const& region) {
    int64_t const start = std::max<int64_t>(region.begin(), 0);
    int64_t const end = std::max(std::min(region.end(), storage.size()), start);
    return {start, end};
}

// Calls f(begin, end) for the characters of each run in [start, end), in
// text order, until f returns false.
template <class F>
void for_each_slice(TokenStorage const& storage, text_range range, F f) {
    if (range.start >= range.end) return;
    RunPosition const p = storage.locate(range.start);
    TokenBlock const* block = p.block;
    uint32_t run = p.run;
    int64_t offset = p.offset;
    int64_t left = range.end - range.start;
    while (left > 0 && block) {
        if (run >= block->run_count) {
            block = block->next;
            run = 0;
            continue;
        }
        TokenRun const* r = block->runs[run++];
        int64_t const n = std::min<int64_t>(r->length - offset, left);
        if (n > 0 && !f(r->characters() + offset, r->characters() + offset + n)) return;
        left -= n;
        offset = 0;
    }
}

constexpr int ascii_chunk = 32;

// One character at a time; false when a character of 128 or above stops the
// copy.
bool copy_slowly(char32_t const* p, char32_t const* end, uint8_t** out, uint8_t replacement) {
    uint8_t* o = *out;
    for (; p != end; ++p) {
        if (*p < 0x80) {
            *o++ = static_cast<uint8_t>(*p);
        } else if (replacement) {
            *o++ = replacement;
        } else {
            return false;
        }
    }
    *out = o;
    return true;
}

bool copy_ascii_slice(char32_t const* p, char32_t const* end, uint8_t** out, uint8_t replacement) {
    // Whole chunks of plain ASCII are copied without a branch per character.
    while (end - p >= ascii_chunk) {
        char32_t any = 0;
        for (int i = 0; i < ascii_chunk; ++i) any |= p[i];
        if (any < 0x80) {
            for (int i = 0; i < ascii_chunk; ++i) (*out)[i] = static_cast<uint8_t>(p[i]);
            *out += ascii_chunk;
        } else if (!copy_slowly(p, p + ascii_chunk, out, replacement)) {
            return false;
        }
        p += ascii_chunk;
    }
    return copy_slowly(p, end, out, replacement);
}

}  // namespace

std::u32string TokenStorage::substr(SelectionRegion const& region) const {
    std::u32string out;
    append_text(region, &out);
    return out;
}

void TokenStorage::append_text(SelectionRegion const& region, std::u32string* out) const {
    text_range const range = clamp_to_text(*this, region);
    // The length is known, so the runs' characters are copied into place
    // rather than appended one short run at a time.
    std::size_t const at = out->size();
    out->resize(at + static_cast<std::size_t>(range.end - range.start));
    char32_t* to = out->data() + at;
    for_each_slice(*this, range, [&](char32_t const* b, char32_t const* e) {
        to = std::copy(b, e, to);
        return true;
    });
}

std::u32string TokenStorage::text() const { return substr(SelectionRegion(0, size())); }

std::string TokenStorage::substr_utf8(SelectionRegion const& region) const {
    text_range const range = clamp_to_text(*this, region);
    int64_t const n = range.end - range.start;
    // A guess that fits most text; it doubles when a slice might not fit.
    std::string out(static_cast<size_t>(n + std::max<int64_t>(n / 4, 8)), '\0');
    size_t used = 0;
    bool invalid = false;
    for_each_slice(*this, range, [&](char32_t const* b, char32_t const* e) {
        size_t const need = used + 4 * static_cast<size_t>(e - b);
        if (need > out.size()) {
            size_t size = out.size();
            while (size < need) size *= 2;
            out.resize(size);
        }
        auto* const base = reinterpret_cast<unsigned char*>(out.data());
        used = static_cast<size_t>(utf8_encode_str(u32substring(b, e), base + used, &invalid) - base);
        return true;
    });
    out.resize(used);
    return out;
}

int64_t TokenStorage::copy_ascii(SelectionRegion const& region, uint8_t* out, uint8_t replacement) const {
    text_range const range = clamp_to_text(*this, region);
    bool stopped = false;
    for_each_slice(*this, range, [&](char32_t const* b, char32_t const* e) {
        stopped = !copy_ascii_slice(b, e, &out, replacement);
        return !stopped;
    });
    return stopped ? 0 : range.end - range.start;
}
