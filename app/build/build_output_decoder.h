#pragma once
// Turns a build's output, arriving in chunks of bytes, into text: UTF-8
// with each byte that starts no valid sequence shown as U+FFFD, a sequence
// cut by a chunk's end completed by the next chunk, and "\r\n" as "\n".

#include <string>

class build_output_decoder {
public:
    std::u32string decode(std::string const& bytes);
    // What a cut sequence left at the very end, as U+FFFD.
    std::u32string finish();

private:
    std::string pending_;
    bool pending_cr_ = false;
    void add(std::u32string* out, char32_t c);
    // Decodes pending_[from, to), bytes of 0x80 and above; where it stopped
    // (before `to` only for a sequence the chunk's end cut).
    size_t add_multibyte(std::u32string* out, size_t from, size_t to);
};
