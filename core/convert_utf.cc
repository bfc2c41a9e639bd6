/*
 * Converts between UTF-8, UTF-16 and UTF-32 one character at a time. A reader decodes the next
 * character to a code point, a writer says how many target units that needs, and convert joins the
 * two in a loop that the public functions instantiate for each pair of forms. Readers report
 * problems through a status and move no pointers; convert alone advances them, by whole
 * characters, so a caller can resume from where a call stopped.
 */
#include "core/convert_utf.h"

namespace {

constexpr char32_t replacement_character = 0xFFFD;

enum class read_status { ok, exhausted, illegal };

// One character read from the source: its code point and how many source
// units it took.
struct decoded {
    // cp and units have meaning only when the status is ok; the failing returns set both to 0.
    read_status status;
    char32_t cp;
    int units;
};

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A character that is not a Unicode scalar value becomes U+FFFD when lenient
// and is illegal when strict.
decoded checked(char32_t cp, int units, bool lenient) {
    if (!is_surrogate(cp) && cp <= 0x10FFFF) return {read_status::ok, cp, units};
    if (lenient) return {read_status::ok, replacement_character, units};
    return {read_status::illegal, 0, 0};
}

// Needs p < end, since the lead byte is read unchecked. The lead gives the length and the top
// bits, and each further byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
decoded read_utf8(UTF8 const* p, UTF8 const* end, bool lenient) {
    UTF8 lead = p[0];
    if (lead < 0x80) return {read_status::ok, lead, 1};
    int length;
    char32_t cp;
    // The range of the second byte rules out overlong forms, values above
    // U+10FFFF and (unless lenient) the surrogates.
    UTF8 second_min = 0x80, second_max = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        // E0 80 to E0 9F would encode values below U+0800, which fit in two bytes; E0 A0 80 is the
        // first proper form.
        if (lead == 0xE0) second_min = 0xA0;
        // ED A0 and above encode surrogates. Lenient mode lets them through here so that checked
        // can replace the complete three-byte form with one U+FFFD.
        if (lead == 0xED && !lenient) second_max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        // F0 90 80 80 is U+10000, the first value that needs four bytes.
        if (lead == 0xF0) second_min = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (lead == 0xF4) second_max = 0x8F;
    } else {
        return {read_status::illegal, 0, 0};
    }
    for (int i = 1; i < length; ++i) {
        // The end is tested before each byte, so a sequence cut short is exhausted only if the
        // bytes present are valid; E0 80 at the end of the source is already illegal.
        if (p + i >= end) return {read_status::exhausted, 0, 0};
        UTF8 b = p[i];
        UTF8 min = i == 1 ? second_min : 0x80, max = i == 1 ? second_max : 0xBF;
        if (b < min || b > max) return {read_status::illegal, 0, 0};
        cp = cp << 6 | (b & 0x3F);
    }
    return checked(cp, length, lenient);
}

decoded read_utf16(UTF16 const* p, UTF16 const* end, bool lenient) {
    char32_t unit = p[0];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // Lenient mode gets this result too, because the matching low surrogate may come with the
        // next piece of input.
        if (p + 1 >= end) return {read_status::exhausted, 0, 0};
        char32_t low = p[1];
        // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
        if (low >= 0xDC00 && low <= 0xDFFF) return {read_status::ok, ((unit - 0xD800) << 10) + (low - 0xDC00) + 0x10000, 2};
    }
    // An unpaired surrogate arrives here and takes one unit only, so the unit after an unmatched
    // high surrogate is read again as a character of its own.
    return checked(unit, 1, lenient);
}

decoded read_utf32(UTF32 const* p, UTF32 const*, bool lenient) { return checked(p[0], 1, lenient); }

// Writers of one scalar value: units(cp) is how many target units it takes.
struct utf8_writer {
    // Readers return only scalar values, so four bytes cover whatever is left.
    static int units(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }
    static void put(char32_t cp, UTF8* out) {
        switch (units(cp)) {
        case 1:
            out[0] = static_cast<UTF8>(cp);
            break;
        case 2:
            out[0] = static_cast<UTF8>(0xC0 | cp >> 6);
            out[1] = static_cast<UTF8>(0x80 | (cp & 0x3F));
            break;
        case 3:
            out[0] = static_cast<UTF8>(0xE0 | cp >> 12);
            out[1] = static_cast<UTF8>(0x80 | (cp >> 6 & 0x3F));
            out[2] = static_cast<UTF8>(0x80 | (cp & 0x3F));
            break;
        default:
            out[0] = static_cast<UTF8>(0xF0 | cp >> 18);
            out[1] = static_cast<UTF8>(0x80 | (cp >> 12 & 0x3F));
            out[2] = static_cast<UTF8>(0x80 | (cp >> 6 & 0x3F));
            out[3] = static_cast<UTF8>(0x80 | (cp & 0x3F));
            break;
        }
    }
};

struct utf16_writer {
    static int units(char32_t cp) { return cp < 0x10000 ? 1 : 2; }
    static void put(char32_t cp, UTF16* out) {
        if (cp < 0x10000) {
            out[0] = static_cast<UTF16>(cp);
        } else {
            // 0xD7C0 is 0xD800 minus 0x40, which takes off the 0x10000 offset after the shift:
            // U+1F600 gives 0x7D + 0xD7C0 = D83D, then DE00.
            out[0] = static_cast<UTF16>((cp >> 10) + 0xD7C0);
            out[1] = static_cast<UTF16>((cp & 0x3FF) | 0xDC00);
        }
    }
};

struct utf32_writer {
    static int units(char32_t) { return 1; }
    static void put(char32_t cp, UTF32* out) { out[0] = cp; }
};

// Source and Writer are named by the caller, while Target follows from the pointers. Both start
// pointers are written back on every exit, so progress made before an error is kept.
template <typename Source, typename Writer, typename Target>
ConversionResult convert(decoded (*read)(Source const*, Source const*, bool), Source const** source_start,
                         Source const* source_end, Target** target_start, Target* target_end,
                         ConversionFlags flags) {
    bool lenient = flags == lenientConversion;
    ConversionResult result = conversionOK;
    Source const* source = *source_start;
    Target* target = *target_start;
    while (source < source_end) {
        decoded d = read(source, source_end, lenient);
        if (d.status != read_status::ok) {
            result = d.status == read_status::exhausted ? sourceExhausted : sourceIllegal;
            break;
        }
        int units = Writer::units(d.cp);
        // Room is checked for the whole character before anything is written: with two bytes left,
        // U+20AC, which needs three, leaves source and target in front of it.
        if (target_end - target < units) {
            result = targetExhausted;
            break;
        }
        Writer::put(d.cp, target);
        target += units;
        source += d.units;
    }
    *source_start = source;
    *target_start = target;
    return result;
}

}  // namespace

ConversionResult ConvertUTF8toUTF16(UTF8 const** source_start, UTF8 const* source_end, UTF16** target_start,
                                    UTF16* target_end, ConversionFlags flags) {
    return convert<UTF8, utf16_writer>(read_utf8, source_start, source_end, target_start, target_end, flags);
}

ConversionResult ConvertUTF8toUTF32(UTF8 const** source_start, UTF8 const* source_end, UTF32** target_start,
                                    UTF32* target_end, ConversionFlags flags) {
    return convert<UTF8, utf32_writer>(read_utf8, source_start, source_end, target_start, target_end, flags);
}

ConversionResult ConvertUTF16toUTF8(UTF16 const** source_start, UTF16 const* source_end, UTF8** target_start,
                                    UTF8* target_end, ConversionFlags flags) {
    return convert<UTF16, utf8_writer>(read_utf16, source_start, source_end, target_start, target_end, flags);
}

ConversionResult ConvertUTF16toUTF32(UTF16 const** source_start, UTF16 const* source_end, UTF32** target_start,
                                     UTF32* target_end, ConversionFlags flags) {
    return convert<UTF16, utf32_writer>(read_utf16, source_start, source_end, target_start, target_end, flags);
}

ConversionResult ConvertUTF32toUTF8(UTF32 const** source_start, UTF32 const* source_end, UTF8** target_start,
                                    UTF8* target_end, ConversionFlags flags) {
    return convert<UTF32, utf8_writer>(read_utf32, source_start, source_end, target_start, target_end, flags);
}

ConversionResult ConvertUTF32toUTF16(UTF32 const** source_start, UTF32 const* source_end, UTF16** target_start,
                                     UTF16* target_end, ConversionFlags flags) {
    return convert<UTF32, utf16_writer>(read_utf32, source_start, source_end, target_start, target_end, flags);
}

Boolean isLegalUTF8Sequence(UTF8 const* source, UTF8 const* source_end) {
    // The emptiness test must come first, as read_utf8 reads the lead byte at once. Strict mode
    // makes encoded surrogates fail.
    return source < source_end && read_utf8(source, source_end, false).status == read_status::ok;
}
