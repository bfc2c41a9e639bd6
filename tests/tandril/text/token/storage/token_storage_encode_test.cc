// Saving a token storage's text: bytes read in any encoding come back
// unchanged through the storage, the choice of encoding, byte order marks
// and line endings, the hexadecimal dump's rules, the fall-back to UTF-8,
// and failures that must leave the old file alone.

#include "tandril/text/token/storage/token_storage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/notification_manager.h"
#include "core/tempfile.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tandril/text/token/encoding/memory_out_stream.h"
#include "tandril/text/token/encoding/out_stream.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

using encoding_test_helpers::hex;
using encoding_test_helpers::load;
using encoding_test_helpers::random_unicode_lines;
using encoding_test_helpers::valid_bytes;

// Keeps every write and commit.
class recording_stream : public OutStream {
public:
    // Accepts the whole block each time, so a short write never occurs here. Each size is kept
    // apart from the bytes, which lets save() check the size of the single writes after they have
    // been joined.
    size_t write(void const* data, size_t size) override {
        writes.push_back(size);
        bytes.append(static_cast<char const*>(data), size);
        return size;
    }
    // Counts the attempt before deciding its outcome, so a failed commit shows in commits too.
    // Error and code are filled on failure alone and left untouched on success; both must point
    // somewhere when commit_succeeds is false.
    bool commit(std::string* error, int* code) override {
        ++commits;
        if (!commit_succeeds) {
            *error = "the disk is full";
            *code = out_stream_failed;
        }
        return commit_succeeds;
    }

    std::string bytes;
    std::vector<size_t> writes;
    int commits = 0;
    // Cleared before a save to make the stream take every byte and then fail at the last step.
    bool commit_succeeds = true;
};

// Keeps the messages in order, so a comparison with a list checks their number as well as their
// wording: an empty list means that no fall-back was announced.
struct recorded_notices : notification_target {
    void show_error(std::string const& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// Binary mode keeps carriage returns and line feeds as stored on platforms that translate them. A
// file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// against non-empty expected bytes.
std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class token_storage_encode_test : public storage_text_fixture::storage_text_test {
protected:
    // Saves into a recording stream.
    std::string save(TokenStorage& storage, text_encoding requested = 0) {
        recording_stream out;
        std::string error;
        int code = out_stream_ok;
        // A fall-back to UTF-8 still counts as success here; callers notice it through notices or
        // through the storage's encoding afterwards.
        EXPECT_TRUE(storage.encode(&out, requested, &error, &code, &notices)) << error;
        // One commit per save, also when the text is empty or had to be encoded again after a
        // fall-back.
        EXPECT_EQ(out.commits, 1);
        for (size_t n : out.writes) EXPECT_LE(n, TokenStorage::save_buffer_size);
        return out.bytes;
    }

    // A save that must fail before the commit, leaving the stream
    // uncommitted; gives the error text.
    std::string refused_save(TokenStorage& storage, text_encoding requested = 0) {
        recording_stream out;
        std::string error;
        int code = out_stream_ok;
        EXPECT_FALSE(storage.encode(&out, requested, &error, &code, &notices));
        // The code starts as out_stream_ok, so this value can have come from encode alone.
        EXPECT_EQ(code, out_stream_failed);
        EXPECT_EQ(out.commits, 0);
        EXPECT_FALSE(error.empty());
        return error;
    }

    // Both settings count as explicit choices: after this the storage's defaults for line ending
    // and encoding no longer matter, unless the encoding passed is 0.
    static void set_format(TokenStorage& storage, line_ending ending, text_encoding encoding) {
        storage.set_line_endings(ending);
        storage.set_encoding(encoding);
    }

    // Every test gets a new fixture and so an empty list. Within one test the messages of all
    // saves add up, which is why loops that compare the list clear it first.
    recorded_notices notices;
};

line_ending const all_line_endings[] = {line_ending::LF, line_ending::CRLF, line_ending::CR, line_ending::LFCR};

TEST_F(token_storage_encode_test, bytes_read_in_any_encoding_save_unchanged) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(21);
    // Starts at 1 because 0 stands for no encoding chosen and would let the save pick one itself.
    for (text_encoding code = 1; code < text_encoding_count; ++code) {
        for (line_ending ending : all_line_endings) {
            SCOPED_TRACE(::testing::Message() << encoding_name(code).str() << ", " << ending);
            std::string const bytes = valid_bytes(rng, code, 40, ending);
            text_encoding read = 0;
            // The text comes back with line feeds for its line breaks, so the original ending has
            // to be handed to the storage separately. The encoding that load reports goes into
            // read.
            std::u32string const text = load(code, bytes, rng, 5000, &read);
            // Short runs of at most five characters put many token borders into the text, and the
            // last argument adds phantoms in about half the cases; neither may show in the saved
            // bytes.
            auto storage = storage_of(text, rng, 5, rng() % 2);
            set_format(*storage, ending, read);
            ASSERT_EQ(hex(save(*storage)), hex(bytes));
            // The storage was given read, not code, so this also checks that load reported the
            // encoding the bytes were made in.
            EXPECT_EQ(storage->encoding(), code);
        }
    }
    // A silent fall-back would be a failure even where the bytes happened to agree, as they can
    // for plain ASCII text.
    EXPECT_TRUE(notices.texts.empty());
}

// Long enough to fill the save buffer several times; the UTF-16 and GB18030
// encoders stop short of a full buffer and must go on in the next one.
TEST_F(token_storage_encode_test, long_texts_save_unchanged_across_buffer_refills) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(8);
    for (text_encoding code : {encoding_utf8, encoding_utf16_le_bom, encoding_utf16_be, encoding_gb18030,
                               encoding_windows_1252, encoding_hexadecimal}) {
        SCOPED_TRACE(encoding_name(code).str());
        std::string const bytes = valid_bytes(rng, code, code == encoding_hexadecimal ? 30000 : 12000,
                                              line_ending::CRLF);
        // Guards the purpose of the test: with bytes that fit into one buffer, the comparison
        // below would pass without a single refill.
        ASSERT_GT(bytes.size(), TokenStorage::save_buffer_size);
        text_encoding read = 0;
        std::u32string const text = load(code, bytes, rng, 5000, &read);
        auto storage = storage_of(text, rng, 255);
        set_format(*storage, line_ending::CRLF, read);
        std::string const saved = save(*storage);
        // The size is compared on its own and the contents as a plain truth value, so that a
        // mismatch does not print the two long strings.
        EXPECT_EQ(saved.size(), bytes.size());
        EXPECT_TRUE(saved == bytes);
    }
}

TEST_F(token_storage_encode_test, the_encoding_is_the_requested_then_the_documents_then_its_default) {
    struct choice_case {
        // The first of the three that is not 0 decides, in the order requested, encoding,
        // default_encoding. The third row, for example, has 0, UTF-16 BE and UTF-16 LE, and must
        // be saved as UTF-16 BE.
        text_encoding requested, encoding, default_encoding;
        std::string bytes;
        text_encoding used;
    };
    std::string const utf8 = "a\xC3\xA9\n";
    // The length is given because the bytes contain NULs; built from the pointer alone, the string
    // would end after its first character. Three characters of two bytes each make 6.
    std::string const utf16le("a\0\xE9\0\n\0", 6);
    std::string const utf16be("\0a\0\xE9\0\n", 6);
    for (choice_case const& c : {
             choice_case{0, 0, 0, utf8, encoding_utf8},
             choice_case{0, 0, encoding_utf16_le, utf16le, encoding_utf16_le},
             choice_case{0, encoding_utf16_be, encoding_utf16_le, utf16be, encoding_utf16_be},
             choice_case{encoding_utf8_bom, encoding_utf16_be, encoding_utf16_le, "\xEF\xBB\xBF" + utf8,
                         encoding_utf8_bom},
             choice_case{encoding_utf16_le_bom, 0, 0, "\xFF\xFE" + utf16le, encoding_utf16_le_bom},
             choice_case{encoding_utf16_be_bom, 0, 0, "\xFE\xFF" + utf16be, encoding_utf16_be_bom},
             choice_case{encoding_windows_1252, 0, 0, "a\xE9\n", encoding_windows_1252},
         }) {
        SCOPED_TRACE(::testing::Message() << c.requested << " " << c.encoding << " " << c.default_encoding);
        std::mt19937 rng(1);
        auto storage = storage_of(U"aé\n", rng);
        storage->set_encoding(c.encoding);
        storage->set_default_encoding(c.default_encoding);
        // The request is an argument of this one save, while the other two values are stored
        // beforehand.
        EXPECT_EQ(hex(save(*storage, c.requested)), hex(c.bytes));
        // A successful save stores the encoding it used, so a requested encoding replaces the
        // document's and becomes the choice for the next save without a request. The default stays
        // as it was.
        EXPECT_EQ(storage->encoding(), c.used);
        EXPECT_EQ(storage->default_encoding(), c.default_encoding);
    }
}

// A new document has no encoding of its own yet: it saves in its default
// encoding, UTF-8 until the buffer sets another, with line feeds.
TEST_F(token_storage_encode_test, a_new_storage_saves_in_its_default_encoding_with_line_feeds) {
    std::mt19937 rng(2);
    auto storage = storage_of(U"\u00E9\nx", rng);
    EXPECT_EQ(storage->encoding(), encoding_undefined);
    EXPECT_EQ(storage->default_encoding(), encoding_utf8);
    EXPECT_EQ(storage->line_endings(), line_ending::LF);
    EXPECT_EQ(hex(save(*storage)), hex("\xC3\xA9\nx"));
    // The first save turns the default into the document's own encoding; from here on, changing
    // the default would no longer change how this storage is saved.
    EXPECT_EQ(storage->encoding(), encoding_utf8);

    auto latin = storage_of(U"\u00E9\nx", rng);
    latin->set_default_encoding(encoding_windows_1252);
    EXPECT_EQ(hex(save(*latin)), hex("\xE9\nx"));
    EXPECT_EQ(latin->encoding(), encoding_windows_1252);
    EXPECT_EQ(latin->default_encoding(), encoding_windows_1252);
}

// The buffer's default line ending replaces the storage's only until the
// line ending has been set, by the user or by a load.
TEST_F(token_storage_encode_test, the_default_line_ending_applies_until_one_is_set) {
    std::mt19937 rng(2);
    auto storage = storage_of(U"x\ny", rng);
    EXPECT_TRUE(storage->line_endings_are_default());
    storage->set_default_line_endings(line_ending::CRLF);
    EXPECT_EQ(storage->line_endings(), line_ending::CRLF);
    // Taking over a default does not count as setting the line ending, so a further default could
    // still replace this one.
    EXPECT_TRUE(storage->line_endings_are_default());
    EXPECT_EQ(hex(save(*storage)), hex("x\r\ny"));

    storage->set_line_endings(line_ending::CR);
    EXPECT_FALSE(storage->line_endings_are_default());
    // With CR set explicitly, the new default must be ignored by the getter and by the save: the
    // one line feed in the text becomes 0D.
    storage->set_default_line_endings(line_ending::LF);
    EXPECT_EQ(storage->line_endings(), line_ending::CR);
    EXPECT_EQ(hex(save(*storage)), hex("x\ry"));
}

TEST_F(token_storage_encode_test, line_breaks_take_the_line_ending_in_the_target_encoding) {
    struct ending_case {
        text_encoding code;
        line_ending ending;
        std::string bytes;
    };
    // Two breaks in a row show that each is expanded by itself. With LFCR the result is 0A 0D 0A
    // 0D, where code that took the inner 0D 0A for a break of its own would go wrong. In UTF-16
    // each half of the ending takes a full code unit: x, CR, LF, CR, LF, y make 12 bytes, or 14
    // with the mark in front.
    for (ending_case const& c : {
             ending_case{encoding_utf8, line_ending::CRLF, "x\r\n\r\ny"},
             ending_case{encoding_utf8, line_ending::CR, "x\r\ry"},
             ending_case{encoding_utf8, line_ending::LFCR, "x\n\r\n\ry"},
             ending_case{encoding_utf16_be, line_ending::CRLF, std::string("\0x\0\r\0\n\0\r\0\n\0y", 12)},
             ending_case{encoding_utf16_le_bom, line_ending::LFCR,
                         std::string("\xFF\xFEx\0\n\0\r\0\n\0\r\0y\0", 14)},
             ending_case{encoding_gb18030, line_ending::CRLF, "x\r\n\r\ny"},
             ending_case{encoding_windows_1252, line_ending::CR, "x\r\ry"},
         }) {
        SCOPED_TRACE(::testing::Message() << encoding_name(c.code).str() << ", " << c.ending);
        std::mt19937 rng(2);
        auto storage = storage_of(U"x\n\ny", rng);
        set_format(*storage, c.ending, c.code);
        EXPECT_EQ(hex(save(*storage)), hex(c.bytes));
    }
}

TEST_F(token_storage_encode_test, an_empty_text_writes_only_the_byte_order_mark) {
    TokenStorage storage(syntax);
    for (text_encoding code : {encoding_utf8, encoding_utf8_bom, encoding_utf16_le_bom, encoding_hexadecimal}) {
        storage.set_encoding(code);
        char const* mark = encoding_bom(code);
        // The mark is null for an encoding without one, and then nothing at all may be written.
        // save() still demands a commit, so an empty document does produce a file.
        EXPECT_EQ(hex(save(storage)), hex(mark ? std::string(mark, size_t(encoding_bom_size(code))) : ""));
    }
}

TEST_F(token_storage_encode_test, hexadecimal_writes_digit_pairs_as_bytes) {
    struct hex_case {
        std::u32string text;
        std::string bytes;
    };
    // Digits are paired across blanks and line breaks, and a digit left over at the end stands for
    // its own value: "486" gives 48 and then 06, not 60. Upper and lower case digits mean the
    // same, and text made of blanks and line breaks gives no bytes.
    for (hex_case const& c : {
             hex_case{U"48 69", "\x48\x69"},
             hex_case{U"486", std::string("\x48\x06", 2)},
             hex_case{U"4A6b ff\n00", std::string("\x4A\x6B\xFF\x00", 4)},
             hex_case{U"4\n8 6 9", "\x48\x69"},  // a pair may be split by blanks and line breaks
             hex_case{U"DEADbeef", "\xDE\xAD\xBE\xEF"},
             hex_case{U"  \n\n ", ""},
         }) {
        SCOPED_TRACE(hex(c.bytes));
        for (bool phantoms : {false, true}) {
            std::mt19937 rng(4);
            // Runs of at most two characters make token borders fall inside digit pairs, so an
            // unfinished pair has to be carried over from one token to the next.
            auto storage = storage_of(c.text, rng, 2, phantoms);
            // The line ending must not matter: line breaks are not bytes.
            set_format(*storage, line_ending::CRLF, encoding_hexadecimal);
            EXPECT_EQ(hex(save(*storage)), hex(c.bytes));
            EXPECT_EQ(storage->encoding(), encoding_hexadecimal);
        }
    }
    EXPECT_TRUE(notices.texts.empty());
}

// A binary file shown as its dump must never be replaced by UTF-8 text when
// the dump has been edited into something else.
TEST_F(token_storage_encode_test, hexadecimal_refuses_text_that_is_not_a_dump) {
    std::unique_ptr<tempfile> folder(create_tempdir());
    ASSERT_TRUE(folder);
    std::string const path = std::string(folder->path()) + "/data.bin";
    // Ten bytes with a NUL in front, hence the explicit length: three escapes and the seven
    // characters of " binary".
    std::string const old_bytes("\x00\x01\xFF binary", 10);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before any save touches it.
    std::ofstream(path, std::ios::binary) << old_bytes;
    // Blanks and line feeds are the separators a dump may contain. A carriage return, a tab, an 0x
    // prefix or any other character makes the whole text invalid, even where valid pairs come
    // first.
    for (std::u32string const text : {U"48 6g", U"48 69\r", U"zz", U"48 é", U"0x41", U"41\t42"}) {
        std::mt19937 rng(6);
        auto storage = storage_of(text, rng);
        storage->set_encoding(encoding_hexadecimal);
        std::string const error = refused_save(*storage);
        EXPECT_NE(error.find("Hexadecimal"), std::string::npos) << error;
        // A fall-back would have changed this to UTF-8; the refusal must leave the setting alone
        // so that a corrected dump can still be saved as bytes.
        EXPECT_EQ(storage->encoding(), encoding_hexadecimal);
        {
            // The inner block destroys the uncommitted stream before the file is read again, so
            // its cleanup is covered by the comparison as well.
            FileOutStream file(path, file_out_atomic);
            std::string file_error;
            int code = out_stream_ok;
            EXPECT_FALSE(storage->encode(&file, 0, &file_error, &code, &notices));
        }
        EXPECT_EQ(hex(read_file(path)), hex(old_bytes));
    }
    EXPECT_TRUE(notices.texts.empty());
}

TEST_F(token_storage_encode_test, unrepresentable_characters_fall_back_to_utf8_once) {
    std::mt19937 rng(7);
    std::u32string const text = U"caf\u00E9 \u4E2D\n\u6587 \u4E2D";
    auto storage = storage_of(text, rng);
    set_format(*storage, line_ending::CRLF, encoding_windows_1252);
    // The é exists in Windows 1252 as E9 but appears here as C3 A9: the fall-back encodes the text
    // again from its start, and nothing of the first attempt may remain in the output. The line
    // ending is kept.
    EXPECT_EQ(hex(save(*storage)),
              hex("caf\xC3\xA9 \xE4\xB8\xAD\r\n\xE6\x96\x87 \xE4\xB8\xAD"));
    EXPECT_EQ(storage->encoding(), encoding_utf8);
    // Three characters cannot be represented, yet one message is expected for the save, not one
    // per character.
    EXPECT_EQ(notices.texts,
              std::vector<std::string>{"Not all characters are representable in Western (Windows 1252), "
                                       "falling back to UTF-8"});

    // Every code page falls back for a character it lacks, also when asked
    // for it explicitly over a document in another encoding.
    for (text_encoding code = 1; code <= 31; ++code) {
        notices.texts.clear();
        std::u32string const wide = U"a\U0001F600";
        auto other = storage_of(wide, rng);
        // The document's own encoding could hold the character, but a request takes precedence
        // over it, and the fall-back goes to UTF-8 rather than back to UTF-16.
        other->set_encoding(encoding_utf16_le);
        EXPECT_EQ(hex(save(*other, code)), hex("a\xF0\x9F\x98\x80"));
        EXPECT_EQ(other->encoding(), encoding_utf8);
        EXPECT_EQ(notices.texts, std::vector<std::string>{"Not all characters are representable in " +
                                                          encoding_name(code).str() + ", falling back to UTF-8"});
    }
}

// Without a target of its own the save tells the process-wide manager.
TEST_F(token_storage_encode_test, the_fall_back_is_told_to_the_installed_notification_manager) {
    // Writes into a vector owned by the test, so the messages can still be read after the manager
    // is gone.
    struct recording_manager : NotificationManager {
        explicit recording_manager(std::vector<std::string>* texts) : NotificationManager(true), texts(texts) {}
        void show_error(std::string const& text) override { texts->push_back(text); }
        std::vector<std::string>* texts;
    };
    // A manager left over from elsewhere would be replaced below, so the test stops if there is
    // one.
    ASSERT_FALSE(has_notification_manager());
    std::vector<std::string> texts;
    set_notification_manager(new recording_manager(&texts));
    std::mt19937 rng(7);
    auto storage = storage_of(U"\u4E2D", rng);
    storage->set_encoding(encoding_windows_1252);
    recording_stream recorded;
    std::string error;
    int code = out_stream_ok;
    // Leaving out the last argument is the point: the message then has to reach the manager
    // installed above.
    EXPECT_TRUE(storage->encode(&recorded, 0, &error, &code));
    // Comes before the checks, so the process is left without a manager whatever they find.
    destroy_notification_manager();
    EXPECT_EQ(texts, std::vector<std::string>{"Not all characters are representable in Western (Windows 1252), "
                                              "falling back to UTF-8"});
    EXPECT_EQ(hex(recorded.bytes), hex("\xE4\xB8\xAD"));
}

TEST_F(token_storage_encode_test, a_code_page_writes_nul_without_falling_back) {
    std::mt19937 rng(7);
    // The length keeps the embedded NUL. The é is there to tell the encodings apart: E9 proves
    // Windows 1252, where UTF-8 would give C3 A9.
    auto storage = storage_of(std::u32string(U"a\0b\u00E9", 4), rng);
    storage->set_encoding(encoding_windows_1252);
    EXPECT_EQ(hex(save(*storage)), hex(std::string("a\0b\xE9", 4)));
    EXPECT_EQ(storage->encoding(), encoding_windows_1252);
    EXPECT_TRUE(notices.texts.empty());
}

// GB18030 has no code for a lone surrogate; the save must fail rather than
// write the text up to it.
TEST_F(token_storage_encode_test, a_character_the_encoder_cannot_write_fails_the_save) {
    // Built by hand: the structural check's converters refuse surrogates.
    std::u32string text(300000, U'a');
    // Ten characters before the end, so most of the text has been encoded by the time the
    // surrogate is met, and the failure has to hold back all of it.
    text[299990] = 0xD800;
    std::vector<LexedToken> tokens;
    // substr shortens the last piece: 1176 tokens of 255 characters cover 299880, and the
    // remaining 120 hold the surrogate.
    for (size_t at = 0; at < text.size(); at += 255) tokens.push_back(token(text.substr(at, 255)));
    auto storage = storage_with(tokens);
    storage->set_encoding(encoding_gb18030);
    std::string const error = refused_save(*storage);
    // The message has to name the code point, so that the user can search for the character.
    EXPECT_NE(error.find("U+D800"), std::string::npos) << error;
}

TEST_F(token_storage_encode_test, failures_before_and_at_the_commit) {
    std::mt19937 rng(3);
    auto storage = storage_of(U"text", rng);
    std::string error;
    int code = out_stream_ok;
    EXPECT_FALSE(storage->encode(nullptr, 0, &error, &code, &notices));
    EXPECT_EQ(code, out_stream_failed);

    // One below the range, one just past its last encoding, and one far outside. A refused request
    // must not be stored either, as the next check shows.
    for (text_encoding bad : {-1, text_encoding_count, 1000}) refused_save(*storage, bad);
    EXPECT_EQ(storage->encoding(), encoding_undefined);

    recording_stream full;
    full.commit_succeeds = false;
    EXPECT_FALSE(storage->encode(&full, 0, &error, &code, &notices));
    // The stream's own message has to reach the caller unchanged. All four bytes were written by
    // then, so the commit alone decides whether the save succeeded.
    EXPECT_EQ(error, "the disk is full");
    EXPECT_EQ(full.bytes, "text");
}

// The threaded save encodes into memory and writes that to the file; the
// direct save encodes into the file. Both must give the same bytes.
TEST_F(token_storage_encode_test, memory_and_file_streams_receive_the_same_bytes) {
    std::unique_ptr<tempfile> folder(create_tempdir());
    ASSERT_TRUE(folder);
    std::mt19937 rng(10);
    std::u32string const text = random_unicode_lines(rng, 9000, line_ending::LF);
    auto storage = storage_of(text, rng, 200, true);
    // The same two paths are used in every round, so from the second round on the saves replace
    // existing files.
    for (text_encoding code : {encoding_utf8_bom, encoding_utf16_be, encoding_gb18030}) {
        SCOPED_TRACE(encoding_name(code).str());
        std::string const direct = std::string(folder->path()) + "/direct";
        std::string const through_memory = std::string(folder->path()) + "/memory";
        std::string error;
        int status = out_stream_ok;
        set_format(*storage, line_ending::CRLF, code);

        memory_out_stream memory(1024);
        ASSERT_TRUE(storage->encode(&memory, 0, &error, &status, &notices)) << error;
        FileOutStream memory_file(through_memory, file_out_atomic);
        // Replays the stored bytes into the file. Both file streams still exist when the files are
        // read below, so the contents must be in place after the commit and not just after the
        // destructor.
        ASSERT_TRUE(memory.write_to(memory_file, &error, &status)) << error;

        FileOutStream file(direct, file_out_atomic);
        ASSERT_TRUE(storage->encode(&file, 0, &error, &status, &notices)) << error;

        std::string const file_bytes = read_file(direct);
        // Makes sure that the direct save needed more than one buffer.
        EXPECT_GT(file_bytes.size(), TokenStorage::save_buffer_size);
        EXPECT_TRUE(file_bytes == std::string(memory.bytes.begin(), memory.bytes.end()));
        EXPECT_TRUE(read_file(through_memory) == file_bytes);
    }
}

}  // namespace
