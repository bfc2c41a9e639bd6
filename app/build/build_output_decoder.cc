#include "app/build/build_output_decoder.h"

#include "core/convert_utf.h"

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

std::u32string build_output_decoder::decode(std::string const& bytes) {
    pending_ += bytes;
    std::u32string out;
    std::u32string decoded(pending_.size(), U'\0');
    auto const* source = reinterpret_cast<UTF8 const*>(pending_.data());
    auto const* const end = source + pending_.size();
    while (source < end) {
        auto* target = reinterpret_cast<UTF32*>(decoded.data());
        ConversionResult const r =
            ConvertUTF8toUTF32(&source, end, &target, target + decoded.size(), lenientConversion);
        for (auto* c = reinterpret_cast<UTF32*>(decoded.data()); c < target; ++c) add(&out, char32_t(*c));
        if (r == sourceExhausted) break;
        if (r == sourceIllegal) {
            add(&out, U'\uFFFD');
            ++source;
        }
    }
    pending_.erase(0, size_t(reinterpret_cast<char const*>(source) - pending_.data()));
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
