// Loading Hunspell dictionaries: their character sets, words carried into
// and out of 8-bit encodings (iconv as the oracle), a KOI8-R dictionary made
// with iconv, dictionaries missing half their files, and a dictionary read
// through "res://" from a package folder on disk.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/text_encoding.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_encoding.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/find_spell_words.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

using test_support::scheme_test_loader;

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

// The closing parenthesis in the expected parts makes the number exact: "ISO 8859-1" alone would
// also be found in the name of 8859-15. The null rows cover a number that is missing, followed by
// a letter or not a known part, and "utf-8" shows that case matters.
TEST(dictionary_charsets, names_select_the_encodings_they_spell) {
    struct row {
        char const* charset;
        char const* encoding_part;  // what the selected encoding's display name holds; null: unknown
    } const rows[] = {
        {"ISO8859-1", "ISO 8859-1)"},   {"ISO8859-2", "ISO 8859-2)"},   {"ISO8859-5", "ISO 8859-5)"},
        {"ISO8859-9", "ISO 8859-9)"},   {"ISO8859-10", "ISO 8859-10)"}, {"ISO8859-13", "ISO 8859-13)"},
        {"ISO8859-14", "ISO 8859-14)"}, {"ISO8859-15", "ISO 8859-15)"}, {"ISO8859-16", "ISO 8859-16)"},
        {"KOI8-R", "(KOI8-R)"},         {"KOI8-U", "(KOI8-U)"},         {"microsoft-cp1251", "(Windows 1251)"},
        {"UTF-8", "UTF-8"},             {"ISO8859-11", nullptr},        {"ISO8859-12", nullptr},
        {"ISO8859-0", nullptr},         {"ISO8859-", nullptr},          {"ISO8859-1x", nullptr},
        {"ISO8859-20", nullptr},        {"ISO8859-150", nullptr},       {"utf-8", nullptr},
        {"TIS620-2533", nullptr},       {"", nullptr},
    };
    for (row const& r : rows) {
        text_encoding const code = dictionary_encoding_of(r.charset);
        // A null row has no display name to look for. The continue also keeps the null pointer
        // away from find below, which needs a real string.
        if (!r.encoding_part) {
            EXPECT_EQ(code, encoding_undefined) << r.charset;
            continue;
        }
        EXPECT_NE(encoding_name(code).str().find(r.encoding_part), std::string::npos)
            << r.charset << " gave " << encoding_name(code).str();
    }
}

// iconv's name of each 8-bit encoding a dictionary may use.
struct iconv_row {
    char const* charset;
    char const* iconv_name;
};
// The ISO names differ from the dictionary's by one hyphen, and "microsoft-cp1251" becomes
// "CP1251", so neither spelling can stand in for the other.
iconv_row const iconv_rows[] = {
    {"ISO8859-1", "ISO-8859-1"},   {"ISO8859-2", "ISO-8859-2"},   {"ISO8859-5", "ISO-8859-5"},
    {"ISO8859-7", "ISO-8859-7"},   {"ISO8859-13", "ISO-8859-13"}, {"ISO8859-15", "ISO-8859-15"},
    {"ISO8859-16", "ISO-8859-16"}, {"KOI8-R", "KOI8-R"},          {"KOI8-U", "KOI8-U"},
    {"microsoft-cp1251", "CP1251"},
};

// The words mix scripts so that conversions both succeed and fail: "дом" fits KOI8-R but has no
// place in ISO8859-1.
TEST(dictionary_words, encode_as_iconv_does_and_fail_where_it_fails) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    std::vector<std::string> const words = {"plain",   "café",    "Straße", "żółw",  "łódź",   "дом",
                                            "берёза",  "їжак",    "ґанок",  "λόγος", "őszi",   "šťastný",
                                            "œuvre",   "ţară",    "€uro",   "naïve", "日本",   "ø"};
    for (iconv_row const& r : iconv_rows) {
        text_encoding const code = dictionary_encoding_of(r.charset);
        // With sh -c the argument after the script becomes $0, so the encoding's name reaches
        // iconv as a parameter and is not pasted into the script. The word itself is the command's
        // input.
        for (std::string const& word : words) {
            // iconv's complaint about a word it cannot convert is expected here.
            test_support::command_output const expected =
                test_support::run_command({"sh", "-c", "iconv -f UTF-8 -t \"$0\" 2>/dev/null", r.iconv_name}, word);
            std::string encoded;
            bool const ok = encode_dictionary_word(u32(word), code, &encoded);
            EXPECT_EQ(ok, expected.exit_status == 0) << word << " in " << r.charset;
            // Bytes are compared when both sides converted the word. If just one did, the
            // expectation above has already reported it and there is no pair to compare.
            if (!ok || expected.exit_status != 0) continue;
            EXPECT_EQ(encoded, expected.out) << word << " in " << r.charset;
            // Going back must restore the word, so the decoding is tested against the encoding as
            // well as against iconv.
            EXPECT_EQ(utf8(decode_dictionary_word(substring(encoded), code)), word) << r.charset;
        }
    }
}

// No 8-bit table here holds this mix of characters. In UTF-8 the encoded word has the same bytes
// as the literal, so the literal is its own expected value.
TEST(dictionary_words, unicode_dictionaries_take_every_character) {
    std::string encoded;
    ASSERT_TRUE(encode_dictionary_word(u32("日本語ø€"), encoding_utf8, &encoded));
    EXPECT_EQ(encoded, "日本語ø€");
    EXPECT_EQ(utf8(decode_dictionary_word(substring(encoded), encoding_utf8)), "日本語ø€");
}

// The team's Russian dictionary, kept in UTF-8 beside the tests and turned
// into KOI8-R by iconv, as a dictionary author would ship it.
struct koi8_dictionary {
    // Registers the address of the loader member, so the fixture has to stay where it was built
    // until the destructor runs.
    koi8_dictionary() {
        test_support::serve_res_urls(&loader);
        for (char const* ext : {"aff", "dic"}) {
            std::string const source = test_support::file_bytes(test_support::fixture_dir() + "/russian." + ext + ".utf8");
            test_support::command_output const converted =
                test_support::run_command({"iconv", "-f", "UTF-8", "-t", "KOI8-R"}, source);
            // A constructor cannot use the ASSERT macros, which return from the function, so a
            // failed conversion is reported here and construction goes on.
            EXPECT_EQ(converted.exit_status, 0);
            loader.files[std::string("Packages/Russian/ru.") + ext] = converted.out;
        }
    }
    ~koi8_dictionary() { test_support::serve_res_urls(nullptr); }
    scheme_test_loader loader;
};

TEST(koi8_dictionary, accepts_its_words_and_marks_what_koi8_cannot_hold) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    koi8_dictionary d;
    // Checks the premise: if the affix file did not declare KOI8-R, the rest would pass or fail
    // for reasons that have nothing to do with the encoding.
    ASSERT_NE(d.loader.files["Packages/Russian/ru.aff"].find("SET KOI8-R"), std::string::npos);
    DictionaryManager manager(&d.loader);
    SP<SpellChecker> checker = manager.get_checker("Packages/Russian/ru.dic");
    ASSERT_TRUE(checker);
    struct row {
        char const* word;
        bool right;
    } const rows[] = {
        {"дом", true},     {"кот", true},    {"коты", true},  {"берёза", true}, {"ёж", true},
        {"молоко", true},  {"молако", false}, {"котом", false}, {"доm", false},  {"їжак", false},
        {"дом日", false},
    };
    // The letter ї has no code in KOI8-R, so "їжак" cannot even be put to Hunspell. Such a word
    // counts as misspelt, the same answer "молако" gets.
    for (row const& r : rows) EXPECT_EQ(checker->check_word(u32(r.word)), r.right) << r.word;
    // The cast is unchecked: it relies on the manager handing out hunspell_checker objects behind
    // the SpellChecker interface.
    EXPECT_EQ(static_cast<hunspell_checker*>(checker.get())->encoding(), dictionary_encoding_of("KOI8-R"));

    // Suggestions come back from KOI8-R.
    std::vector<std::u32string> suggestions;
    checker->suggest(u32("молако"), &suggestions);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(utf8(suggestions.front()), "молоко");
    // Emptied so that suggestions left from "молако" cannot fail the check for the next word.
    suggestions.clear();
    checker->suggest(u32("їжак"), &suggestions);
    EXPECT_TRUE(suggestions.empty());
}

TEST(koi8_dictionary, added_words_it_cannot_hold_are_logged_and_skipped) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    koi8_dictionary d;
    DictionaryManager manager(&d.loader);
    SP<SpellChecker> checker = manager.get_checker("Packages/Russian/ru.dic");
    ASSERT_TRUE(checker);
    // Created after the checker has loaded, so the messages looked at come from adding the words.
    test_support::log_lines log;
    // The word that cannot be encoded goes first, which shows that skipping it does not stop the
    // next one from being added.
    manager.add_word(u32("їжак"));
    manager.add_word(u32("самовар"));
    EXPECT_TRUE(log.has("added word \"їжак\" can't be encoded for dictionary Packages/Russian/ru.dic"));
    // The checker was fetched before the word was added, so additions must reach checkers that are
    // already loaded.
    EXPECT_TRUE(checker->check_word(u32("самовар")));
    EXPECT_FALSE(checker->check_word(u32("їжак")));
}

TEST(dictionary_loading, a_dictionary_missing_half_its_files_gets_no_checker) {
    struct row {
        char const* present;  // the one file of the pair that exists
    } const rows[] = {{"Packages/Half/half.dic"}, {"Packages/Half/half.aff"}};
    for (row const& r : rows) {
        scheme_test_loader loader;
        test_support::serve_res_urls(&loader);
        // A .dic file starts with its word count, here 1, followed by the words, while the affix
        // file just names the character set.
        loader.files[r.present] = std::string(r.present).ends_with(".dic") ? "1\nword\n" : "SET UTF-8\n";
        DictionaryManager manager(&loader);
        test_support::log_lines log;
        EXPECT_FALSE(manager.get_checker("Packages/Half/half.dic")) << r.present;
        EXPECT_TRUE(log.has("dictionary Packages/Half/half.dic not found")) << r.present;
        // Both files are looked for before the loading message is written, so a missing half ends
        // the attempt without that line.
        EXPECT_TRUE(log.containing("loading dictionary").empty()) << r.present;
        // Remembered as failed: no second attempt until the preferences change.
        put_word_dictionary(loader, "Packages/Half/half.dic", {"word"});
        EXPECT_FALSE(manager.get_checker("Packages/Half/half.dic"));
        SP<settings> preferences(new settings);
        // Handing over a settings object, even one with nothing set, makes the manager forget the
        // failure, so the next request finds the complete pair.
        manager.set_settings(preferences);
        SP<SpellChecker> checker = manager.get_checker("Packages/Half/half.dic");
        ASSERT_TRUE(checker) << r.present;
        EXPECT_TRUE(checker->check_word(u32("word")));
        EXPECT_FALSE(checker->check_word(u32("other")));
        manager.set_settings(nullptr);
        test_support::serve_res_urls(nullptr);
    }
}

TEST(dictionary_loading, a_file_the_url_reader_cannot_give_loads_nothing) {
    // The loader stats both files, but "res://" serves another loader.
    scheme_test_loader stats_only;
    put_word_dictionary(stats_only, "Packages/Gone/gone.dic", {"word"});
    scheme_test_loader empty;
    test_support::serve_res_urls(&empty);
    DictionaryManager manager(&stats_only);
    test_support::log_lines log;
    EXPECT_FALSE(manager.get_checker("Packages/Gone/gone.dic"));
    // Finding both files gets the attempt past the existence check, so here the loading line does
    // appear. The failure comes afterwards, on the affix file, which is read before the word file.
    EXPECT_TRUE(log.has("loading dictionary Packages/Gone/gone.dic"));
    EXPECT_TRUE(log.has("Failed to open res://Packages/Gone/gone.aff"));
    test_support::serve_res_urls(nullptr);
}

TEST(dictionary_loading, an_unknown_character_set_is_read_as_utf8) {
    scheme_test_loader loader;
    test_support::serve_res_urls(&loader);
    loader.files["Packages/Thai/th.aff"] = "SET TIS620-2533\n";
    loader.files["Packages/Thai/th.dic"] = "2\nbook\nfête\n";
    DictionaryManager manager(&loader);
    test_support::log_lines log;
    SP<SpellChecker> checker = manager.get_checker("Packages/Thai/th.dic");
    ASSERT_TRUE(checker);
    EXPECT_TRUE(log.has("unknown encoding for dictionary Packages/Thai/th.dic assuming UTF-8"));
    EXPECT_EQ(static_cast<hunspell_checker*>(checker.get())->encoding(), encoding_utf8);
    EXPECT_TRUE(checker->check_word(u32("book")));
    // "book" reads the same in any encoding that extends ASCII. The two-byte ê is what shows that
    // the file was taken as UTF-8.
    EXPECT_TRUE(checker->check_word(u32("fête")));
    test_support::serve_res_urls(nullptr);
}

TEST(dictionary_loading, each_dictionary_loads_once) {
    scheme_test_loader loader;
    test_support::serve_res_urls(&loader);
    put_word_dictionary(loader, "Packages/A/a.dic", {"alpha"});
    DictionaryManager manager(&loader);
    test_support::log_lines log;
    SP<SpellChecker> first = manager.get_checker("Packages/A/a.dic");
    SP<SpellChecker> second = manager.get_checker("Packages/A/a.dic");
    ASSERT_TRUE(first);
    // Compares the pointers: both requests must share one checker, so a word added through the
    // manager has one object to reach.
    EXPECT_EQ(first, second);
    EXPECT_EQ(log.containing("loading dictionary Packages/A/a.dic").size(), 1u);
    test_support::serve_res_urls(nullptr);
}

// Counts the descriptor numbers below 4096 that are open, since fstat fails on a closed one. The
// total includes whatever the process already had open, so just the difference between two calls
// means anything.
int open_descriptors() {
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0) ++count;
    }
    return count;
}

TEST(dictionary_loading, the_memory_files_close_once_hunspell_has_read_them) {
    scheme_test_loader loader;
    test_support::serve_res_urls(&loader);
    put_word_dictionary(loader, "Packages/A/a.dic", {"alpha"});
    DictionaryManager manager(&loader);
    int const before = open_descriptors();
    SP<SpellChecker> checker = manager.get_checker("Packages/A/a.dic");
    ASSERT_TRUE(checker);
    manager.add_word(U"betax");
    EXPECT_EQ(open_descriptors(), before);
    // Checked after the files have closed, so the checker must answer from what Hunspell holds in
    // memory.
    EXPECT_TRUE(checker->check_word(U"alpha"));
    EXPECT_TRUE(checker->check_word(U"betax"));
    test_support::serve_res_urls(nullptr);
}

// Package resources served from folders on disk, the way unzipped packages
// are mounted: "Packages/X/..." is "<root>/Packages/X/...".
class package_folder_loader final : public test_support::empty_resource_loader {
public:
    explicit package_folder_loader(std::string root) : root(std::move(root)) {}
    // Paths in the order they were asked for, noted before the file is looked up, so a failed read
    // is listed too.
    std::vector<std::string> reads;

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error*) override {
        reads.push_back(path.str());
        struct stat info;
        std::string const file = root + "/" + path.str();
        // A missing file or one larger than max_size is refused with out left as it was. A file of
        // exactly max_size passes.
        if (::stat(file.c_str(), &info) != 0 || static_cast<unsigned long>(info.st_size) > max_size) return false;
        *out = substring(test_support::file_bytes(file));
        return true;
    }
    // Accepts regular files and refuses directories. It adds nothing to reads, so the list there
    // stays one of content requests.
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        struct stat info;
        if (::stat((root + "/" + path.str()).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        out->size = info.st_size;
        return true;
    }

private:
    std::string root;
};

TEST(dictionary_loading, a_dictionary_is_read_through_res_urls_from_a_package_folder) {
    package_folder_loader loader(test_support::fixture_dir());
    test_support::serve_res_urls(&loader);
    DictionaryManager manager(&loader);
    SP<SpellChecker> checker = manager.get_checker("Packages/Tiny/tiny.dic");
    ASSERT_TRUE(checker);
    // Compares the whole list, so a file read twice, an extra file or the word file coming first
    // would fail.
    EXPECT_EQ(loader.reads, (std::vector<std::string>{"Packages/Tiny/tiny.aff", "Packages/Tiny/tiny.dic"}));
    // The affix file's suffix rule applies, so Hunspell read both files.
    for (char const* word : {"corvane", "corvanes", "tandrils", "glyphwork"}) EXPECT_TRUE(checker->check_word(u32(word))) << word;
    // "glyphwork" is accepted and "glyphworks" is not, so the suffix goes to the words that allow
    // it and not to the whole dictionary.
    for (char const* word : {"glyphworks", "corvan", "lexemez"}) EXPECT_FALSE(checker->check_word(u32(word))) << word;
    test_support::serve_res_urls(nullptr);
}

}  // namespace
