/*
 * Converts text between UTF-8 and wchar_t through two private helpers that wrap the ConvertUTF
 * routines and report a count or -1. The public overloads differ in who provides the target: each
 * sizes its own string or buffer for the worst case, or takes the caller's array, then turns -1
 * into an empty result. An empty input therefore gives the same result as a failed one.
 */
#include "core/wide_string.h"

#include "core/convert_utf.h"

// The helpers reinterpret wchar_t pointers as UTF32 pointers, so a platform with 16-bit wchar_t
// must not compile.
static_assert(sizeof(wchar_t) == sizeof(UTF32), "wide characters are UTF-32 code units");

namespace {

// Converts into `capacity` units at `out`; the count written, or -1 on any
// failure, a full target included.
long utf8_to_utf32(char const* text, unsigned long length, wchar_t* out, unsigned long capacity) {
    UTF8 const* source = reinterpret_cast<UTF8 const*>(text);
    UTF32* target = reinterpret_cast<UTF32*>(out);
    UTF32* target_begin = target;
    if (ConvertUTF8toUTF32(&source, source + length, &target, target + capacity, strictConversion) != conversionOK) {
        return -1;
    }
    // The converter advanced target past its last write, so the difference counts units, not
    // bytes.
    return target - target_begin;
}

long utf32_to_utf8(wchar_t const* text, unsigned long length, char* out, unsigned long capacity) {
    UTF32 const* source = reinterpret_cast<UTF32 const*>(text);
    UTF8* target = reinterpret_cast<UTF8*>(out);
    UTF8* target_begin = target;
    if (ConvertUTF32toUTF8(&source, source + length, &target, target + capacity, strictConversion) != conversionOK) {
        return -1;
    }
    return target - target_begin;
}

}  // namespace

std::wstring convert_utf8_to_wstring(char const* text, unsigned long length) {
    // UTF-8 never takes fewer bytes than it has code points.
    std::wstring out(length, L'\0');
    // Two bytes encoding one character, such as C3 A9, reserve two units, write one and are
    // trimmed to one.
    long written = utf8_to_utf32(text, length, out.data(), length);
    out.resize(written < 0 ? 0 : static_cast<unsigned long>(written));
    return out;
}

std::wstring convert_utf8_to_wstring(substring text) { return convert_utf8_to_wstring(text.begin, text.length()); }

unsigned long convert_utf8_to_wstring(char const* text, unsigned long length, wchar_t* out, unsigned long capacity) {
    long written = utf8_to_utf32(text, length, out, capacity);
    if (written < 0) {
        // No terminator is written on success; the caller must go by the returned count.
        if (capacity > 0) out[0] = 0;
        return 0;
    }
    return static_cast<unsigned long>(written);
}

unsigned long convert_utf8_to_wstring(char const* text, unsigned long length, string_buffer* out) {
    out->resize(length * sizeof(wchar_t));
    long written = utf8_to_utf32(text, length, reinterpret_cast<wchar_t*>(out->data), length);
    // The buffer is not trimmed here, so its length stays at the worst case and only the count
    // tells where the text ends.
    return written < 0 ? 0 : static_cast<unsigned long>(written);
}

substring convert_wstring_to_utf8(wchar_t const* text, unsigned long length, string_buffer* out) {
    out->resize(length * 4 + 1);
    long written = utf32_to_utf8(text, length, out->data, length * 4 + 1);
    out->resize(written < 0 ? 0 : static_cast<unsigned long>(written));
    return substring(out->data, out->data + out->length);
}

std::string convert_wstring_to_utf8(wchar_t const* text, unsigned long length) {
    // A code point takes at most four UTF-8 bytes, so valid input cannot run out of room.
    std::string out(length * 4, '\0');
    long written = utf32_to_utf8(text, length, out.data(), out.size());
    out.resize(written < 0 ? 0 : static_cast<unsigned long>(written));
    return out;
}

std::string convert_wstring_to_utf8(std::wstring const& text) { return convert_wstring_to_utf8(text.data(), text.size()); }
