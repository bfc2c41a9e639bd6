// Converts arbitrary bytes between UTF-8, UTF-16 and UTF-32, in both modes,
// into blocks of exactly the size a first conversion needed: the same
// result fits exactly, one unit less stops with targetExhausted in front of
// the character that did not fit, and text converted one way converts back
// to itself, however it travels.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/convert_utf.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

template <class From, class To>
using converter = ConversionResult (*)(From const**, From const*, To**, To*, ConversionFlags);

template <class To>
struct converted {
    ConversionResult result;
    std::vector<To> units;
    size_t consumed;
};

// Converts into a block of exactly `capacity` units on the heap.
template <class From, class To>
converted<To> convert(converter<From, To> f, std::vector<From> const& in, size_t capacity, ConversionFlags flags) {
    std::unique_ptr<To[]> out(new To[capacity]);
    From const* source = in.data();
    To* target = out.get();
    ConversionResult const result = f(&source, in.data() + in.size(), &target, out.get() + capacity, flags);
    fuzz_expect(source >= in.data() && source <= in.data() + in.size(), "the source stays within its block");
    fuzz_expect(target >= out.get() && target <= out.get() + capacity, "the target stays within its block");
    return {result, std::vector<To>(out.get(), target), size_t(source - in.data())};
}

// The whole conversion with room to spare, then in exact and short blocks.
template <class From, class To>
converted<To> check_exact(converter<From, To> f, std::vector<From> const& in, ConversionFlags flags) {
    converted<To> const roomy = convert(f, in, 4 * in.size() + 4, flags);
    fuzz_expect(roomy.result != targetExhausted, "four units a unit is room enough");
    converted<To> const exact = convert(f, in, roomy.units.size(), flags);
    fuzz_expect(exact.result == roomy.result && exact.units == roomy.units && exact.consumed == roomy.consumed,
                "the exact block holds the same result");
    if (!roomy.units.empty()) {
        converted<To> const short_one = convert(f, in, roomy.units.size() - 1, flags);
        fuzz_expect(short_one.result == targetExhausted, "a block one short is exhausted");
        fuzz_expect(short_one.units.size() < roomy.units.size() &&
                        std::equal(short_one.units.begin(), short_one.units.end(), roomy.units.begin()),
                    "a short block holds a prefix of the result");
        fuzz_expect(short_one.consumed < roomy.consumed, "a short block stops in front of a character");
    }
    return roomy;
}

template <class T>
std::vector<T> units_of(uint8_t const* data, size_t size) {
    std::vector<T> units(size / sizeof(T));
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(T));
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::vector<UTF8> const utf8(data, data + size);
    std::vector<UTF16> const utf16 = units_of<UTF16>(data, size);
    std::vector<UTF32> const utf32 = units_of<UTF32>(data, size);
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        auto const to32 = check_exact<UTF8, UTF32>(ConvertUTF8toUTF32, utf8, flags);
        auto const to16 = check_exact<UTF8, UTF16>(ConvertUTF8toUTF16, utf8, flags);
        check_exact<UTF16, UTF8>(ConvertUTF16toUTF8, utf16, flags);
        check_exact<UTF16, UTF32>(ConvertUTF16toUTF32, utf16, flags);
        check_exact<UTF32, UTF8>(ConvertUTF32toUTF8, utf32, flags);
        check_exact<UTF32, UTF16>(ConvertUTF32toUTF16, utf32, flags);
        fuzz_expect(to32.result == to16.result && to32.consumed == to16.consumed, "UTF-8 stops at one place");

        // What converted without a fault travels back, or round, unchanged.
        std::vector<UTF32> const via16 = check_exact<UTF16, UTF32>(ConvertUTF16toUTF32, to16.units, flags).units;
        fuzz_expect(via16 == to32.units, "UTF-8 through UTF-16 gives the same characters");
        if (flags == strictConversion) {
            auto const back = check_exact<UTF32, UTF8>(ConvertUTF32toUTF8, to32.units, flags);
            fuzz_expect(back.result == conversionOK &&
                            back.units == std::vector<UTF8>(utf8.begin(), utf8.begin() + to32.consumed),
                        "UTF-8 converts back to its bytes");
        }
    }
    return 0;
}
