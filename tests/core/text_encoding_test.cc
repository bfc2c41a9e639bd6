/*
 * Checks the encoding table (names, kinds, byte order marks, encodable characters) and the
 * conversion of UTF-16 LE to UTF-8. The table tests walk the numeric codes, often one step past
 * either end, against values written out here. The conversion test generates valid and broken
 * inputs, sends them all as hex lines to a Python script in one run, and compares its answers in
 * the same order.
 */
#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// The position in this array is the encoding's code, so the order matters: "Undefined" is 0,
// "Hexadecimal" 32 and "UTF-8 with BOM" 39. The numbers in the tests below rely on it.
char const* const display_names[text_encoding_count] = {
    "Undefined",
    "Western (ISO 8859-1)",
    "Central European (ISO 8859-2)",
    "Western (ISO 8859-3)",
    "Baltic (ISO 8859-4)",
    "Cyrillic (ISO 8859-5)",
    "Arabic (ISO 8859-6)",
    "Greek (ISO 8859-7)",
    "Hebrew (ISO 8859-8)",
    "Turkish (ISO 8859-9)",
    "Nordic (ISO 8859-10)",
    "Estonian (ISO 8859-13)",
    "Celtic (ISO 8859-14)",
    "Western (ISO 8859-15)",
    "Romanian (ISO 8859-16)",
    "Cyrillic (KOI8-R)",
    "Cyrillic (KOI8-U)",
    "Central European (Mac)",
    "Western (Mac Roman)",
    "DOS (CP 437)",
    "Hebrew (CP 862)",
    "Nordic (Windows 865)",
    "Cyrillic (Windows 866)",
    "Central European (Windows 1250)",
    "Cyrillic (Windows 1251)",
    "Western (Windows 1252)",
    "Greek (Windows 1253)",
    "Turkish (Windows 1254)",
    "Hebrew (Windows 1255)",
    "Arabic (Windows 1256)",
    "Baltic (Windows 1257)",
    "Vietnamese (Windows 1258)",
    "Hexadecimal",
    "Chinese (GB18030)",
    "UTF-16 BE",
    "UTF-16 BE with BOM",
    "UTF-16 LE",
    "UTF-16 LE with BOM",
    "UTF-8",
    "UTF-8 with BOM",
};

// Touches ASCII letters only, so "UTF-8 with BOM" becomes "utf-8 WITH bom" while digits and
// punctuation stay.
std::string flip_ascii_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

TEST(text_encoding, names_map_both_ways) {
    for (text_encoding code = 0; code < text_encoding_count; ++code) {
        std::string const name = display_names[code];
        EXPECT_EQ(encoding_name(code).str(), name);
        EXPECT_EQ(encoding_from_name(substring(name)), code) << name;
        EXPECT_EQ(encoding_from_name(substring(flip_ascii_case(name))), code) << name;
    }
}

TEST(text_encoding, names_outside_the_table) {
    for (text_encoding code : {40, 41, 1000, -1}) EXPECT_EQ(encoding_name(code).str(), "Bad File Encoding") << code;

    struct name_case {
        char const* name;
        text_encoding code;
    };
    // Case is ignored, but the whole name has to match: a prefix or a trailing space gives 0. That
    // is also the code of "Undefined", so the result alone does not tell the two apart.
    name_case const cases[] = {
        {"utf-8 WITH bom", 39}, {"hexadecimal", 32}, {"Latin-1", 0},           {"", 0},
        {"UTF-8 with", 0},      {"UTF-8 with BOM ", 0}, {"Bad File Encoding", 0}, {"utf-16 le", 36},
    };
    for (auto const& c : cases) EXPECT_EQ(encoding_from_name(substring(c.name)), c.code) << c.name;
}

TEST(text_encoding, kinds) {
    for (text_encoding code = -1; code <= text_encoding_count; ++code) {
        // Code 0 counts as a code page here, although can_encode accepts neither of the characters
        // tried with it below.
        EXPECT_EQ(encoding_is_code_page(code), code >= 0 && code <= 31) << code;
        EXPECT_EQ(encoding_covers_unicode(code), code >= 33 && code <= 39) << code;
    }
}

TEST(text_encoding, byte_order_marks) {
    // Runs from -1 to 40, so the codes just outside the table are covered too.
    for (text_encoding code = -1; code <= text_encoding_count; ++code) {
        std::string want;
        if (code == 35) want = "\xFE\xFF";
        if (code == 37) want = "\xFF\xFE";
        if (code == 39) want = "\xEF\xBB\xBF";
        EXPECT_EQ(encoding_has_bom(code), !want.empty()) << code;
        EXPECT_EQ(encoding_bom_size(code), static_cast<int>(want.size())) << code;
        char const* bom = encoding_bom(code);
        if (want.empty()) {
            EXPECT_EQ(bom, nullptr) << code;
        } else {
            ASSERT_NE(bom, nullptr) << code;
            // The expected size bounds the read, so the test does not depend on a terminator after
            // the mark.
            EXPECT_EQ(std::string(bom, want.size()), want) << code;
        }
    }
}

TEST(text_encoding, can_encode_outside_the_code_pages) {
    for (char32_t cp = 0; cp < 0x200; ++cp) {
        // The hexadecimal form takes lowercase digits only; 'A' to 'F' are refused.
        bool const dump_character = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'f') || cp == '\n' || cp == ' ';
        EXPECT_EQ(can_encode(32, cp), dump_character) << std::hex << uint32_t(cp);
    }
    for (text_encoding code = 33; code <= 39; ++code)
        for (char32_t cp : {0x0u, 0x41u, 0xFFFDu, 0x1F600u}) EXPECT_TRUE(can_encode(code, cp)) << code;
    for (text_encoding code : {-1, 0, 40})
        for (char32_t cp : {0x0u, 0x41u}) EXPECT_FALSE(can_encode(code, cp)) << code;
}

TEST(text_encoding, convert_to_utf8_refuses_other_encodings) {
    char const bytes[] = "abc";
    for (text_encoding code : {-1, 0, 32, 33, 34, 35, 38, 39, 40}) {
        string_buffer out;
        // Filled beforehand so that the length check proves a refusal empties the buffer rather
        // than leaving it untouched.
        out = substring("stale");
        EXPECT_FALSE(convert_to_utf8(bytes, bytes + 3, code, &out)) << code;
        EXPECT_EQ(out.length, 0u) << code;
    }
}

// Two lowercase digits per byte, the same form that Python's bytes.hex() prints, so results
// compare as plain strings. The loop variable is unsigned because a negative char would give a
// negative index.
std::string hex_of(std::string const& bytes) {
    static char const digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Writes the low byte first whatever the host's byte order: 0xD83D becomes 3D D8.
void append_unit(std::string* bytes, unsigned unit) {
    *bytes += static_cast<char>(unit & 0xFF);
    *bytes += static_cast<char>(unit >> 8);
}

// Random UTF-16 LE texts: well formed ones, ones with a single fault, ones
// cut inside a surrogate pair, odd lengths, and plain random bytes. Some are
// longer than the converter's piece size so pairs straddle its pieces.
std::vector<std::string> random_utf16_inputs() {
    // The fixed seed repeats the same inputs on every run with a given standard library; how the
    // distribution maps the numbers can differ between libraries.
    std::mt19937 rng(20240517);
    auto pick = [&](unsigned lo, unsigned hi) { return std::uniform_int_distribution<unsigned>(lo, hi)(rng); };
    auto random_text = [&](unsigned units) {
        std::string bytes;
        // The unit count is a minimum: a surrogate pair added last can exceed it by one.
        while (bytes.size() / 2 < units) {
            switch (pick(0, 3)) {
                case 0: append_unit(&bytes, pick(0, 0x7F)); break;
                case 1: append_unit(&bytes, pick(0x80, 0x7FF)); break;
                case 2: {
                    // The range is shortened by the 0x800 surrogates, and the next line steps over
                    // them: 0xD7FF stays, 0xD800 becomes 0xE000 and 0xF7FF becomes 0xFFFF.
                    unsigned cp = pick(0x800, 0xFFFF - 0x800);
                    append_unit(&bytes, cp < 0xD800 ? cp : cp + 0x800);
                    break;
                }
                default: {
                    // Removing 0x10000 leaves 20 bits, ten for each half. U+1F600 gives 0xF600,
                    // hence 0xD83D and 0xDE00.
                    unsigned cp = pick(0x10000, 0x10FFFF) - 0x10000;
                    append_unit(&bytes, 0xD800 + (cp >> 10));
                    append_unit(&bytes, 0xDC00 + (cp & 0x3FF));
                }
            }
        }
        return bytes;
    };

    // Empty text, a lone high surrogate, a lone low one and a single odd byte. The explicit length
    // 2 is needed because a string built from "\x00\xDC" alone would stop at the zero byte.
    std::vector<std::string> inputs = {"", std::string("\x3D\xD8", 2), std::string("\x00\xDC", 2), "a"};
    // A pair split exactly at the converter's piece boundary.
    for (unsigned before : {2046u, 2047u, 2048u}) {
        // With 2047 units before it, the pair has its high half as unit 2048 and its low half just
        // after. 2046 and 2048 put the whole pair on one side of that point.
        std::string bytes;
        for (unsigned i = 0; i < before; ++i) append_unit(&bytes, 'x');
        append_unit(&bytes, 0xD83D);
        append_unit(&bytes, 0xDE00);
        inputs.push_back(bytes);
    }
    for (int i = 0; i < 400; ++i) {
        unsigned const units = pick(0, 1) ? pick(0, 40) : pick(1500, 5000);
        std::string bytes = random_text(units);
        // Doubling keeps the offset on a unit boundary. It may be the very end, or fall between
        // the halves of an existing pair.
        unsigned const at = pick(0, static_cast<unsigned>(bytes.size() / 2)) * 2;
        switch (i % 8) {
            case 0: case 1: case 2: break;                                      // well formed
            case 3: bytes.insert(at, std::string("\x00\xDC", 2)); break;        // lone low surrogate
            // Inserted at the very end, this is the one accepted case: the final high surrogate is
            // dropped and the rest decodes.
            case 4: bytes.insert(at, std::string("\x01\xD8", 2)); break;        // lone high surrogate
            case 5: append_unit(&bytes, pick(0xD800, 0xDBFF)); break;           // ends inside a pair
            case 6: bytes += static_cast<char>(pick(0, 255)); break;            // odd length
            // Keeps the length of the generated text and replaces all its content.
            default: bytes = std::string(bytes.size(), '\0');                   // random bytes
                for (char& c : bytes) c = static_cast<char>(pick(0, 255));
        }
        inputs.push_back(bytes);
    }
    return inputs;
}

// Python's strict utf-16-le codec is the oracle. We accept one thing it
// rejects: a high surrogate as the very last unit, which is dropped. The
// script reads all its input before it writes anything.
constexpr char utf16_oracle[] = R"(
import sys
for line in sys.stdin.read().splitlines():
    data = bytes.fromhex(line.strip())
    if len(data) % 2 == 0 and len(data) >= 2 and 0xD8 <= data[-1] <= 0xDB:
        data = data[:-2]
    try:
        print(data.decode('utf-16-le').encode('utf-8').hex() if len(data) % 2 == 0 else '-')
    except UnicodeDecodeError:
        print('-')
)";

TEST(text_encoding, utf16le_decodes_like_python) {
    std::vector<std::string> const inputs = random_utf16_inputs();
    std::string request;
    // One line per input, even for an empty one, so the answers stay in step with the inputs.
    for (auto const& input : inputs) request += hex_of(input) + "\n";
    std::istringstream answers(test_support::run_python(utf16_oracle, request));

    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string want;
        ASSERT_TRUE(std::getline(answers, want)) << "oracle gave no answer for input " << i;
        // From an odd address, so nothing may rely on the units being aligned.
        std::string const shifted = "x" + inputs[i];
        // Both codes must give the same result. No mark is added to the input for 37.
        for (text_encoding code : {36, 37}) {
            string_buffer out;
            out = substring("stale");
            bool const ok = convert_to_utf8(shifted.data() + 1, shifted.data() + shifted.size(), code, &out);
            // A refusal is "-", which hex output never contains, while an empty answer means
            // success with empty text.
            if (want == "-") {
                EXPECT_FALSE(ok) << "input " << i << ": " << hex_of(inputs[i]);
                EXPECT_EQ(out.length, 0u) << "input " << i;
            } else {
                EXPECT_TRUE(ok) << "input " << i << ": " << hex_of(inputs[i]);
                EXPECT_EQ(hex_of(out.str()), want) << "input " << i;
            }
        }
    }
}

}  // namespace
