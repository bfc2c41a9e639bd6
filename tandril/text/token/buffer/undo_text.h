#pragma once
// undo_text: the text an edit removed, kept in 16 bytes plus, for longer
// texts, one heap block. Up to 12 UTF-8 bytes sit inline; 13 to 63 bytes in
// a heap block; 64 bytes or more are LZ4-compressed. A text too large for
// the compressed form's size fields is kept uncompressed instead.

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "core/u32substring.h"

class undo_text {
public:
    undo_text() = default;
    explicit undo_text(substring utf8);
    explicit undo_text(u32substring text);
    undo_text(undo_text&& other) noexcept;
    undo_text& operator=(undo_text&& other) noexcept;
    undo_text(undo_text const&) = delete;
    undo_text& operator=(undo_text const&) = delete;
    ~undo_text() { release(); }

    bool empty() const { return length_word == 0; }
    // The UTF-8 size of the text.
    uint64_t byte_size() const;
    // The number of code points.
    uint64_t character_count() const;
    std::string utf8() const;
    std::u32string utf32() const;

    // Which form holds the text; for tests of the size thresholds.
    enum class form { inline_bytes, heap_bytes, compressed, large_heap_bytes };
    form storage_form() const;

private:
    void assign(substring utf8);
    void release();
    uint32_t second_word() const;
    char* block() const;
    void set_second_word(uint32_t w);
    void set_block(char* p);

    // Length word: the byte count; with bit 31 set, the compressed size.
    uint32_t length_word = 0;
    // The second word and an 8-byte pointer, or 12 inline bytes.
    unsigned char rest[12] = {};
};
