/*
 * Checks that rewriting a JSON text in place yields the new value while keeping the old text's
 * comments, key order and line breaks. Fixed cases compare the output byte for byte. Random cases
 * build an old value, lay it out as text with numbered notes, derive a nearby new value, rewrite,
 * and then look for the value by parsing and for the notes by searching. Rewritten text goes back
 * through the project's own reader, so these tests depend on that reader accepting comments and
 * trailing commas. The random tests draw everything from one seeded engine, so inserting or
 * removing a draw changes all later rounds.
 */
#include "core/json_rewriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "tests/core/random_values.h"

namespace {

// Starts from an empty buffer, so the result is exactly what the rewriter appended. The fallback
// matters only for a text without line breaks, as the fallback test below shows.
std::string rewritten(value const& v, std::string const& text, line_ending fallback = line_ending::LF) {
    string_buffer out;
    write_update_value_in_place(v, substring(text), &out, fallback);
    return out.str();
}

// Reads with the project's reader; a failure fails the test with its place.
value parsed(std::string const& text) {
    // EXPECT is used because ASSERT macros need a void function. After a failure the test goes on
    // with whatever the reader left in v, so a comparison in the caller may fail as well.
    value v;
    int line = -1, column = -1;
    char const* message = nullptr;
    EXPECT_TRUE(parse_value(substring(text), &v, &line, &column, &message))
        << message << " at " << line << ":" << column << " in\n" << text;
    return v;
}

value object(std::initializer_list<value_map::value_type> members) { return value(value_map(members)); }
value integer(int64_t i) { return value::make_int(i); }

TEST(json_rewriter, golden_corpus) {
    // The struct owns its texts as std::string, and what is only a label for failure messages.
    struct rewrite_case {
        char const* what;
        std::string text;
        value v;
        std::string expected;
    };
    // Each expected text fixes every byte, including the comma that follows the last member when
    // an existing container is edited. In the first case 1 becomes 2 in its place, the comma and
    // the comment after it stay, and "b" gets its own line with a tab before the closing brace.
    // Containers written anew, as in the empty-file case, have no trailing comma.
    rewrite_case const cases[] = {
        {"comment after a replaced member stays, a new member joins at the end",
         "{\n\t\"a\": 1, // keep\n}\n", object({{"a", integer(2)}, {"b", integer(3)}}),
         "{\n\t\"a\": 2, // keep\n\t\"b\": 3,\n}\n"},
        {"blank lines and comments between members",
         "{\n\t\"a\": 1,\n\n\t// section\n\t\"b\": 2\n}\n", object({{"a", integer(5)}, {"b", integer(6)}}),
         "{\n\t\"a\": 5,\n\n\t// section\n\t\"b\": 6,\n}\n"},
        {"a member the value lacks becomes a block comment in place",
         "{\n\t\"a\": 1,\n\t\"b\": 2\n}\n", object({{"a", integer(1)}}),
         "{\n\t\"a\": 1,\n\t/*\"b\": 2*/\n}\n"},
        {"key order of the file is kept",
         "{\n\t\"z\": 1,\n\t\"a\": 2\n}\n", object({{"a", integer(3)}, {"z", integer(4)}}),
         "{\n\t\"z\": 4,\n\t\"a\": 3,\n}\n"},
        {"CR LF and space indentation for new lines",
         "{\r\n    \"a\": 1, // x\r\n    \"list\": [\r\n        1\r\n    ]\r\n}\r\n",
         object({{"a", integer(1)},
                 {"list", value(value_array{integer(1), integer(2)})},
                 {"n", object({{"k", value::make_bool(true)}})}}),
         "{\r\n    \"a\": 1, // x\r\n    \"list\": [\r\n        1,\r\n        2,\r\n    ],\r\n    \"n\":\r\n    {\r\n"
         "\t\t\"k\": true\r\n\t},\r\n}\r\n"},
        {"two-space indentation pads the closing line",
         "{\n  \"a\": {\n    \"b\": 1\n  }\n}\n", object({{"a", object({{"b", integer(1)}, {"c", integer(2)}})}}),
         "{\n  \"a\": {\n    \"b\": 1,\n    \"c\": 2,\n  },\n}\n"},
        {"stray text after the value becomes line comments",
         "{\"a\": 1}\nstray text\n// c\n", object({{"a", integer(1)}}), "{\"a\": 1,}\n//stray text\n// c\n"},
        {"removed elements with comments are kept as comments",
         "[\n\t1, // one\n\t2, /* two */\n\t3\n]\n", value(value_array{integer(1)}),
         "[\n\t1, // one\n/*2,*/ /* two */\n/*3*/\n]\n"},
        {"removed elements without comments go",
         "[\n\t1,\n\t2\n]\n", value(value_array{}), "[\n]\n"},
        {"an array grows on one line",
         "[1, 2]", value(value_array{integer(1), integer(2), integer(3)}), "[1, 2,\t3,\n]\n"},
        {"an old value of another kind holding a comment is kept",
         "{\"a\": [1, /* c */ 2]}", object({{"a", value("x")}}), "{\"a\": /*[1, /* c * / 2]*/\n\"x\",}\n"},
        {"a scalar becomes a container",
         "{\"a\": 1}", object({{"a", object({{"b", value(value_array{value::make_bool(true)})}})}}),
         "{\"a\": {\n\t\t\"b\":\n\t\t[\n\t\t\ttrue\n\t\t]\n\t},}\n"},
        {"the end of a comment inside a removed member is broken up",
         "{\"a\": \"x*/y\", \"b\": 1}", object({{"b", integer(1)}}), "{/*\"a\": \"x* /y\",*/ \"b\": 1,}\n"},
        {"a repeated key is written once",
         "{\"a\": 1, \"a\": 2}", object({{"a", integer(3)}}), "{\"a\": 3, /*\"a\": 2*/}\n"},
        {"a lone slash becomes a line comment",
         "{\n\t/ oops\n\t\"a\": 1\n}", object({{"a", integer(1)}}), "{\n\t// oops\n\t\"a\": 1,\n}\n"},
        {"a stray word in an object is commented out",
         "{\n\tjunk here\n\t\"a\": 1\n}", object({{"a", integer(1)}}), "{\n\t//junk here\n\t\"a\": 1,\n}\n"},
        {"a block comment left open is closed before the text goes on",
         "{\"a\": 1 /* open", object({{"a", integer(1)}, {"b", integer(2)}}),
         "{\"a\": 1, /* open*/\n\t\"b\": 2,\n}\n"},
        {"another top-level kind replaces the old one after its comments",
         "// settings\n[1, 2]\n", object({{"a", integer(1)}}), "// settings\n{\n\t\"a\": 1\n}\n"},
        {"the byte-order mark stays in front", "\xEF\xBB\xBF{\"a\": 1}", object({{"a", integer(2)}}),
         "\xEF\xBB\xBF{\"a\": 2,}\n"},
        {"an empty file gets the pretty form", "", object({{"a", integer(1)}}), "{\n\t\"a\": 1\n}\n"},
        {"a scalar file", "null\n", value(), "null\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const out = rewritten(c.v, c.text);
        EXPECT_EQ(out, c.expected);
        // Parsing the output as well guards the table itself: an expected text copied from wrong
        // output would match above but not read as the value.
        EXPECT_EQ(parsed(out), c.v);
    }
}

TEST(json_rewriter, fallback_line_ending_only_without_breaks) {
    value const v = object({{"a", integer(1)}});
    EXPECT_EQ(rewritten(v, "", line_ending::CRLF), "{\r\n\t\"a\": 1\r\n}\r\n");
    // The braces hold no break, so CR is used for all three: after the opening brace, after the
    // member and after the closing brace.
    EXPECT_EQ(rewritten(v, "{}", line_ending::CR), "{\r\t\"a\": 1,\r}\r");
    // One LF in the old text is enough to overrule the CR LF passed in.
    EXPECT_EQ(rewritten(v, "{\n}\n", line_ending::CRLF), "{\n\t\"a\": 1,\n}\n");
    string_buffer out;
    // A default-constructed substring must act like the empty string above.
    write_update_value_in_place(v, substring(), &out, line_ending::CRLF);
    EXPECT_EQ(out.str(), "{\r\n\t\"a\": 1\r\n}\r\n");
}

TEST(json_rewriter, appends_to_the_buffer) {
    string_buffer out;
    // The buffer ends in the middle of an indented line. The new member must still get one tab, so
    // neither the indentation nor the line break may be taken from what the buffer held before.
    out.append(substring("before\n  "));
    write_update_value_in_place(object({{"a", integer(1)}}), substring("{}"), &out, line_ending::LF);
    EXPECT_EQ(out.str(), "before\n  {\n\t\"a\": 1,\n}\n");
}

// A damaged file nested far deeper than the reader allows is still replaced.
TEST(json_rewriter, deeply_nested_damage) {
    // None of the 200000 brackets is closed. A rewriter that called itself once per bracket would
    // need that many stack frames here.
    std::string const text = std::string(200000, '[') + "1";
    std::string const out = rewritten(object({{"a", integer(1)}}), text);
    EXPECT_EQ(parsed(out), object({{"a", integer(1)}}));
    // The old text must not simply be dropped. Since the output also reads as the new value, this
    // run of brackets can only stand inside a comment.
    EXPECT_NE(out.find(std::string(1000, '[')), std::string::npos);
}

// Settings texts in random layouts: tabs or spaces, LF or CR LF, one-line or
// multi-line containers, trailing commas, and numbered comments wherever a
// comment may stand.
class settings_text_generator {
public:
    // The layout is drawn once per generator, so a text never mixes tabs with spaces or one line
    // break with another. The test for a single line break relies on that.
    explicit settings_text_generator(std::mt19937& rng) : rng_(rng) {
        tabs_ = coin(2);
        width_ = std::uniform_int_distribution<int>(2, 8)(rng_);
        // LF CR is included as a break of its own, which a rewriter must not take for an LF
        // followed by a stray CR.
        static char const* const breaks[] = {"\n", "\r\n", "\r", "\n\r"};
        line_break_ = breaks[std::uniform_int_distribution<int>(0, 3)(rng_)];
    }

    // Clears the text but not the note counter. Only after a single call do the numbers from 0 to
    // comments() - 1 all occur in the returned text.
    std::string text(value const& v) {
        out_.clear();
        maybe_comments(0);
        emit(v, 0);
        maybe_comments(0);
        if (coin(2)) out_ += line_break_;
        return out_;
    }

    int comments() const { return comments_; }
    std::string const& line_break() const { return line_break_; }

private:
    // True with a chance of one in n: coin(2) half the time, coin(4) a quarter, and !coin(3) two
    // times out of three.
    bool coin(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }

    // Begins with the break, so it always starts a new line. With a width of 4 and depth 2 it adds
    // the break and 8 spaces.
    void indent(int depth) {
        out_ += line_break_;
        out_ += tabs_ ? std::string(depth, '\t') : std::string(depth * width_, ' ');
    }

    void comment(int depth) {
        // The final dot keeps the search exact: without it, "note1" would be found inside "note12"
        // and a lost comment could go unnoticed.
        std::string const note = "note" + std::to_string(comments_++) + ".";
        if (coin(2)) {
            out_ += " /* " + note + " */ ";
        } else {
            out_ += " // " + note;
            // A line comment runs to the end of its line. Without this break it would swallow the
            // comma, colon or bracket that emit adds next.
            indent(depth);
        }
    }

    // Repeats while the one-in-four draw succeeds, so several comments may stand in a row; the
    // average is one third of a comment per place.
    void maybe_comments(int depth) {
        while (coin(4)) comment(depth);
    }

    // Writes scalars with the project's writer and containers by calling itself through item, one
    // level deeper for each member.
    void emit(value const& v, int depth) {
        if (v.kind() != vkARRAY && v.kind() != vkOBJECT) {
            string_buffer scalar;
            write_value(v, &scalar);
            out_ += scalar.str();
            return;
        }
        bool const array = v.kind() == vkARRAY;
        bool const lines = !coin(3);
        out_ += array ? '[' : '{';
        size_t const n = array ? v.as_array().size() : v.as_object().size();
        size_t i = 0;
        // Shared by arrays, which pass no key, and objects. Comments may fall before the key, on
        // both sides of the colon, and between the member and its comma.
        auto item = [&](std::string const* key, value const& member) {
            maybe_comments(depth + 1);
            if (lines) indent(depth + 1); else if (i > 0) out_ += ' ';
            if (key != nullptr) {
                string_buffer quoted;
                write_json_string(substring(*key), &quoted);
                out_ += quoted.str();
                maybe_comments(depth + 1);
                out_ += ": ";
                maybe_comments(depth + 1);
            }
            emit(member, depth + 1);
            maybe_comments(depth + 1);
            // A comma is required between members and optional after the last. With n = 2, the
            // first member raises i to 1 and gets a comma; the second raises it to 2 and a coin
            // decides.
            if (++i < n || coin(2)) out_ += ',';
        };
        if (array) {
            for (value const& element : v.as_array()) item(nullptr, element);
        } else {
            for (auto const& [key, member] : v.as_object()) item(&key, member);
        }
        // Also runs for an empty container, which is how a comment comes to stand between bare
        // brackets.
        maybe_comments(depth + 1);
        if (lines) indent(depth);
        out_ += array ? ']' : '}';
    }

    // Borrowed from the test, so generating a text advances the same sequence that later picks the
    // new value. The engine must outlive the generator.
    std::mt19937& rng_;
    bool tabs_;
    // Spaces per level, from 2 to 8; has no effect when tabs_ is set.
    int width_;
    std::string line_break_;
    std::string out_;
    // Number of the next note and, equally, the count of notes written so far.
    int comments_ = 0;
};

// A new value near the old one: members changed, removed and added,
// arrays shortened and lengthened, kinds swapped.
value mutated(value const& old, std::mt19937& rng, random_values::options const& o, int depth = 0) {
    // Draws from 0 to 99, so chance(15) holds for the 15 values 0 to 14.
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    // Tested at every level, so a whole container can turn into a scalar or the other way round,
    // the top-level object included.
    if (chance(15)) return random_values::random_value(rng, o, depth);
    if (old.kind() == vkOBJECT) {
        value_map members;
        for (auto const& [key, member] : old.as_object()) {
            if (chance(20)) continue;
            // Members that escape removal are changed or copied with equal odds, so untouched
            // neighbours remain beside edited ones.
            members[key] = chance(50) ? mutated(member, rng, o, depth + 1) : member;
        }
        for (int n = std::uniform_int_distribution<int>(0, 2)(rng); n > 0; --n) {
            // A random key may equal one already present, in which case the member is replaced
            // rather than added.
            members[random_values::random_text(rng, 6)] = random_values::random_value(rng, o, depth + 1);
        }
        return value(std::move(members));
    }
    if (old.kind() == vkARRAY) {
        value_array const& before = old.as_array();
        // The size is cast to int because an unsigned size would wrap below zero. One element with
        // a draw of -2 gives -1, which max raises to 0.
        int const length = std::max(0, static_cast<int>(before.size()) + std::uniform_int_distribution<int>(-2, 2)(rng));
        value_array items;
        for (int i = 0; i < length; ++i) {
            if (i < static_cast<int>(before.size())) {
                items.push_back(chance(50) ? mutated(before[i], rng, o, depth + 1) : before[i]);
            } else {
                items.push_back(random_values::random_value(rng, o, depth + 1));
            }
        }
        return value(std::move(items));
    }
    // With the 15 percent above, a scalar is drawn anew in about 57 percent of cases.
    return chance(50) ? random_values::random_value(rng, o, depth) : old;
}

// Only the chosen line break appears in the text.
bool uses_only(std::string const& text, std::string const& line_break) {
    for (size_t i = 0; i < text.size();) {
        // The whole break is tried before its single bytes, which the next branch would refuse.
        // For CR LF, a matching pair moves i by 2, while an LF alone returns false.
        if (text.compare(i, line_break.size(), line_break) == 0) {
            i += line_break.size();
        } else if (text[i] == '\r' || text[i] == '\n') {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

TEST(json_rewriter, rewrite_holds_the_new_value_and_keeps_every_comment) {
    std::mt19937 rng(1122);
    random_values::options o;
    o.doubles = true;
    o.max_depth = 3;
    for (int round = 0; round < 1500; ++round) {
        value_map top;
        for (int n = std::uniform_int_distribution<int>(0, 6)(rng); n > 0; --n) {
            top[random_values::random_text(rng, 6)] = random_values::random_value(rng, o, 1);
        }
        value const old(std::move(top));
        settings_text_generator generator(rng);
        std::string const text = generator.text(old);
        // Checks the generator before the rewriter. It stops the test, because a text that does
        // not read as the old value would make the checks below meaningless.
        ASSERT_EQ(parsed(text), old) << text;

        value const v = mutated(old, rng, o);
        std::string const out = rewritten(v, text, line_ending::LF);
        EXPECT_EQ(parsed(out), v) << "old text:\n" << text << "\nrewritten:\n" << out;
        for (int i = 0; i < generator.comments(); ++i) {
            std::string const note = "note" + std::to_string(i) + ".";
            EXPECT_NE(out.find(note), std::string::npos) << note << " lost from\n" << text << "\nin\n" << out;
        }
        // A text on a single line has no break to keep; the rewriter then uses the LF fallback,
        // which need not be the generator's choice.
        if (text.find_first_of("\r\n") != std::string::npos) {
            EXPECT_TRUE(uses_only(out, generator.line_break())) << testing::PrintToString(out);
        }
    }
}

// Whatever the old text, even damaged beyond reading, the result reads as
// the new value.
TEST(json_rewriter, damaged_text_still_gives_the_new_value) {
    std::mt19937 rng(1121);
    // The fixed inner size of 8 makes this an array of arrays, so std::size counts the pieces; a
    // new piece may have at most 7 bytes.
    static constexpr char pieces[][8] = {"{", "}", "[", "]", "\"", "\"k\"", ":", ",", "/", "*", "//", "/*", "*/",
                                         "\n", "\r", "\t", " ", "1", "x", "\\", "true", "\"a\":", "\xEF\xBB\xBF"};
    // Both bounds are inclusive, hence the - 1. A length of 0 gives an empty old text.
    std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1), length(0, 40);
    random_values::options o;
    o.max_depth = 3;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += pieces[piece(rng)];
        value const v = random_values::random_value(rng, o);
        std::string const out = rewritten(v, text);
        // PrintToString escapes control bytes, so stray CR and tab characters stay visible in the
        // failure message.
        EXPECT_EQ(parsed(out), v) << "old text:\n" << testing::PrintToString(text) << "\nrewritten:\n" << out;
    }
}

}  // namespace
