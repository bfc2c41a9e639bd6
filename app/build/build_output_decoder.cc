/*
 * Decodes a build's bytes chunk by chunk, carrying over what a chunk leaves undecided. decode()
 * joins the new bytes to those kept, copies plain ASCII in runs and sends longer sequences through
 * add_multibyte(), while add() settles carriage returns. One decoder serves one stream, since both
 * kept pieces of state belong to its last chunk.
 */
#include "app/build/build_output_decoder.h"

#include <cstddef>

#include "core/convert_utf.h"

// A carriage return is held until the next character decides: "a\r\nb" becomes "a\nb", while
// "a\rb" keeps its "\r". The two characters may come in different chunks.
void build_output_decoder::add(std::u32string* out, char32_t c) {
    if (pending_cr_) {
        pending_cr_ = false;
        if (c != U'\n') out->push_back(U'\r');
    }
    if (c == U'\r') {
        pending_cr_ = true;
        return;
    }
    out->push_back(c);
}

size_t build_output_decoder::add_multibyte(std::u32string* out, size_t from, size_t to) {
    // Each character takes at least one byte, so a buffer of as many characters as bytes is large
    // enough.
    std::u32string decoded(to - from, U'\0');
    auto const* source = reinterpret_cast<UTF8 const*>(pending_.data() + from);
    auto const* const end = reinterpret_cast<UTF8 const*>(pending_.data() + to);
    while (source < end) {
        auto* target = reinterpret_cast<UTF32*>(decoded.data());
        ConversionResult const r =
            ConvertUTF8toUTF32(&source, end, &target, target + decoded.size(), lenientConversion);
        for (auto* c = reinterpret_cast<UTF32*>(decoded.data()); c < target; ++c) add(out, char32_t(*c));
        // Cut short by an ASCII byte, the sequence is not valid, not unfinished.
        if (r == sourceExhausted && to == pending_.size()) break;
        if (r == sourceIllegal || r == sourceExhausted) {
            add(out, U'\uFFFD');
            // Only one byte is given up, and decoding tries again at the next, so a bad byte does
            // not swallow a valid sequence after it.
            ++source;
        }
    }
    return size_t(reinterpret_cast<char const*>(source) - pending_.data());
}

// When "é" arrives as C3 and then A9, the first call returns nothing and keeps C3, and the second
// decodes both bytes.
std::u32string build_output_decoder::decode(std::string const& bytes) {
    pending_ += bytes;
    std::u32string out;
    out.reserve(pending_.size());
    size_t const size = pending_.size();
    size_t at = 0;
    while (at < size) {
        auto const byte = static_cast<unsigned char>(pending_[at]);
        if (byte >= 0x80) {
            // Up to the next ASCII byte, where no sequence can go on.
            size_t end = at + 1;
            while (end < size && static_cast<unsigned char>(pending_[end]) >= 0x80) ++end;
            at = add_multibyte(&out, at, end);
            // A sequence cut by the chunk's end waits for the next chunk.
            if (at < end) break;
        } else if (byte == '\r' || pending_cr_) {
            // A held carriage return sends even an ordinary byte this way, because the fast copy
            // below would pass over it.
            add(&out, byte);
            ++at;
        } else {
            // Most output is ASCII without carriage returns: copied as it is.
            size_t end = at + 1;
            while (end < size && static_cast<unsigned char>(pending_[end]) < 0x80 && pending_[end] != '\r') ++end;
            out.append(pending_.begin() + std::ptrdiff_t(at), pending_.begin() + std::ptrdiff_t(end));
            at = end;
        }
    }
    // Only the start of a cut sequence can be left now.
    pending_.erase(0, at);
    return out;
}

std::u32string build_output_decoder::finish() {
    std::u32string out;
    if (!pending_.empty()) out.push_back(U'\uFFFD');
    pending_.clear();
    if (pending_cr_) out.push_back(U'\r');
    pending_cr_ = false;
    return out;
}
