/*
 * Pins the byte layout of the values plugin_api streams carry. Fixed hex examples are checked in
 * both directions, random values must encode, decode and encode again to the same bytes, and cut
 * or inconsistent input must be refused. All of this goes through encode() and decode(), and
 * decode() also fails when bytes are left over. Golden cases keep their typed values inside
 * closures, so one array can mix types. Random values come from a seeded generator whose fill
 * overloads build compound values field by field; it owns the text its completion items point to,
 * so it must outlive them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "plugin/transport/api_records.h"
#include "tests/core/random_values.h"
#include "tests/support/hex_text.h"
#include "tests/support/property_iterations.h"

namespace {

using namespace plugin_api;

using test_support::hex_text;

template <typename T>
std::string encode(T const& v) {
    binary_output_stream out;
    out << v;
    // Copies the written range while the stream is still alive, so the result does not depend on
    // the stream's buffer.
    return std::string(out.begin, out.end);
}

// Spaces only group the digits for the reader and are dropped first, so "02 09" becomes the two
// bytes 2 and 9. An odd digit at the end is ignored, and std::stoi throws on a pair that does not
// start with a hex digit.
std::string bytes_of_hex(std::string const& hex) {
    std::string out;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out += char(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// Decodes all of `bytes` as a T; false when the stream failed or bytes remain.
template <typename T>
bool decode(std::string const& bytes, T* out) {
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    in >> *out;
    // Both halves matter: ok() catches input that ran short or was refused, and the position check
    // catches a reader that took too few bytes. On failure *out keeps whatever was read so far,
    // which the clamping test inspects.
    return in.ok() && in.cur == in.end;
}

// One example with its type erased. The two char pointers are not owned, so they must point to
// text that outlives the case, as the string literals do.
struct golden {
    char const* what;
    char const* hex;
    std::function<std::string()> encoded;
    // Decodes the hex's bytes and says whether they gave the value.
    std::function<bool(std::string const&)> decodes;
};

// Both closures capture their own copy of the value, so the case stays usable after the arguments
// are gone. The comparison is passed in for types where == is missing or does not say enough.
template <typename T, typename Same>
golden case_of(char const* what, T value, char const* hex, Same same) {
    return {what, hex, [value] { return encode(value); },
            [value, same](std::string const& bytes) {
                T decoded{};
                return decode(bytes, &decoded) && same(decoded, value);
            }};
}

template <typename T>
golden case_of(char const* what, T value, char const* hex) {
    return case_of(what, value, hex, [](T const& a, T const& b) { return a == b; });
}

// xpos is compared on its own, so the check covers it whatever == on regions looks at.
bool same_region(SelectionRegion const& a, SelectionRegion const& b) { return a == b && a.xpos == b.xpos; }

bool same_overlay(overlay_item const& a, overlay_item const& b) {
    return a.form == b.form && a.trigger == b.trigger && a.details == b.details && a.annotation == b.annotation &&
           a.kind_description == b.kind_description && a.kind_letter == b.kind_letter && a.kind_id == b.kind_id;
}

overlay_item overlay(uint8_t form, bool all_fields) {
    overlay_item item;
    item.form = form;
    item.trigger = "x";
    if (all_fields) {
        item.details = "y";
        item.annotation = "z";
        item.kind_description = "k";
        item.kind_letter = 'A';
        item.kind_id = 5;
    }
    return item;
}

// What a reader gives for the fields a form does not carry.
overlay_item as_read(overlay_item item) {
    // Forms 2 to 4 carry details; forms 1 and 9 fall outside the range and keep only the trigger.
    // The cleared values have to equal those of a default overlay_item, because that is what the
    // decoder starts from.
    if (item.form < overlay_with_details || item.form > overlay_full) item.details.clear();
    if (item.form != overlay_full) {
        item.annotation.clear();
        item.kind_description.clear();
        item.kind_letter = 0;
        item.kind_id = 0;
    }
    return item;
}

golden overlay_case(char const* what, uint8_t form, char const* hex) {
    // Every field is set even when the form does not carry it, so the expected hex also proves
    // that the encoder leaves the others out.
    overlay_item const item = overlay(form, true);
    return {what, hex, [item] { return encode(item); },
            [item](std::string const& bytes) {
                overlay_item decoded;
                return decode(bytes, &decoded) && same_overlay(decoded, as_read(item));
            }};
}

// Items store only a pointer to their text, so it needs static storage to stay valid in the copies
// held by the golden closures.
char const completion_text[] = "abc";

api_completion_item completion_ab_c() {
    api_completion_item item;
    item.text = completion_text;
    // Has to equal the sum of the part lengths in the tail, here 2 for "ab" plus 1 for "c". The
    // closing zero of the array is not counted.
    item.text_length = 3;
    completion_item_tail tail;
    tail.trigger_length = 2;
    tail.annotation_length = 1;
    tail.pack(item.tail);
    return item;
}

// Texts are compared by content because the pointers differ: a decoded item points into the
// message, the original into completion_text.
bool same_completion(api_completion_item const& a, api_completion_item const& b) {
    return substring(a.text, a.text + a.text_length) == substring(b.text, b.text + b.text_length) &&
           std::memcmp(a.tail, b.tail, completion_tail_size) == 0;
}

TEST(wire_encoding, golden_examples_encode_and_decode_both_ways) {
    // An error does not cut the record short: the code 3 is still followed by the value, here the
    // four zero bytes of an empty string's length.
    python_result<std::string> const missing{python_exception::file_not_found, ""};
    // Numbers are little-endian and strings start with a four-byte length, so "ab" is 02000000
    // 6162. The last eight bytes of the region are its xpos, the double -1.0, which this
    // constructor call leaves at its default. In overlay form 4 the letter 'A' takes four bytes
    // (41000000) and kind_id one (05).
    golden const cases[] = {
        case_of("empty string", std::string(), "00000000"),
        case_of("string ab", std::string("ab"), "02000000 6162"),
        case_of("empty optional<int>", std::optional<int>(), "00"),
        case_of("optional<int> 5", std::optional<int>(5), "01 05000000"),
        case_of("region 1-3", SelectionRegion(1, 3), "0100000000000000 0300000000000000 000000000000f0bf",
                same_region),
        case_of("map written in key order", std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}},
                "02000000 01000000 61 01000000 31 01000000 62 01000000 32"),
        overlay_case("overlay form 1", overlay_trigger_only, "01 01000000 78"),
        overlay_case("overlay form 2", overlay_with_details, "02 01000000 78 01000000 79"),
        overlay_case("overlay form 3", overlay_with_details_flagged, "03 01000000 78 01000000 79"),
        overlay_case("overlay form 4", overlay_full,
                     "04 01000000 78 01000000 79 01000000 7a 01000000 6b 41000000 05"),
        overlay_case("overlay of an unknown form", 9, "09 01000000 78"),
        case_of("completion item ab c", completion_ab_c(), "03000000 616263 00000000 0000 0000 02 01 00 00 00 00",
                same_completion),
        case_of("python_result with an error keeps its value", missing, "03 00000000"),
        case_of("pair<object_id, string>", std::pair<object_id, std::string>(7, "c"),
                "0700000000000000 01000000 63"),
        case_of("triple<string, unsigned long, unsigned long>",
                std::tuple<std::string, unsigned long, unsigned long>("", 1, 2),
                "00000000 0100000000000000 0200000000000000"),
    };
    for (auto const& c : cases) {
        std::string const expected = bytes_of_hex(c.hex);
        EXPECT_EQ(hex_text(c.encoded()), hex_text(expected)) << c.what;
        // Decodes the handwritten bytes, not the encoder's output, so a mistake made alike by the
        // writer and the reader still shows.
        EXPECT_TRUE(c.decodes(expected)) << c.what;
    }
}

TEST(wire_encoding, a_vector_and_a_map_of_values_are_the_bodies_of_an_array_and_an_object_value) {
    value_array const items{value::make_int(1), value("a")};
    value_map members;
    members["b"] = value::make_bool(true);
    members["a"] = value(items);
    // std::map iterates in key order, so the match below also requires the object value to write
    // "a" before "b", although "b" was added first.
    std::map<std::string, value> const as_map(members.begin(), members.end());
    // substr(1) drops the single byte that precedes the body when the array is written as a value.
    EXPECT_EQ(encode(items), encode(value(items)).substr(1));
    EXPECT_EQ(encode(as_map), encode(value(members)).substr(1));
}

TEST(wire_encoding, a_map_keeps_the_first_value_of_a_repeated_key) {
    std::map<std::string, std::string> read;
    // Two entries are announced, a=1 and a=2. The second is still read to its end, otherwise bytes
    // would remain and decode() would fail, but its value is discarded.
    EXPECT_TRUE(decode(bytes_of_hex("02000000 01000000 61 01000000 31 01000000 61 01000000 32"), &read));
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST(wire_encoding, the_symbol_records_put_their_three_bytes_in_wire_order) {
    symbol_region region;
    region.name = "n";
    region.region = SelectionRegion(0, 0, 0);
    region.kind_id = 1;
    region.kind_letter = 2;
    region.type = 3;
    // The three bytes start after 33 others: 4 + 1 for the name, 24 for the region and 4 for the
    // empty syntax. type comes first on the wire, then kind_id and kind_letter. The substring runs
    // to the end, so nothing may follow them.
    EXPECT_EQ(hex_text(encode(region)).substr(2 * 33), "030102");
    symbol_location location;
    location.kind_id = 1;
    location.kind_letter = 2;
    location.type = 3;
    // Here 20 bytes come first: three empty strings and then row and column, four bytes each.
    EXPECT_EQ(hex_text(encode(location)).substr(2 * 20), "030102");
}

TEST(wire_encoding, an_optional_flag_other_than_1_reads_as_empty_and_nothing_more) {
    std::pair<std::optional<int>, unsigned char> read;
    // Flag 2 must not be taken as "present": the reader would then want four bytes for the int and
    // find only 09. Read as empty, it leaves 09 for the second member.
    EXPECT_TRUE(decode(bytes_of_hex("02 09"), &read));
    EXPECT_FALSE(read.first.has_value());
    EXPECT_EQ(read.second, 9);
}

// Random values of every type that travels.

struct generator {
    std::mt19937 rng;
    // A deque, because push_back leaves existing elements where they are. In a vector, growth
    // would move the strings and could leave earlier items with dangling pointers.
    std::deque<std::string> texts;  // what completion items point into

    explicit generator(unsigned seed) : rng(seed) {}

    template <typename... T>
    void fill_each(T&... fields) {
        (fill(fields), ...);
    }

    // Both ends are included: small(1) is a coin toss and small(4) gives 0 to 4.
    int small(int n) { return std::uniform_int_distribution<int>(0, n)(rng); }
    // About one call in four passes the limit 300 instead of 12.
    std::string text() { return random_values::random_text(rng, small(3) == 0 ? 300 : 12); }

    void fill(bool& v) { v = small(1); }
    void fill(unsigned char& v) { v = static_cast<unsigned char>(rng()); }
    void fill(short& v) { v = static_cast<short>(rng()); }
    void fill(int& v) { v = static_cast<int>(rng()); }
    void fill(unsigned& v) { v = rng(); }
    void fill(long& v) { v = random_values::random_integer(rng); }
    void fill(unsigned long& v) { v = (uint64_t(rng()) << 32) | rng(); }
    void fill(double& v) {
        // Raw random bits also yield infinities and NaNs. A NaN is not equal to itself, which is
        // one reason the round trips compare bytes and not values.
        uint64_t bits = (uint64_t(rng()) << 32) | rng();
        std::memcpy(&v, &bits, sizeof v);
    }
    void fill(std::string& v) { v = text(); }
    void fill(value& v) { v = random_values::random_value(rng, random_values::options{3, 3, false}); }
    void fill(SelectionRegion& v) { fill_each(v.a, v.b, v.xpos); }
    void fill(source_location& v) { fill_each(v.row, v.column); }
    void fill(context_stack_frame& v) { fill_each(v.context_name, v.source_file, v.position); }
    void fill(HistoricPosition& v) { fill_each(v.pt, v.row, v.col, v.col_utf16, v.col_utf8); }
    void fill(text_change& v) { fill_each(v.a, v.b, v.len_utf16, v.len_utf8, v.text); }
    void fill(symbol_region& v) { fill_each(v.name, v.region, v.syntax, v.kind_id, v.kind_letter, v.type); }
    void fill(symbol_location& v) {
        fill_each(v.path, v.display_name, v.syntax, v.row, v.column, v.kind_id, v.kind_letter, v.type);
    }
    void fill(symbol_location_t& v) { fill_each(v.path, v.display_name, v.position); }
    void fill(result_with_text_t& v) { fill_each(v.file, v.row, v.column, v.text); }
    void fill(api_syntax_summary& v) { fill_each(v.path, v.name, v.hidden, v.scope); }
    void fill(profile_data_t& v) { fill_each(v.first, v.second, v.count, v.total, v.maximum); }
    void fill(python_exception& v) { v = static_cast<python_exception>(small(9)); }
    template <typename T>
    void fill(python_result<T>& v) { fill_each(v.error, v.value); }
    void fill(overlay_item& v) {
        // Goes from 0 to 5, one past each end of the known forms 1 to 4, so forms that carry
        // nothing but a trigger are drawn too.
        v.form = static_cast<uint8_t>(small(5));
        fill(v.trigger);
        // Only the fields the form carries, so that a round trip keeps them.
        if (v.form >= overlay_with_details && v.form <= overlay_full) fill(v.details);
        if (v.form == overlay_full) {
            fill(v.annotation);
            fill(v.kind_description);
            fill(v.kind_letter);
            fill(v.kind_id);
        }
    }
    void fill(api_completion_item& v) {
        completion_item_tail tail;
        std::string all;
        // Sets the three one-byte lengths through pointers and appends a part of that many letters
        // for each. At most 20 letters, so the cast to uint8_t loses nothing.
        for (uint8_t* length : {&tail.trigger_length, &tail.annotation_length, &tail.kind_description_length}) {
            std::string const part(size_t(small(20)), char('a' + small(25)));
            *length = uint8_t(part.size());
            all += part;
        }
        tail.details_length = uint16_t(small(300));
        tail.completion_length = uint16_t(small(40));
        // Completes the text so that its size is the sum of all five lengths; the reader refuses
        // an item where they disagree. The longest possible text is 60 + 300 + 40 = 400 bytes.
        all += std::string(tail.details_length + tail.completion_length, 'd');
        tail.kind_letter = rng();
        tail.format = uint8_t(rng());
        tail.flags = uint8_t(rng());
        tail.kind_id = uint8_t(rng());
        // The text has to be stored before its address is taken, since the local string ends with
        // this call.
        texts.push_back(all);
        v.text = texts.back().data();
        v.text_length = uint32_t(all.size());
        tail.pack(v.tail);
    }
    void fill(completion_result_t& v) {
        v.items.resize(size_t(small(4)));
        for (auto& item : v.items) fill(item);
        fill(v.flags);
    }
    template <typename A, typename B>
    void fill(std::pair<A, B>& v) {
        fill(v.first);
        fill(v.second);
    }
    template <typename... T>
    void fill(std::tuple<T...>& v) {
        std::apply([this](T&... item) { (fill(item), ...); }, v);
    }
    template <typename T>
    void fill(std::optional<T>& v) {
        v.reset();
        // emplace() creates the value in place and returns a reference to it, which fill then
        // overwrites.
        if (small(1)) fill(v.emplace());
    }
    template <typename T>
    void fill(std::vector<T>& v) {
        v.resize(size_t(small(4)));
        for (auto& item : v) fill(item);
    }
    template <typename V>
    void fill(std::map<std::string, V>& v) {
        v.clear();
        // Two equal random keys fill the same entry twice, so the map may end up with fewer than n
        // entries.
        for (int n = small(4); n > 0; --n) fill(v[text()]);
    }
};

// Encoding, decoding and encoding again gives the same bytes, and the
// decoder takes exactly them.
template <typename T>
void check_round_trips(char const* what, generator* g, int iterations) {
    for (int i = 0; i < iterations; ++i) {
        // Value-initialised, so fields that fill deliberately skips, such as an overlay's unused
        // ones, still hold defined values.
        T original{};
        g->fill(original);
        // Must live as long as decoded, whose completion texts point into it.
        std::string const bytes = encode(original);
        T decoded{};
        ASSERT_TRUE(decode(bytes, &decoded)) << what << " #" << i << ": " << hex_text(bytes);
        // Comparing encodings works for types without ==, but a field that the encoder never
        // writes would go unnoticed here; the golden cases cover layout. A failed ASSERT leaves
        // only this function, so the types after it still run.
        ASSERT_EQ(hex_text(encode(decoded)), hex_text(bytes)) << what << " #" << i;
    }
}

TEST(wire_encoding, random_values_of_every_type_round_trip) {
    // One generator serves the whole list, so adding or moving a type changes the values drawn for
    // those below it.
    generator g(20240);
    int const n = token_testing::property_iterations(200);
// Variadic because the preprocessor splits std::pair<int, int> at its comma; __VA_ARGS__ joins the
// pieces again, both as the template argument and as the printed name.
#define ROUND_TRIP(...) check_round_trips<__VA_ARGS__>(#__VA_ARGS__, &g, n)
    // Written by the runner.
    ROUND_TRIP(completion_result_t);
    ROUND_TRIP(std::optional<int>);
    ROUND_TRIP(std::optional<std::vector<SelectionRegion>>);
    ROUND_TRIP(std::pair<object_id, std::string>);
    ROUND_TRIP(std::pair<std::string, int>);
    ROUND_TRIP(std::pair<std::string, value>);
    ROUND_TRIP(std::pair<std::vector<std::pair<overlay_item, value>>, value>);
    ROUND_TRIP(std::vector<overlay_item>);
    ROUND_TRIP(std::vector<std::pair<object_id, std::string>>);
    ROUND_TRIP(std::vector<unsigned char>);
    ROUND_TRIP(std::vector<value>);
    // Written by the editor.
    ROUND_TRIP(std::map<std::string, value>);
    ROUND_TRIP(std::optional<SelectionRegion>);
    ROUND_TRIP(std::optional<api_syntax_summary>);
    ROUND_TRIP(std::optional<std::string>);
    ROUND_TRIP(std::optional<std::tuple<std::string, unsigned long, unsigned long>>);
    ROUND_TRIP(std::optional<unsigned>);
    ROUND_TRIP(std::optional<std::vector<std::string>>);
    ROUND_TRIP(std::pair<int, int>);
    ROUND_TRIP(std::pair<int, std::vector<std::string>>);
    ROUND_TRIP(std::pair<long, long>);
    ROUND_TRIP(std::pair<unsigned, unsigned>);
    ROUND_TRIP(python_result<std::string>);
    ROUND_TRIP(python_result<std::vector<unsigned char>>);
    ROUND_TRIP(std::tuple<std::string, value, int>);
    ROUND_TRIP(std::vector<api_syntax_summary>);
    ROUND_TRIP(std::vector<context_stack_frame>);
    ROUND_TRIP(std::vector<std::pair<SelectionRegion, std::string>>);
    ROUND_TRIP(std::vector<result_with_text_t>);
    ROUND_TRIP(std::vector<symbol_location>);
    ROUND_TRIP(std::vector<symbol_location_t>);
    ROUND_TRIP(std::vector<symbol_region>);
    ROUND_TRIP(std::vector<text_change>);
    ROUND_TRIP(std::vector<std::tuple<std::pair<int, int>, std::pair<int, int>, std::string>>);
    ROUND_TRIP(std::vector<std::tuple<std::string, int, int>>);
    // Both ways.
    ROUND_TRIP(SelectionRegion);
    ROUND_TRIP(std::map<std::string, std::string>);
    ROUND_TRIP(std::pair<double, double>);
    ROUND_TRIP(std::tuple<unsigned long, unsigned, unsigned long>);
    ROUND_TRIP(std::vector<SelectionRegion>);
    ROUND_TRIP(std::vector<long>);
    ROUND_TRIP(std::vector<profile_data_t>);
    ROUND_TRIP(std::vector<std::string>);
    ROUND_TRIP(std::vector<unsigned>);
#undef ROUND_TRIP
}

// Bad input: every proper prefix of a valid encoding fails to decode, and
// the reader never allocates for counts the bytes cannot hold.

template <typename T>
void check_truncations(char const* what, generator* g, int iterations) {
    for (int i = 0; i < iterations; ++i) {
        T original{};
        g->fill(original);
        std::string const bytes = encode(original);
        // Starts at 0, so empty input has to fail as well. That holds for the types tested here
        // because each begins with a count. Every encoding is decoded once per byte of its length,
        // so long values cost quadratic time.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            T decoded{};
            ASSERT_FALSE(decode(bytes.substr(0, cut), &decoded)) << what << " cut at " << cut;
        }
    }
}

TEST(wire_encoding, every_truncation_fails_to_decode) {
    generator g(77);
    check_truncations<std::vector<symbol_region>>("vector<symbol_region>", &g, 20);
    check_truncations<completion_result_t>("completion_result_t", &g, 20);
    check_truncations<std::pair<std::vector<std::pair<overlay_item, value>>, value>>("overlay setup", &g, 20);
    check_truncations<std::vector<text_change>>("vector<text_change>", &g, 20);
    check_truncations<std::map<std::string, value>>("map<string, value>", &g, 20);
}

TEST(wire_encoding, a_count_beyond_the_bytes_is_clamped_and_refused) {
    // Two regions announced, one there.
    std::string const short_vector = bytes_of_hex("02000000") + encode(SelectionRegion(1, 3));
    std::vector<SelectionRegion> regions;
    EXPECT_FALSE(decode(short_vector, &regions));
    // The count is cut to the one region that the remaining 24 bytes can hold. It is read
    // normally, yet decoding still reports failure. ASSERT protects the index below.
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], SelectionRegion(1, 3));

    struct {
        char const* what;
        std::function<size_t(std::string const&)> decoded_size;
    } const huge[] = {
        {"vector<string>",
         [](std::string const& b) {
             std::vector<std::string> v;
             decode(b, &v);
             return v.size();
         }},
        {"map<string, string>",
         [](std::string const& b) {
             std::map<std::string, std::string> v;
             decode(b, &v);
             return v.size();
         }},
        {"completion items",
         [](std::string const& b) {
             completion_result_t v;
             decode(b, &v);
             return v.items.size();
         }},
    };
    // A string takes at least its four length bytes, so the 40 zero bytes hold 40 / 4 = 10 of them
    // at most, which gives the limit below. Map entries and completion items need more bytes each.
    std::string const count_of_four_billion = bytes_of_hex("ffffffff") + std::string(40, '\0');
    for (auto const& c : huge) EXPECT_LE(c.decoded_size(count_of_four_billion), 10u) << c.what;
}

TEST(wire_encoding, a_completion_item_whose_lengths_miss_its_text_is_refused) {
    api_completion_item item = completion_ab_c();
    completion_item_tail tail = item.fields();
    // The part lengths now add up to 2 + 1 + 1000 = 1003 while the text still has 3 bytes.
    // Accepting that would let the parts reach past the text.
    tail.details_length = 1000;
    tail.pack(item.tail);
    api_completion_item decoded;
    EXPECT_FALSE(decode(encode(item), &decoded));
}

TEST(wire_encoding, decoded_completion_texts_are_views_into_the_message) {
    completion_result_t list;
    list.items.push_back(completion_ab_c());
    list.flags = 0x28;
    std::string const bytes = encode(list);
    completion_result_t decoded;
    ASSERT_TRUE(decode(bytes, &decoded));
    ASSERT_EQ(decoded.items.size(), 1u);
    // The text starts after the four-byte item count and its own four-byte length. No copy is
    // made, so the message has to outlive the decoded list.
    EXPECT_EQ(decoded.items[0].text, bytes.data() + 8);
    EXPECT_EQ(decoded.flags, 0x28u);
}

}  // namespace
