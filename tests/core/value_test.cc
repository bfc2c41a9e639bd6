/*
 * Pins down how value, which holds a null, number, boolean, string, array or object, is built,
 * copied, moved, converted, compared, printed and interpolated. Expected results are mostly built
 * with array_of and object_of and compared with operator==. That operator ignores the source
 * position, so tests that care about the position check it on its own. Many conversion checks
 * start with an output that already holds something, which shows whether a failed conversion wrote
 * to it. random_value supplies the ordering test with small nested values that often coincide.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/parsed_pattern.h"

namespace {

// NaN is unequal to itself, so tests that use it check for false comparisons instead of looking
// for an equal value.
double const nan = std::numeric_limits<double>::quiet_NaN();
double const inf = std::numeric_limits<double>::infinity();

value array_of(value_array elements) { return value(std::move(elements)); }

// Members are stored through operator[], so the list may be in any order and the last of repeated
// keys wins. The reference m points into v and is used only while v stays an object.
value object_of(std::vector<std::pair<std::string, value>> members) {
    value v;
    value_map& m = v.set_object();
    for (auto& [key, member] : members) m[key] = std::move(member);
    return v;
}

TEST(value, construction) {
    value null;
    EXPECT_EQ(null.kind(), vkNULL);
    EXPECT_EQ(null.source_position(), -1);
    EXPECT_EQ(null.source_line(), -1);
    EXPECT_EQ(null.source_column(), -1);
    EXPECT_EQ(value("abc").as_string(), "abc");
    // substr takes a start and a length here: three characters from index 1 of "abcdef" give
    // "bcd".
    EXPECT_EQ(value(substring("abcdef").substr(1, 3)).as_string(), "bcd");
    EXPECT_EQ(value(std::string("a\0b", 3)).as_string().size(), 3u);
    // A null character pointer still makes a string value, not a null one.
    EXPECT_EQ(value(static_cast<char const*>(nullptr)).kind(), vkSTRING);
    EXPECT_EQ(value::make_int(-5).as_int(), -5);
    EXPECT_EQ(value::make_bool(true).kind(), vkBOOL);
    EXPECT_EQ(value::make_double(0.5).as_double(), 0.5);
    EXPECT_EQ(array_of({value::make_int(1)}).kind(), vkARRAY);
    EXPECT_EQ(value(value_map()).kind(), vkOBJECT);

    value v;
    v.set_source_position(value::make_source_position(3, 70000));
    EXPECT_EQ(v.source_line(), 3);
    // The column keeps its low 16 bits: 70000 - 65536 = 4464. The bits above must not spill into
    // the line, which is still 3.
    EXPECT_EQ(v.source_column(), 70000 & 0xffff);
}

TEST(value, copies_and_moves) {
    std::vector<value> const originals = {
        value("a string long enough to live on the heap, not inline"),
        array_of({value::make_int(1), value("x")}),
        object_of({{"k", value::make_bool(true)}}),
        value::make_double(2.5),
    };
    for (value const& original : originals) {
        SCOPED_TRACE(::testing::Message() << original);
        // The originals are const, so each round works on its own copy, which can be given a
        // position and moved from.
        value source = original;
        source.set_source_position(value::make_source_position(4, 9));
        value copy(source);
        EXPECT_EQ(copy, original);
        EXPECT_EQ(copy.source_position(), source.source_position());

        value moved(std::move(source));
        EXPECT_EQ(moved, original);
        EXPECT_EQ(moved.source_position(), value::make_source_position(4, 9));
        // The source keeps its kind and position, with an empty payload.
        EXPECT_EQ(source.kind(), original.kind());
        EXPECT_EQ(source.source_position(), value::make_source_position(4, 9));
        // Reading the source after the move is intended. A double has no payload to give up, so it
        // keeps its 2.5, and the default branch is reached by that original alone.
        switch (original.kind()) {
        case vkSTRING: EXPECT_TRUE(source.as_string().empty()); break;
        case vkARRAY: EXPECT_TRUE(source.as_array().empty()); break;
        case vkOBJECT: EXPECT_TRUE(source.as_object().empty()); break;
        default: EXPECT_EQ(source.as_double(), 2.5); break;
        }

        value assigned("old");
        // Both assignments replace a value that already holds a payload, a string here and an
        // array below, so for some originals the kind changes as well.
        assigned = moved;
        EXPECT_EQ(assigned, original);
        value move_assigned = array_of({value("old")});
        move_assigned = std::move(moved);
        EXPECT_EQ(move_assigned, original);
    }
}

// A taken value owns the payload alone: the source, left null, is then
// overwritten and destroyed, and the taken one still holds it whole.
TEST(value, a_taken_value_holds_the_payload_its_source_gave_up) {
    std::vector<value> const originals = {
        value("short"),
        value("a string long enough to live on the heap, not inline"),
        value(""),
        array_of({value::make_int(1), value("x"), array_of({value("inner")})}),
        object_of({{"k", value::make_bool(true)}, {"s", value("text")}}),
        value::make_double(2.5),
        value::make_int(-7),
        value(),
    };
    for (value const& original : originals) {
        SCOPED_TRACE(::testing::Message() << original);
        value_array elements;
        elements.push_back(original);
        // The position is set on the element itself to check that taking carries it over together
        // with the payload.
        elements[0].set_source_position(value::make_source_position(4, 9));
        value taken(value::taken{&elements[0]});
        EXPECT_TRUE(elements[0].is_null());
        // as_int on a null value reads as 0, so the number -7 of an earlier original must not show
        // through once it was taken.
        EXPECT_EQ(elements[0].as_int(), 0);
        elements[0] = value("another string, long enough to live on the heap");
        elements.clear();
        elements.push_back(value("short too"));
        EXPECT_EQ(taken, original);
        EXPECT_EQ(taken.source_position(), value::make_source_position(4, 9));
        value copy = taken;
        EXPECT_EQ(copy, original);
    }
}

TEST(value, assignment_from_itself_or_its_own_element) {
    value v = array_of({value("x"), value::make_int(2)});
    value const& self = v;
    // Copying a value onto itself must not release the payload before reading it.
    v = self;
    EXPECT_EQ(v, array_of({value("x"), value::make_int(2)}));
    value& same = v;  // through a reference, so compilers do not flag the self-move
    v = std::move(same);
    EXPECT_EQ(v.as_array().size(), 2u);

    // The element lives inside the payload that the assignment replaces.
    value outer = array_of({array_of({value("inner string that is not inline at all")})});
    outer = outer.as_array()[0];
    EXPECT_EQ(outer, array_of({value("inner string that is not inline at all")}));
    // After the first assignment outer is the one-element array, so this moves its string out of
    // the array that the assignment destroys and leaves outer a plain string.
    outer = std::move(outer.as_array()[0]);
    EXPECT_EQ(outer, value("inner string that is not inline at all"));

    value object = object_of({{"a", object_of({{"b", value::make_int(1)}})}});
    // The same hazard through an object: the member at "a" belongs to the map that the assignment
    // replaces.
    object = object.as_object().at("a");
    EXPECT_EQ(object, object_of({{"b", value::make_int(1)}}));
}

// Each setter switches the kind and, for strings, arrays and objects, returns a reference to the
// new payload. Such a reference must not be used after the next setter, which replaces that
// payload.
TEST(value, set_changes_kind_and_keeps_position) {
    value v("text");
    v.set_source_position(value::make_source_position(1, 2));
    v.set_array().push_back(value::make_int(1));
    EXPECT_EQ(v.kind(), vkARRAY);
    v.set_object()["k"] = value();
    EXPECT_EQ(v.kind(), vkOBJECT);
    v.set_int(3);
    EXPECT_EQ(v, value::make_int(3));
    v.set_string() = "again";
    EXPECT_EQ(v, value("again"));
    // v holds "again" at this point. Calling set_string without an argument still starts from an
    // empty string and does not return the old text.
    EXPECT_TRUE(v.set_string().empty());
    v.set_null();
    EXPECT_TRUE(v.is_null());
    EXPECT_EQ(v.source_position(), value::make_source_position(1, 2));
}

TEST(value, set_string_from_bytes_replaces_any_payload) {
    // The explicit length of 49 keeps the embedded NUL: 38 characters come before it and 10 after
    // it. Without the length the string would end at the NUL.
    std::string const bytes("long enough to leave the inline buffer\0, NUL kept", 49);
    value const earlier[] = {value(), value::make_int(4), value::make_double(0.5), value(std::string(40, 'x')),
                             value(value_array{value::make_int(1)}), value(value_map{{"k", value("v")}})};
    // The loop variable is a copy, because the array is const and each value is overwritten.
    for (value v : earlier) {
        v.set_source_position(value::make_source_position(3, 4));
        v.set_string(substring(bytes));
        EXPECT_EQ(v, value(bytes));
        EXPECT_EQ(v.source_position(), value::make_source_position(3, 4));
    }
}

// copy_to reports whether the value is a number and writes the output only then. Booleans and
// numeric strings such as "1" are refused, not converted.
TEST(value, copy_to_numbers) {
    struct number_case {
        value v;
        bool ok;
        int as_int;
        unsigned as_unsigned;
        long as_long;
    };
    int64_t const big = int64_t{1} << 40;
    // An integer is clamped for int but keeps its low 32 bits for unsigned: 2^40 + 5 gives INT_MAX
    // and 5, and -1 gives 0xffffffff. A double is truncated toward zero and clamped to the
    // target's range, so -3.9 gives -3 as int and 0 as unsigned. NaN succeeds with 0. The expected
    // column for long needs a 64-bit long, as 2^40 + 5 must fit in it.
    std::vector<number_case> const cases = {
        {value::make_int(7), true, 7, 7u, 7},
        {value::make_int(-1), true, -1, 0xffffffffu, -1},
        {value::make_int(big + 5), true, INT_MAX, 5u, big + 5},
        {value::make_int(-big), true, INT_MIN, 0u, -big},
        {value::make_int(INT_MIN), true, INT_MIN, 0x80000000u, INT_MIN},
        {value::make_double(3.9), true, 3, 3u, 3},
        {value::make_double(-3.9), true, -3, 0u, -3},
        {value::make_double(1e20), true, INT_MAX, 0xffffffffu, LONG_MAX},
        {value::make_double(-1e20), true, INT_MIN, 0u, LONG_MIN},
        {value::make_double(4294967295.5), true, INT_MAX, 0xffffffffu, 4294967295},
        {value::make_double(2147483647.9), true, INT_MAX, 2147483647u, 2147483647},
        {value::make_double(-2147483648.9), true, INT_MIN, 0u, -2147483648},
        {value::make_double(inf), true, INT_MAX, 0xffffffffu, LONG_MAX},
        {value::make_double(-inf), true, INT_MIN, 0u, LONG_MIN},
        {value::make_double(nan), true, 0, 0u, 0},
        {value(), false, 0, 0, 0},
        {value::make_bool(true), false, 0, 0, 0},
        {value("1"), false, 0, 0, 0},
        {array_of({value::make_int(1)}), false, 0, 0, 0},
    };
    for (number_case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v);
        // 99 appears in no expected column, so finding it afterwards proves that a refused
        // conversion left the output alone.
        int i = 99;
        unsigned u = 99;
        long l = 99;
        EXPECT_EQ(c.v.copy_to(&i), c.ok);
        EXPECT_EQ(c.v.copy_to(&u), c.ok);
        EXPECT_EQ(c.v.copy_to(&l), c.ok);
        EXPECT_EQ(i, c.ok ? c.as_int : 99);
        EXPECT_EQ(u, c.ok ? c.as_unsigned : 99u);
        EXPECT_EQ(l, c.ok ? c.as_long : 99);
    }
    double d = 0;
    float f = 0;
    // 2^60 is a power of two and so has an exact double, which allows an exact comparison.
    EXPECT_TRUE(value::make_int(int64_t{1} << 60).copy_to(&d));
    EXPECT_EQ(d, 1152921504606846976.0);
    EXPECT_TRUE(value::make_double(0.1).copy_to(&f));
    EXPECT_EQ(f, 0.1f);
    EXPECT_FALSE(value("0.1").copy_to(&d));
}

TEST(value, copy_to_strings) {
    value text("abc");
    substring view;
    ASSERT_TRUE(text.copy_to(&view));
    // The view points into the string inside text and owns nothing, so it holds only while text
    // lives and keeps that string.
    EXPECT_EQ(view.begin, text.as_string().data());
    EXPECT_EQ(view.length(), 3u);
    std::string copy = "kept";
    EXPECT_FALSE(value::make_int(1).copy_to(&copy));
    EXPECT_EQ(copy, "kept");
    EXPECT_TRUE(text.copy_to(&copy));
    EXPECT_EQ(copy, "abc");

    std::vector<std::string> strings = {"old"};
    EXPECT_TRUE(array_of({value("a"), value("b")}).copy_to(&strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "b"}));
    // The list is rebuilt as elements are read and stops at the first one that is not a string.
    // The former "a" and "b" are gone, "x" stays and "y" is never reached.
    EXPECT_FALSE(array_of({value("x"), value::make_int(1), value("y")}).copy_to(&strings));
    EXPECT_EQ(strings, std::vector<std::string>{"x"});
    // A source that is not an array is refused before the output is touched, so "x" from the
    // previous call remains.
    EXPECT_FALSE(text.copy_to(&strings));
    EXPECT_EQ(strings, std::vector<std::string>{"x"});
    std::vector<substring> views;
    EXPECT_TRUE(array_of({}).copy_to(&views));
    EXPECT_TRUE(views.empty());
    // This value has a name because the views point into its strings. With a temporary, views[0]
    // would dangle by the time it is compared.
    value mixed = array_of({value("x"), value()});
    EXPECT_FALSE(mixed.copy_to(&views));
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0], substring("x"));
}

TEST(value, members) {
    value v = object_of({
        {"flag", value::make_bool(true)},
        {"count", value::make_double(2.7)},
        {"name", value("n")},
        {"list", array_of({value::make_int(1)})},
        {"child", object_of({{"x", value::make_int(1)}})},
    });
    EXPECT_TRUE(v.has_member("flag"));
    // A key must match in full, so a prefix of an existing one is not found.
    EXPECT_FALSE(v.has_member("fla"));
    EXPECT_FALSE(value("flag").has_member("flag"));

    // The key need not be NUL-terminated or a std::string.
    std::string buffer = "xnamex";
    // The view covers bytes 1 to 4 of the buffer, "name", with an 'x' on either side that a lookup
    // reading past its end would pick up.
    substring key(buffer.data() + 1, buffer.data() + 5);
    std::string name;
    EXPECT_TRUE(v.get_member(key, &name));
    EXPECT_EQ(name, "n");

    bool flag = false;
    int count = 0;
    substring name_view;
    EXPECT_TRUE(v.get_member("flag", &flag));
    EXPECT_TRUE(flag);
    // get_member converts as copy_to does, so 2.7 is truncated to 2.
    EXPECT_TRUE(v.get_member("count", &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(v.get_member("name", &name_view));
    EXPECT_EQ(name_view, substring("n"));

    // Wrong kinds leave the outputs alone.
    flag = false;
    EXPECT_FALSE(v.get_member("count", &flag));
    EXPECT_FALSE(flag);
    count = 5;
    EXPECT_FALSE(v.get_member("name", &count));
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(v.get_member("missing", &name));
    EXPECT_EQ(name, "n");

    value member;
    EXPECT_TRUE(v.get_member("list", &member));
    EXPECT_EQ(member, array_of({value::make_int(1)}));
    value const* found = nullptr;
    EXPECT_TRUE(v.get_object_member("child", &found));
    // The pointer refers to the member stored in v, not to a copy, so it stays good only as long
    // as v keeps that member.
    EXPECT_EQ(found, &v.as_object().at("child"));
    // The member exists but is an array, so the call fails on the kind and not on the key.
    EXPECT_FALSE(v.get_object_member("list", &found));
    value_array const* list = nullptr;
    EXPECT_TRUE(v.get_array_member("list", &list));
    EXPECT_EQ(list, &v.as_object().at("list").as_array());
    EXPECT_FALSE(v.get_array_member("child", &list));

    value_map map = {{"old", value()}};
    EXPECT_FALSE(v.get_member("list", &map));
    EXPECT_EQ(map.size(), 1u);
    // A successful copy replaces the map instead of merging into it: the "old" entry is absent
    // from the comparison below.
    EXPECT_TRUE(v.get_member("child", &map));
    EXPECT_EQ(value(map), object_of({{"x", value::make_int(1)}}));

    value* mutable_member = nullptr;
    // find_member gives write access, so assigning through the pointer changes the object itself.
    ASSERT_TRUE(v.find_member("name", &mutable_member));
    *mutable_member = value("changed");
    EXPECT_EQ(v.as_object().at("name"), value("changed"));
}

// Bytes compare as unsigned, so "B" (0x42) precedes "a" (0x61) and the key starting with 0xC3
// comes last. Read as signed, 0xC3 would be negative and sort before the letters.
TEST(value, keys_are_in_byte_order) {
    value v = object_of({{"b", value()}, {"\xC3\xA9", value()}, {"B", value()}, {"a", value()}, {"", value()}});
    std::vector<std::string> keys;
    for (auto const& entry : v.as_object()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b", "\xC3\xA9"}));
}

// Kinds must match before contents count, so integer 1 differs from double 1.0 and an empty string
// from null. Doubles follow the usual floating-point rules, and the source position takes no part.
TEST(value, equality) {
    EXPECT_NE(value::make_int(1), value::make_double(1.0));
    EXPECT_NE(value::make_double(nan), value::make_double(nan));
    EXPECT_EQ(value::make_double(0.0), value::make_double(-0.0));
    EXPECT_EQ(value(), value());
    EXPECT_NE(value(), value::make_bool(false));
    EXPECT_NE(value(""), value());
    EXPECT_NE(array_of({value::make_int(1)}), array_of({value::make_int(1), value::make_int(1)}));
    EXPECT_NE(object_of({{"a", value()}}), object_of({{"b", value()}}));
    EXPECT_NE(object_of({{"a", value()}}), object_of({{"a", value::make_int(0)}}));
    value positioned("x");
    positioned.set_source_position(5);
    EXPECT_EQ(positioned, value("x"));
}

// The kind decides first, in the order null, integer, boolean, double, string, array, object.
// Arrays compare element by element, and a prefix comes before the longer array. Objects compare
// in key order, key before value, so {a: 1, b: null} precedes {a: 2}, which precedes {b: null}.
TEST(value, ordering_examples) {
    // Each row is strictly less than the next.
    std::vector<value> const ascending = {
        value(),
        value::make_int(INT64_MIN),
        value::make_int(-1),
        value::make_int(INT64_MAX),
        value::make_bool(false),
        value::make_bool(true),
        value::make_double(-inf),
        value::make_double(-1e300),
        value::make_double(0.5),
        value(""),
        value("B"),
        value("a"),
        value("ab"),
        value("\xC3\xA9"),
        array_of({}),
        array_of({value::make_int(1)}),
        array_of({value::make_int(1), value()}),
        array_of({value::make_int(2)}),
        array_of({value("a")}),
        value(value_map()),
        object_of({{"a", value::make_int(1)}}),
        object_of({{"a", value::make_int(1)}, {"b", value()}}),
        object_of({{"a", value::make_int(2)}}),
        object_of({{"b", value()}}),
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            // Every pair is tried in both directions, and i equal to j checks that no value is
            // less than itself.
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << ascending[i] << " vs " << ascending[j];
        }
    }
    value n = value::make_double(nan);
    // NaN is less than no double and no double is less than it, so sorting needs values without
    // it.
    EXPECT_FALSE(n < value::make_double(1));
    EXPECT_FALSE(value::make_double(1) < n);
    // Kinds outrank magnitude: an integer of 1000 is less than a double of -1000.
    EXPECT_TRUE(value::make_int(1000) < value::make_double(-1000));
}

// Returns a random value whose contents come from a very small range. Past depth 2 the kind is
// drawn from 0 to 4, which bounds the recursion, so arrays and objects must be numbered above 4.
value random_value(std::mt19937& rng, int depth) {
    int kind = std::uniform_int_distribution<int>(0, depth > 2 ? 4 : 6)(rng);
    int small = std::uniform_int_distribution<int>(0, 2)(rng);
    switch (kind) {
    case vkNULL: return value();
    case vkINT: return value::make_int(small - 1);
    case vkBOOL: return value::make_bool(small == 1);
    case vkDOUBLE: return value::make_double(small * 0.5);
    case vkSTRING: return value(std::string(small, 'a'));
    case vkARRAY: {
        value v;
        value_array& elements = v.set_array();
        for (int i = 0; i < small; ++i) elements.push_back(random_value(rng, depth + 1));
        return v;
    }
    // Objects use the keys "a" and "b" in turn, so two random objects of equal size share their
    // keys and differ in their members.
    default: {
        value v;
        value_map& members = v.set_object();
        for (int i = 0; i < small; ++i) members[std::string(1, static_cast<char>('a' + i))] = random_value(rng, depth + 1);
        return v;
    }
    }
}

// Without NaN the order is total: exactly one of a < b, b < a, a == b, and
// sorting agrees with every pairwise comparison.
TEST(value, ordering_is_a_total_order_without_nan) {
    std::mt19937 rng(1120);
    std::vector<value> pool;
    // The scalar kinds yield just 12 different values, such as -1, 0 and 1 for integers, so 300
    // draws are bound to contain equal values as well as different ones.
    for (int i = 0; i < 300; ++i) pool.push_back(random_value(rng, 0));
    for (value const& a : pool) {
        for (value const& b : pool) {
            int holds = (a < b) + (b < a) + (a == b);
            ASSERT_EQ(holds, 1) << a << " vs " << b;
        }
    }
    std::sort(pool.begin(), pool.end());
    for (size_t i = 0; i < pool.size(); ++i) {
        for (size_t j = i + 1; j < pool.size(); ++j) ASSERT_FALSE(pool[j] < pool[i]) << pool[i] << " vs " << pool[j];
    }
}

// Values nested as deep as the reader allows compare in one pass: a
// comparison that asks both ways round at every level would never finish.
TEST(value, deeply_nested_values_compare_by_their_innermost_difference) {
    // Wraps the value 500 times, either as the first of two array elements or as the only member
    // of an object. Two questions per level instead of one would mean about 2^500 steps.
    auto nest = [](value inner, bool as_object) {
        for (int depth = 0; depth < 500; ++depth)
            inner = as_object ? object_of({{"k", inner}}) : array_of({inner, value()});
        return inner;
    };
    for (bool as_object : {false, true}) {
        value const one = nest(value::make_int(1), as_object);
        value const two = nest(value::make_int(2), as_object);
        EXPECT_TRUE(one < two);
        EXPECT_FALSE(two < one);
        EXPECT_FALSE(one < one);
        EXPECT_LT(compare_values(one, two), 0);
        EXPECT_GT(compare_values(two, one), 0);
        // The right side is built anew, so the result of 0 comes from comparing contents and not
        // from meeting the same object twice.
        EXPECT_EQ(compare_values(one, nest(value::make_int(1), as_object)), 0);
    }
}

// The printed form is for reading, not for parsing back: strings appear without quotes or escapes.
// Objects print in key order, so the members given as b, a come out as a, b.
TEST(value, debug_print) {
    struct print_case {
        value v;
        char const* text;
    };
    std::vector<print_case> const cases = {
        {value(), "null"},
        {value::make_int(-42), "-42"},
        {value::make_bool(true), "true"},
        {value::make_bool(false), "false"},
        {value::make_double(2.5), "2.5"},
        {value("a \"b\""), "a \"b\""},
        {array_of({}), "[]"},
        {array_of({value::make_int(1), value("x"), array_of({value()})}), "[1, x, [null]]"},
        {object_of({{"a", value("x")}}), "{a: x}"},
        {object_of({{"b", value::make_int(2)}, {"a", value(value_map())}}), "{a: {}, b: 2}"},
    };
    for (print_case const& c : cases) {
        std::ostringstream out;
        out << c.v;
        EXPECT_EQ(out.str(), c.text);
    }
    std::ostringstream precise;
    // Doubles follow the precision set on the stream: three significant digits turn 3.14159 into
    // 3.14.
    precise.precision(3);
    precise << value::make_double(3.14159);
    EXPECT_EQ(precise.str(), "3.14");
}

TEST(value, interpolate) {
    // Integers blend and then drop the fraction toward zero: 5.5 becomes 5, and on the next line
    // -5.5 becomes -5.
    EXPECT_EQ(interpolate(value::make_int(0), value::make_int(10), 0.55), value::make_int(5));
    EXPECT_EQ(interpolate(value::make_int(0), value::make_int(-10), 0.55), value::make_int(-5));
    // The factor is not limited to 1, so this would land far above the largest integer and must be
    // clamped instead of overflowing.
    EXPECT_EQ(interpolate(value::make_int(INT64_MIN), value::make_int(INT64_MAX), 2.0), value::make_int(INT64_MAX));
    EXPECT_EQ(interpolate(value::make_double(1), value::make_double(3), 0.25), value::make_double(1.5));
    // The factor passes 1 here as well: 1 + 1.5 * (3 - 1) = 4.
    EXPECT_EQ(interpolate(value::make_double(1), value::make_double(3), 1.5), value::make_double(4));
    // Different kinds do not blend. The result is the first value below a factor of 0.5 and the
    // second from 0.5 on.
    EXPECT_EQ(interpolate(value::make_int(1), value::make_double(3), 0.5), value::make_double(3));
    EXPECT_EQ(interpolate(value::make_int(1), value::make_double(3), 0.49), value::make_int(1));
    EXPECT_EQ(interpolate(value("a"), value("b"), 0.7), value("b"));
    value positioned("p");
    positioned.set_source_position(9);
    EXPECT_EQ(interpolate(positioned, value("q"), 0.1).source_position(), 9);
}

TEST(value, distance_and_approx_equal) {
    EXPECT_EQ(distance(value("a"), value("a")), 0.0);
    EXPECT_EQ(distance(value("a"), value("b")), 1.0);
    // Two numbers of one kind are as far apart as their difference, here |3 - (-4)| = 7.
    EXPECT_EQ(distance(value::make_int(3), value::make_int(-4)), 7.0);
    EXPECT_EQ(distance(value::make_double(0.5), value::make_double(2)), 1.5);
    // Values of different kinds count as 1 apart even when their numbers agree.
    EXPECT_EQ(distance(value::make_int(1), value::make_double(1)), 1.0);

    EXPECT_TRUE(approx_equal(value::make_double(1), value::make_double(1 + 0.9e-7)));
    EXPECT_FALSE(approx_equal(value::make_double(1), value::make_double(1 + 1.1e-7)));
    // The tolerance grows with the numbers: 1e10 * 1e-7 = 1000, so a difference of 900 passes and
    // 1100 does not. Near zero it stays at about 1e-7, as the check below shows.
    EXPECT_TRUE(approx_equal(value::make_double(1e10), value::make_double(1e10 + 900)));
    EXPECT_FALSE(approx_equal(value::make_double(1e10), value::make_double(1e10 + 1100)));
    EXPECT_TRUE(approx_equal(value::make_double(0), value::make_double(0.9e-7)));
    EXPECT_FALSE(approx_equal(value::make_double(nan), value::make_double(nan)));
    EXPECT_FALSE(approx_equal(value::make_double(nan), value::make_double(1)));
    EXPECT_FALSE(approx_equal(value::make_int(1), value::make_double(1)));
    EXPECT_TRUE(approx_equal(array_of({value("x")}), array_of({value("x")})));
}

// A pair is written as a two-element array. Reading also accepts a single number, which fills both
// halves, so 5 gives (5, 5), and doubles are truncated as in copy_to.
TEST(value, int_pairs) {
    EXPECT_EQ(to_value(std::pair<int, int>(3, -4)), array_of({value::make_int(3), value::make_int(-4)}));
    struct pair_case {
        value v;
        bool ok;
        std::pair<int, int> expected;
    };
    std::vector<pair_case> const cases = {
        {value::make_int(5), true, {5, 5}},
        {value::make_double(2.9), true, {2, 2}},
        {array_of({value::make_int(1), value::make_double(-2.5)}), true, {1, -2}},
        {array_of({value::make_int(1)}), false, {}},
        {array_of({value::make_int(1), value::make_int(2), value::make_int(3)}), false, {}},
        {array_of({value::make_int(1), value("2")}), false, {}},
        {value("5"), false, {}},
    };
    for (pair_case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v);
        // The output must stay (77, 88) on failure, even for [1, "2"], where the first element is
        // a good number and the second is not.
        std::pair<int, int> out = {77, 88};
        EXPECT_EQ(from_value(c.v, &out), c.ok);
        std::pair<int, int> const expected = c.ok ? c.expected : std::pair<int, int>(77, 88);
        EXPECT_EQ(out, expected);
    }
}

TEST(value, string_conversions) {
    EXPECT_EQ(to_value(std::string("s")), value("s"));
    std::string s;
    EXPECT_TRUE(from_value(value("t"), &s));
    EXPECT_EQ(s, "t");
    EXPECT_FALSE(from_value(value::make_int(1), &s));

    // Wide strings are stored as UTF-8: U+00E9 takes two bytes and U+1F600 takes four.
    EXPECT_EQ(to_value(std::wstring(L"\u00e9\U0001F600")), value("\xC3\xA9\xF0\x9F\x98\x80"));
    std::wstring w = L"kept";
    EXPECT_TRUE(from_value(value("\xC3\xA9\xF0\x9F\x98\x80"), &w));
    EXPECT_EQ(w, std::wstring(L"\u00e9\U0001F600"));
    // An empty string is a valid result, so it succeeds and clears the previous text instead of
    // being taken for a failure.
    EXPECT_TRUE(from_value(value(""), &w));
    EXPECT_TRUE(w.empty());
    w = L"kept";
    // 0xC3 announces a continuation byte, and '(' is not one. The conversion fails on this
    // malformed UTF-8 and leaves w as it was.
    EXPECT_FALSE(from_value(value("\xC3("), &w));
    EXPECT_EQ(w, L"kept");
    EXPECT_FALSE(from_value(value::make_int(1), &w));
}

// A string value is read as a pattern with the same result as parse_pattern on its text, and a
// value of another kind, such as an integer, is refused.
TEST(value, patterns) {
    parsed_pattern pattern;
    ASSERT_TRUE(from_value(value("*.pyc"), &pattern));
    EXPECT_EQ(pattern, parse_pattern("*.pyc"));
    EXPECT_FALSE(from_value(value::make_int(1), &pattern));
}

}  // namespace
