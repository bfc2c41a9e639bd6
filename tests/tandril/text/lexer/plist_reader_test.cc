// The property-list reader: its refusals, its reading of generated and real
// property lists next to plistlib and libplist, its binary form and cache.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/init_core.h"
#include "core/read_file.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_binary.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/lexer/plist_to_value.h"
#include "tandril/text/lexer/read_plist.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace {

std::string oracle_script() { return test_support::source_dir() + "/tests/tandril/text/lexer/plist_oracle.py"; }

// A new fixture is built for each test, so a test starts with a table of just the known keys. Some
// tests that read several documents call init_plist_key_table again to drop the keys earlier ones
// added.
class plist_test : public ::testing::Test {
protected:
    plist_test() {
        init_core();
        register_plist_keys();
        init_plist_key_table(&table);
    }

    // The text is moved into buffers before parsing because the values point into it. No length is
    // passed on, so the parser depends on the NUL that ends the string.
    plist_result parse(std::string text, char const* path = "Packages/T/t.plist") {
        buffers.push_back(std::move(text));
        return parse_plist_xml(path, buffers.back().data(), &table);
    }
    // Our reading as one line: the JSON text, or "ERROR " and the message.
    std::string reading(plist_result const& read) {
        if (!read.ok()) return "ERROR " + read.error().message;
        std::ostringstream out;
        // Dictionary entries hold key ids, not names, and an id has a meaning only in the table
        // that issued it, so value and table are printed as a pair.
        out << plist_with_keys{read.value(), table};
        return out.str();
    }
    std::string json(std::string body) { return reading(parse("<plist>" + body + "</plist>")); }

    plist_key_table table;
    std::vector<std::string> buffers;  // the parsed texts, which values view
};

// Constants such as plist_key_name serve as ids without a lookup because the table holds the known
// keys first. A new key gets the next free number, so other becomes id plist_known_key_count.
// Entries keep document order, which leaves other ahead of name despite its higher id.
TEST_F(plist_test, known_keys_have_their_fixed_ids) {
    struct known {
        uint32_t id;
        char const* text;
    } const cases[] = {{plist_key_name, "name"},
                       {plist_key_apply_end_pattern_last, "applyEndPatternLast"},
                       {plist_key_scope_name, "scopeName"},
                       {plist_key_font_style, "fontStyle"}};
    for (known const& k : cases) EXPECT_EQ(table.keys.find32(k.text), k.id) << k.text;
    EXPECT_EQ(table.keys.size(), plist_known_key_count);
    plist_result read = parse("<plist><dict><key>other</key><true/><key>name</key><true/></dict></plist>");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->dictionary.entries()[0].key, plist_known_key_count);
    EXPECT_EQ(read->dictionary.entries()[1].key, plist_key_name);
    // Reset drops the added keys and keeps the known ones, so the id handed out for other must not
    // be used after it.
    reset_plist_key_table(&table);
    EXPECT_EQ(table.keys.size(), plist_known_key_count);
    EXPECT_EQ(table.keys.find32("other"), string_table::no_id32);
}

// The cases fix the lenient readings. Comments vanish and the text around them joins, white space
// in strings is kept, and entities are decoded outside CDATA but not inside it. Integers stop at
// trailing letters, an empty one is 0, and large ones are held to 32 bits, so 99999999999 becomes
// 2147483647. A key holding an empty CDATA section is accepted, unlike an empty key element.
TEST_F(plist_test, elements_read_as_the_plist_form_defines_them) {
    struct reading_case {
        char const* body;
        char const* expected;
    } const cases[] = {
        {"<dict/>", "{}"},
        {"<dict></dict>", "{}"},
        {"<string>   </string>", "\"   \""},
        {"<string> a </string>", "\" a \""},
        {"<string>&lt;&#x41;</string>", "\"<A\""},
        {"<string>&amp;&quot;&apos;&gt;&#233;</string>", "\"&\\\"'>\xc3\xa9\""},
        {"<string><![CDATA[<b>&amp;]]></string>", "\"<b>&amp;\""},
        {"<string>a<!-- note -->b</string>", "\"ab\""},
        {"<string>a<![CDATA[x]]>b</string>", "\"axb\""},
        {"<string><![CDATA[a]]><!-- c --><![CDATA[b]]> c</string>", "\"ab c\""},
        {"<string>a <!-- c --> b<!-- d --></string>", "\"a  b\""},
        {"<dict><key>na<!-- c -->me</key><string>x</string></dict>", "{\"name\": \"x\"}"},
        {"<integer>1<!-- c -->2</integer>", "12"},
        {"<string/>", "\"\""},
        {"<integer>12abc</integer>", "12"},
        {"<integer></integer>", "0"},
        {"<integer>-7</integer>", "-7"},
        {"<integer>99999999999</integer>", "2147483647"},
        {"<integer>-99999999999</integer>", "-2147483648"},
        {"<true/>", "true"},
        {"<false>ignored</false>", "false"},
        {"<array><true/><!-- c --><integer>1</integer></array>", "[true, 1]"},
        {"<dict><key><![CDATA[]]></key><string>x</string></dict>", "{\"\": \"x\"}"},
        {"<dict><key> </key><string>x</string></dict>", "{\" \": \"x\"}"},
        {"<dict><key>a&amp;b</key><dict><key>c</key><array/></dict></dict>", "{\"a&b\": {\"c\": []}}"},
    };
    for (reading_case const& c : cases) EXPECT_EQ(json(c.body), c.expected) << c.body;
}

// A refusal of this kind carries just its message: file and location stay at their defaults even
// though parse passed a path. The NUL cases cover the decimal and the hexadecimal spelling, in a
// string, after a comment and in a key.
TEST_F(plist_test, refusals_carry_their_messages_and_no_location) {
    struct refusal {
        char const* text;
        char const* message;
    } const cases[] = {
        {"<plist></plist>", "Bad XML"},
        {"<?xml version=\"1.0\"?>", "Bad XML"},
        {"<plist><dict><key></key><string>x</string></dict></plist>", "Empty key"},
        {"<plist><dict><key>k</key><true/><key>k</key><false/></dict></plist>", "Duplicate key: [k]"},
        {"<plist><dict><string>k</string><true/></dict></plist>", "Expected element key"},
        {"<plist><dict><key>k</key></dict></plist>", "Expected value"},
        {"<plist><real>1.5</real></plist>", "Unrecognised plist element real"},
        {"<plist><array><date>2020-01-01T00:00:00Z</date></array></plist>", "Unrecognised plist element date"},
        {"<plist><dict><key>k</key><data>AA==</data></dict></plist>", "Unrecognised plist element data"},
        {"<plist><string>a&#0;b</string></plist>", "Character reference to NUL in string"},
        {"<plist><string>a<!-- c -->&#x0;</string></plist>", "Character reference to NUL in string"},
        {"<plist><dict><key>&#0;</key><true/></dict></plist>", "Character reference to NUL in key"},
    };
    for (refusal const& c : cases) {
        plist_result read = parse(c.text);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.error().message, c.message) << c.text;
        EXPECT_EQ(read.error().location, source_location{}) << c.text;
        EXPECT_EQ(read.error().file, "") << c.text;
    }
}

// Small dictionaries are searched in order and larger ones through an
// index, so sizes on both sides of the change are read and looked up.
TEST_F(plist_test, dictionaries_of_every_size_find_their_keys_and_refuse_duplicates) {
    // Numbers the keys from k0 and gives each its number as value. A repeated of 0 or more appends
    // that key once more: document(3, 1) holds k0, k1, k2 and again k1, while -1 appends nothing.
    auto document = [](int keys, int repeated) {
        std::string text = "<plist><dict>";
        for (int i = 0; i < keys; ++i) {
            text += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
        }
        if (repeated >= 0) text += "<key>k" + std::to_string(repeated) + "</key><true/>";
        return text + "</dict></plist>";
    };
    for (int keys = 1; keys <= 20; ++keys) {
        plist_result read = parse(document(keys, -1));
        ASSERT_TRUE(read.ok()) << keys;
        plist_dictionary const& d = read.value().dictionary;
        EXPECT_EQ(d.size(), static_cast<unsigned long>(keys));
        for (int i = 0; i < keys; ++i) {
            plist_value const* found = d.find(table.keys.intern32("k" + std::to_string(i)));
            ASSERT_NE(found, nullptr) << keys << " keys, k" << i;
            EXPECT_EQ(found->integer, i) << keys << " keys";
        }
        // Interning gives absent a valid id of its own, so the search has to miss because the
        // dictionary lacks the key and not because the id is unknown.
        EXPECT_EQ(d.find(table.keys.intern32("absent")), nullptr) << keys;
        EXPECT_EQ(check_plist_value(read.value(), table), "") << keys;
        for (int repeated = 0; repeated < keys; ++repeated) {
            plist_result twice = parse(document(keys, repeated));
            ASSERT_FALSE(twice.ok()) << keys << " keys, k" << repeated;
            EXPECT_EQ(twice.error().message, "Duplicate key: [k" + std::to_string(repeated) + "]");
        }
    }
}

TEST_F(plist_test, the_root_element_name_is_not_looked_at) {
    EXPECT_EQ(reading(parse("<plist><dict><key>a</key><integer>1</integer></dict></plist>")),
              reading(parse("<other><dict><key>a</key><integer>1</integer></dict></other>")));
}

TEST_F(plist_test, malformed_xml_names_the_parser_the_file_and_the_line) {
    plist_result read = parse("<plist>\n<dict>\n<key>a</key>\n<string>x\n</dict></plist>", "Packages/T/bad.plist");
    ASSERT_FALSE(read.ok());
    std::string const& message = read.error().message;
    EXPECT_EQ(message.rfind("Error parsing plist xml: ", 0), 0u) << message;
    EXPECT_NE(message.find(" in file Packages/T/bad.plist on line: 5"), std::string::npos) << message;
}

TEST_F(plist_test, nesting_beyond_the_bound_is_refused_without_recursing) {
    // One depth is just inside the bound and the other far beyond it; 200000 nested arrays could
    // exhaust the stack if a function called itself for each level.
    for (int depth : {max_plist_depth - 1, 200000}) {
        std::string text = "<plist>";
        for (int i = 0; i < depth; ++i) text += "<array>";
        for (int i = 0; i < depth; ++i) text += "</array>";
        text += "</plist>";
        EXPECT_EQ(parse(text).ok(), depth < max_plist_depth) << depth;
    }
    // Quotes in a tag hide a ">" from the depth count as they do from the parser.
    std::string tricky = "<plist>";
    // Without regard for quotes, the /> inside the attribute would look like the end of an empty
    // element, and these 100000 open arrays would count as no depth at all.
    for (int i = 0; i < 100000; ++i) tricky += "<array x='/>'>";
    EXPECT_FALSE(parse(tricky + "</plist>").ok());
}

// An absent key is an error for the required getter and an empty string for the optional one. The
// plist_expect functions get a value without its key, so their messages can name just the wanted
// type.
TEST_F(plist_test, getters_name_the_key_in_their_messages) {
    plist_result read = parse("<plist><dict><key>name</key><integer>3</integer><key>scope</key>"
                              "<string>s\xc3\xa9</string></dict></plist>");
    ASSERT_TRUE(read.ok());
    plist_dictionary const& d = read->dictionary;
    EXPECT_EQ(plist_required_string(d, plist_key_name, table).error().message,
              "Wrong type for key name expected string");
    EXPECT_EQ(plist_required_string(d, plist_key_match, table).error().message, "Expected key match");
    EXPECT_EQ(plist_optional_string(d, plist_key_match, table).value(), substring());
    EXPECT_EQ(plist_optional_string(d, plist_key_scope, table).value(), substring("s\xc3\xa9"));
    EXPECT_EQ(plist_optional_u32string(d, plist_key_scope, table).value(), std::u32string(U"s\u00e9"));
    EXPECT_EQ(plist_expect_array(read.value()).error().message, "Expected array");
    EXPECT_EQ(plist_expect_string(read.value()).error().message, "Expected string");
    EXPECT_EQ(plist_expect_dict(*d.find(plist_key_name)).error().message, "Expected dictionary");
}

TEST_F(plist_test, generated_documents_read_as_plistlib_reads_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    for (char const* seed : {"1", "2", "3"}) {
        // The later compare call is handed the seed and count instead of the documents, so both
        // calls must use the same two arguments.
        test_support::command_output docs = test_support::run_command({"python3", oracle_script(), "generate", seed, "300"});
        ASSERT_EQ(docs.exit_status, 0);
        std::string ours;
        size_t start = 0;
        // A NUL ends each document, and whatever follows the last NUL is not read. For A NUL B NUL
        // the loop takes the text at offset 0 and then, from end + 1, the text at offset 2.
        for (size_t end; (end = docs.out.find('\0', start)) != std::string::npos; start = end + 1) {
            init_plist_key_table(&table);
            ours += reading(parse(docs.out.substr(start, end - start))) + "\n";
        }
        test_support::command_output report =
            test_support::run_command({"python3", oracle_script(), "compare", seed, "300"}, ours);
        EXPECT_EQ(report.exit_status, 0) << report.out;
    }
}

// The script decides which files to list and prints one path per line. No output gives an empty
// list, which the callers treat as no files to read.
std::vector<std::string> bundle_plists() {
    std::string data = test_support::shared_testdata_dir();
    test_support::command_output listed = test_support::run_command(
        {"python3", oracle_script(), "list", data + "/textmate", data + "/vscode-textmate/test-cases"});
    std::vector<std::string> paths;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) paths.push_back(line);
    return paths;
}

std::string file_bytes(std::string const& path) {
    std::string bytes;
    // This is EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns a string. After a failure the test goes on with whatever bytes holds.
    EXPECT_TRUE(read_file(path.c_str(), &bytes, 1ul << 30, nullptr)) << path;
    return bytes;
}

TEST_F(plist_test, bundle_files_read_as_plistlib_and_libplist_read_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::vector<std::string> paths = bundle_plists();
    if (paths.empty()) GTEST_SKIP() << "no property lists under ../shared/testdata";
    if (!test_support::have_program("plistutil")) std::cerr << "plistutil missing: compared with plistlib only\n";
    std::string ours;
    for (std::string const& path : paths) {
        init_plist_key_table(&table);
        // The path goes before the reading, separated by a tab, so that the script knows which
        // file to read for itself.
        ours += path + "\t" + reading(parse(file_bytes(path), path.c_str())) + "\n";
    }
    test_support::command_output report = test_support::run_command({"python3", oracle_script(), "compare-files"}, ours);
    EXPECT_EQ(report.exit_status, 0) << report.out;
}

// The binary form of a value, read back into a fresh table.
std::string binary_round_trip(plist_value const& item, plist_key_table const& from, plist_key_table* into,
                              bool* ok) {
    binary_output_stream out;
    write_plist_value(out, item, from);
    binary_input_stream in(out.begin, out.end);
    plist_value back;
    *ok = read_plist_value(in, &back, into) && in.ok() && in.remaining() == 0;
    // *ok asks for three things: a successful return, a stream without error and no bytes left
    // over. This check runs whatever the outcome, so the value left by a failed read has to be
    // consistent as well.
    EXPECT_EQ(check_plist_value(back, *into), "");
    std::ostringstream text;
    text << plist_with_keys{back, *into};
    return text.str();
}

TEST_F(plist_test, binary_form_reads_back_equal) {
    std::vector<std::string> texts = {
        "<plist><dict><key>z</key><array><string> </string><integer>-5</integer><true/></array>"
        "<key>name</key><dict/><key>b</key><false/></dict></plist>"};
    if (test_support::have_program("python3")) {
        for (std::string const& path : bundle_plists()) texts.push_back(file_bytes(path));
    }
    for (std::string const& text : texts) {
        init_plist_key_table(&table);
        plist_result read = parse(text);
        ASSERT_TRUE(read.ok()) << read.error().message;
        plist_key_table other;
        init_plist_key_table(&other);
        // The extra key takes the first free id in this table, so the first new key of a document
        // gets a higher id here than in the table it was parsed with. Names still match only if
        // the binary form does not rely on bare ids.
        other.keys.intern32("shifts every later id");
        bool ok = false;
        EXPECT_EQ(binary_round_trip(read.value(), table, &other, &ok), reading(read));
        EXPECT_TRUE(ok);
    }
}

TEST_F(plist_test, every_cut_and_mutation_of_the_binary_form_is_refused_or_consistent) {
    plist_result read = parse("<plist><dict><key>patterns</key><array><dict><key>match</key><string>a+</string>"
                              "</dict><integer>3</integer></array><key>k</key><true/></dict></plist>");
    ASSERT_TRUE(read.ok());
    binary_output_stream out;
    write_plist_value(out, read.value(), table);
    std::string bytes(out.begin, out.end);
    std::mt19937 random(23);
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < bytes.size(); ++cut) damaged.push_back(bytes.substr(0, cut));
    for (int i = 0; i < 3000; ++i) {
        std::string copy = bytes;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) copy[random() % copy.size()] = static_cast<char>(random());
        damaged.push_back(copy);
    }
    for (std::string const& input : damaged) {
        plist_key_table fresh;
        init_plist_key_table(&fresh);
        binary_input_stream in(input.data(), input.data() + input.size());
        plist_value back;
        // Damaged input may be accepted if it still spells a consistent value. If it is refused,
        // the stream must be marked as failed too, so that a caller looking at in.ok() learns of
        // it.
        if (read_plist_value(in, &back, &fresh)) EXPECT_EQ(check_plist_value(back, fresh), "");
        else EXPECT_FALSE(in.ok());
    }
    // Cuts are held to more than mutations: no proper prefix may be read as a full value, from the
    // empty one to the one lacking a single byte.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        plist_key_table fresh;
        init_plist_key_table(&fresh);
        binary_input_stream in(bytes.data(), bytes.data() + cut);
        plist_value back;
        EXPECT_FALSE(read_plist_value(in, &back, &fresh) && in.ok()) << cut;
    }
}

// The count 2147483647 is followed by no bytes at all. Reserving room for it before comparing it
// with the input would ask for a huge block; a capacity of at most 2 shows that this does not
// happen.
TEST_F(plist_test, hostile_counts_do_not_allocate) {
    binary_output_stream out;
    out << int32_t{1} << int32_t{0x7fffffff};
    binary_input_stream in(out.begin, out.end);
    plist_value back;
    EXPECT_FALSE(read_plist_value(in, &back, &table));
    EXPECT_LE(back.array.capacity(), 2u);
}

class plist_cache_test : public plist_test {
protected:
    static constexpr char path[] = "Packages/T/t.tmPreferences";
    // The tests never pass this name to read_plist, which derives it from path: Packages is
    // replaced by Cache, and .cache is added at the end.
    static constexpr char cache[] = "Cache/T/t.tmPreferences.cache";

    // The table starts over, so a value from the cache has to bring its own key names instead of
    // finding them left from an earlier read.
    std::string read_through_cache() {
        init_plist_key_table(&table);
        return reading(read_plist(&loader, path, &table, true));
    }

    test_support::memory_resource_loader loader;
};

TEST_F(plist_cache_test, a_second_read_comes_from_the_cache_until_the_file_changes) {
    loader.files[path] = {"<plist><dict><key>k</key><string>one</string></dict></plist>", 10};
    EXPECT_EQ(read_through_cache(), "{\"k\": \"one\"}");
    ASSERT_EQ(loader.files.count(cache), 1u);
    // Same size and time, bytes that are no XML: only a cache hit reads it.
    std::string& bytes = loader.files[path].bytes;
    bytes.assign(bytes.size(), '#');
    EXPECT_EQ(read_through_cache(), "{\"k\": \"one\"}");
    // The new text is exactly as long as the old one, since one and two both have three letters,
    // so the time going from 10 to 11 is what makes the cache stale.
    loader.files[path] = {"<plist><dict><key>k</key><string>two</string></dict></plist>", 11};
    std::string const old_cache = loader.files[cache].bytes;
    EXPECT_EQ(read_through_cache(), "{\"k\": \"two\"}");
    EXPECT_NE(loader.files[cache].bytes, old_cache);
    loader.files[path].bytes.assign(loader.files[path].bytes.size(), '#');
    EXPECT_EQ(read_through_cache(), "{\"k\": \"two\"}");
}

TEST_F(plist_cache_test, without_the_cache_flag_nothing_is_cached) {
    loader.files[path] = {"<plist><true/></plist>", 10};
    EXPECT_EQ(reading(read_plist(&loader, path, &table, false)), "true");
    EXPECT_EQ(loader.files.count(cache), 0u);
}

TEST_F(plist_cache_test, a_damaged_cache_body_reads_the_xml) {
    loader.files[path] = {"<plist><dict><key>k</key><array><string>one</string></array></dict></plist>", 10};
    std::string const expected = read_through_cache();
    plist_result read = parse(loader.files[path].bytes);
    binary_output_stream out;
    write_plist_value(out, read.value(), table);
    std::string body(out.begin, out.end);
    // The damaged bodies are stored under the size and time that the reader expects. Under others
    // the cache would be passed over as stale, and the damage would never be read.
    uint64_t key1 = loader.files[path].bytes.size() ^ plist_cache_size_mark;
    // A cut or a trailing byte is always caught.
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        std::string damaged = cut < body.size() ? body.substr(0, cut) : body + "x";
        // The file is written again in each round because a read that falls back to the XML can
        // replace it with a good one.
        loader.write_cache_file(cache, key1, 10, damaged.data(), damaged.size());
        EXPECT_EQ(read_through_cache(), expected) << cut;
    }
    // A changed byte may still spell a well-formed value (the form has no
    // checksum), but never a crash or a broken one.
    std::mt19937 random(4150);
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = body;
        // XOR with 1 to 255 always changes the byte, where storing a random one could leave it as
        // it was.
        damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        loader.write_cache_file(cache, key1, 10, damaged.data(), damaged.size());
        init_plist_key_table(&table);
        plist_result back = read_plist(&loader, path, &table, true);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(check_plist_value(back.value(), table), "");
    }
}

// The first read fails before the file exists, the second after it appears with an element the
// reader refuses. The second message shows that the first failure was not remembered, and the
// absent cache file that neither was stored.
TEST_F(plist_cache_test, failures_are_not_cached) {
    EXPECT_EQ(reading(read_plist(&loader, path, &table, true)), "ERROR Unable to open Packages/T/t.tmPreferences");
    loader.files[path] = {"<plist><real>1</real></plist>", 10};
    EXPECT_EQ(read_through_cache(), "ERROR Unrecognised plist element real");
    EXPECT_EQ(loader.files.count(cache), 0u);
}

}  // namespace
