// Saving a token storage's text: every character in the document's
// encoding, every line break as the document's line ending, through one
// fixed buffer into an output stream.

#include "tandril/text/token/storage/token_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/code_page.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "tandril/text/token/encoding/encode_text.h"
#include "tandril/text/token/encoding/hex_dump_digit.h"
#include "tandril/text/token/encoding/out_stream.h"

namespace {

bool refuse(std::string const& text, std::string* error, int* code) {
    if (error) *error = text;
    if (code) *code = out_stream_failed;
    return false;
}

// Calls f(run) for every run that holds characters, in text order, until f
// returns false; false when f did.
template <class F>
bool for_each_run(TokenStorage const& storage, F f) {
    for (TokenBlock const* block = storage.blocks().first; block; block = block->next)
        for (uint32_t i = 0; i < block->run_count; ++i) {
            TokenRun const* run = block->runs[i];
            if (run->length && !f(run)) return false;
        }
    return true;
}

bool is_hex_dump_character(char32_t c) { return hex_dump_digit_value(c) >= 0 || c == U' ' || c == U'\n'; }

// The first character of the text for which `writable` is false, or -1.
template <class Writable>
int64_t first_unwritable(TokenStorage const& storage, Writable writable) {
    int64_t position = 0;
    int64_t found = -1;
    for_each_run(storage, [&](TokenRun const* run) {
        char32_t const* chars = run->characters();
        for (unsigned i = 0; i < run->length; ++i)
            if (!writable(chars[i])) {
                found = position + i;
                return false;
            }
        position += run->length;
        return true;
    });
    return found;
}

bool all_writable(TokenStorage const& storage, code_page const& page) {
    code_page_reverse_table const& table = reverse_table_of(page);
    return first_unwritable(storage, [&](char32_t c) { return table.writes(c); }) < 0;
}

std::string code_point_name(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

void tell_user(notification_target* notices, std::string const& text) {
    if (!notices && has_notification_manager()) notices = notification_manager();
    if (notices)
        notices->show_error(text);
    else
        log_helper() << "error: " << text;
}

// The save buffer: bytes gather here and go to the stream each time it is
// full, and once more at the end.
class save_buffer {
public:
    explicit save_buffer(OutStream& stream) : stream(stream) {}

    void put(uint8_t byte) {
        if (used == TokenStorage::save_buffer_size) flush();
        bytes[used++] = byte;
    }

    // Encodes all of [p, end); false, with *stuck at the first character
    // not written, when the encoder cannot write it even into an empty
    // buffer.
    bool encode(text_encoding code, char32_t const* p, char32_t const* end, char32_t const** stuck) {
        while (p != end) {
            size_t const used_before = used;
            char32_t const* const before = p;
            used += encode_text(code, &p, end, bytes.get() + used, TokenStorage::save_buffer_size - used);
            if (p == end) break;
            if (used_before == 0 && p == before) {
                *stuck = p;
                return false;
            }
            flush();
        }
        return true;
    }

    void flush() {
        if (used) stream.write(bytes.get(), used);
        used = 0;
    }

private:
    OutStream& stream;
    std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(TokenStorage::save_buffer_size);
    size_t used = 0;
};

// Pairs of digits become bytes; blanks and line breaks between them are
// skipped, even inside a pair.
void write_hexadecimal(TokenStorage const& storage, save_buffer& out) {
    int pending = -1;
    for_each_run(storage, [&](TokenRun const* run) {
        char32_t const* chars = run->characters();
        for (unsigned i = 0; i < run->length; ++i) {
            int const value = hex_dump_digit_value(chars[i]);
            if (value < 0) continue;
            if (pending < 0) {
                pending = value;
            } else {
                out.put(static_cast<uint8_t>(pending << 4 | value));
                pending = -1;
            }
        }
        return true;
    });
    if (pending >= 0) out.put(static_cast<uint8_t>(pending));
}

// Writes every run, line breaks as `ending`; false, naming the character in
// *error, when the encoder cannot write one. Runs are short, so their
// characters are gathered first and the encoder sees long stretches.
bool write_encoded(TokenStorage const& storage, text_encoding code, line_ending ending, save_buffer& out,
                   std::string* error) {
    constexpr size_t stage_size = 8192;
    auto const stage = std::make_unique_for_overwrite<char32_t[]>(stage_size);
    size_t staged = 0;
    char32_t const* stuck = nullptr;
    auto encode_stage = [&] {
        bool const done = out.encode(code, stage.get(), stage.get() + staged, &stuck);
        staged = 0;
        return done;
    };
    u32substring const line_break = u32_line_ending_characters(ending);
    bool const done = for_each_run(storage, [&](TokenRun const* run) {
        u32substring const text = run->is_line_break() ? line_break : run->text();
        if (staged + text.length() > stage_size && !encode_stage()) return false;
        std::copy(text.begin, text.end, stage.get() + staged);
        staged += text.length();
        return true;
    });
    if (done && encode_stage()) return true;
    *error = "Unable to write " + code_point_name(*stuck) + " in " + encoding_name(code).str();
    return false;
}

}  // namespace

bool TokenStorage::encode(OutStream* stream, text_encoding requested, std::string* error, int* code,
                          notification_target* notices) {
    if (!stream) return refuse("There is no output to save to", error, code);

    text_encoding used = format.save_encoding(requested);
    if (used < 1 || used >= text_encoding_count)
        return refuse("Unable to save in the unknown encoding " + std::to_string(used), error, code);

    if (used == encoding_hexadecimal) {
        // Anything else means the text is no longer a dump; writing its
        // digits would replace the file's bytes with nonsense.
        int64_t const bad = first_unwritable(*this, is_hex_dump_character);
        if (bad >= 0)
            return refuse("Unable to save as Hexadecimal: " + code_point_name(char_at(bad)) +
                              " at position " + std::to_string(bad) +
                              " is not a hexadecimal digit, a space or a line break",
                          error, code);
    } else if (code_page const* page = code_page_of(used); page && !all_writable(*this, *page)) {
        tell_user(notices, "Not all characters are representable in " + encoding_name(used).str() +
                               ", falling back to UTF-8");
        used = encoding_utf8;
    }
    format.set_encoding(used);

    save_buffer out(*stream);
    if (char const* mark = encoding_bom(used))
        for (int i = 0; i < encoding_bom_size(used); ++i) out.put(static_cast<uint8_t>(mark[i]));
    if (used == encoding_hexadecimal) {
        write_hexadecimal(*this, out);
    } else {
        std::string failure;
        if (!write_encoded(*this, used, format.line_endings(), out, &failure)) return refuse(failure, error, code);
    }
    out.flush();
    return stream->commit(error, code);
}
