#pragma once
// Conversions between the Unicode encoding forms with the interface of the
// routines published with the Unicode Standard. Each advances *source_start
// and *target_start past what it converted and stops at the first problem:
// - sourceExhausted: the source ends inside a sequence (in UTF-16, a high
//   surrogate as the last unit); *source_start is left at its start.
// - targetExhausted: the next character does not fit; both pointers are left
//   in front of it.
// - sourceIllegal (strict): an ill-formed sequence or a value that is not a
//   character (a surrogate, above U+10FFFF); *source_start is left at it.
// With lenientConversion, such values are written as U+FFFD instead. UTF-8
// input whose bytes do not form a sequence at all (a stray continuation byte,
// a bad lead byte, an overlong form, a missing continuation byte) is
// sourceIllegal in both modes; only the three-byte forms of surrogates
// decode to U+FFFD when lenient.

typedef unsigned int UTF32;
typedef unsigned short UTF16;
typedef unsigned char UTF8;
typedef unsigned char Boolean;

typedef enum {
    conversionOK = 0,
    sourceExhausted = 1,
    targetExhausted = 2,
    sourceIllegal = 3,
} ConversionResult;

typedef enum {
    strictConversion = 0,
    lenientConversion,
} ConversionFlags;

ConversionResult ConvertUTF8toUTF16(UTF8 const** source_start, UTF8 const* source_end, UTF16** target_start,
                                    UTF16* target_end, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(UTF8 const** source_start, UTF8 const* source_end, UTF32** target_start,
                                    UTF32* target_end, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(UTF16 const** source_start, UTF16 const* source_end, UTF8** target_start,
                                    UTF8* target_end, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(UTF16 const** source_start, UTF16 const* source_end, UTF32** target_start,
                                     UTF32* target_end, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(UTF32 const** source_start, UTF32 const* source_end, UTF8** target_start,
                                    UTF8* target_end, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(UTF32 const** source_start, UTF32 const* source_end, UTF16** target_start,
                                     UTF16* target_end, ConversionFlags flags);

// True when the bytes at `source` (before `source_end`) begin with one
// well-formed UTF-8 sequence that fits before the end. False for an empty range.
Boolean isLegalUTF8Sequence(UTF8 const* source, UTF8 const* source_end);
