/*
 * Packs the contents of the summary cache into one flat run of bytes, unpacks them again, and
 * reduces bytes to a 64-bit number. The encoder and decoder go through the same fields in the same
 * order with no tags between them, so a change to one needs the same change in the other. The
 * decoder tests each count against the bytes that remain before it resizes a list.
 */
#include "tandril/text/syntax/syntax_summary.h"

#include <cstring>

#include "core/binary_stream.h"
#include "core/md5.h"

namespace {

void write_strings(binary_output_stream& out, std::vector<std::string> const& list) {
    out << static_cast<uint32_t>(list.size());
    for (std::string const& s : list) out << s;
}

bool read_strings(binary_input_stream& in, std::vector<std::string>* list) {
    uint32_t count = 0;
    in >> count;
    // Each string takes at least its length field: a larger count is damage.
    if (!in.ok() || count > in.remaining() / 4) return false;
    list->resize(count);
    for (std::string& s : *list) in >> s;
    return in.ok();
}

}  // namespace

std::string encode_summary_cache(summary_cache_contents const& contents) {
    binary_output_stream out;
    write_strings(out, contents.paths);
    out << static_cast<uint32_t>(contents.mtimes.size());
    // Goes out as a long, for which the decoder allows eight bytes per time.
    for (int64_t t : contents.mtimes) out << static_cast<long>(t);
    out << static_cast<uint32_t>(contents.summaries.size());
    for (SyntaxSummary const& s : contents.summaries) {
        out << s.path << s.name << s.symbol_name << s.scope << s.first_line_match << s.hidden;
        write_strings(out, s.file_extensions);
        write_strings(out, s.hidden_file_extensions);
    }
    return std::string(out.begin, out.end);
}

std::optional<summary_cache_contents> decode_summary_cache(substring payload) {
    binary_input_stream in(payload.begin, payload.end);
    summary_cache_contents contents;
    if (!read_strings(in, &contents.paths)) return std::nullopt;
    uint32_t count = 0;
    in >> count;
    // With 80 bytes left, a count of 11 is refused here, before the resize.
    if (!in.ok() || count > in.remaining() / 8) return std::nullopt;
    contents.mtimes.resize(count);
    for (int64_t& t : contents.mtimes) {
        long v = 0;
        in >> v;
        t = v;
    }
    in >> count;
    // A summary takes at least 29 bytes: five lengths, the flag, two counts.
    if (!in.ok() || count > in.remaining() / 29) return std::nullopt;
    contents.summaries.resize(count);
    for (SyntaxSummary& s : contents.summaries) {
        unsigned char hidden = 0;
        in >> s.path >> s.name >> s.symbol_name >> s.scope >> s.first_line_match >> hidden;
        s.hidden = hidden != 0;
        if (!read_strings(in, &s.file_extensions) || !read_strings(in, &s.hidden_file_extensions))
            return std::nullopt;
    }
    // Leftover bytes mean a payload laid out differently from what was read here, so the whole
    // result is dropped.
    if (!in.ok() || in.remaining() != 0) return std::nullopt;
    return contents;
}

uint64_t md5_prefix64(substring bytes) {
    unsigned char digest[16];
    md5(bytes.begin, static_cast<int>(bytes.length()), digest);
    uint64_t v = 0;
    // Copied rather than cast, as a byte array need not be aligned for a 64-bit read.
    std::memcpy(&v, digest, sizeof v);
    return v;
}
