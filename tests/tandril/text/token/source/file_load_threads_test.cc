// A file of plain text loaded with the task pool, whose batches and chunks
// end at line breaks, against its decoded text inserted at the end piece by
// piece, as a load on one thread does: the same runs, one for one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "core/tempfile.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"
#include "tandril/text/token/encoding/text_decoder.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/storage/token_block_pieces.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"
#include "tests/tandril/text/token/source/kept_storage_source.h"
#include "tests/tandril/text/token/storage/run_fields.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// About `bytes` of lines ending in CRLF, some blank, some with trailing
// blanks, some outside ASCII, and a few longer than one run.
std::string crlf_lines(std::size_t bytes) {
    // One entry for each pick from 0 to 5; picks 6 and 7 make the long lines instead. No shape
    // holds a line break, so the only breaks in the text are the CRLFs that the loop adds.
    static char const* const shapes[] = {
        "def f(a, b):  ", "", "    return [a](b)/c\t", "\t  ", "# Größe 名前", "x = 1",
    };
    std::string text;
    // A fixed seed gives the same text on each run, and a shorter text is always a prefix of a
    // longer one. Unsigned arithmetic wraps without undefined behaviour.
    unsigned state = 99;
    // The size is tested before a line is added, and the longest line is 599 characters plus CRLF,
    // so the result passes `bytes` by at most 600 and always ends in a whole CRLF.
    while (text.size() < bytes) {
        state = state * 1103515245u + 12345u;
        unsigned const pick = (state >> 16) % 8;
        if (pick < 6)
            text += shapes[pick];
        else
            text.append(200 + (state >> 8) % 400, pick == 6 ? 'q' : ' ');
        text += "\r\n";
    }
    return text;
}

// A test loads a file with loaded(), builds the oracle with inserted() and compares the two
// storages. Both start from an empty storage with the same syntax, so a difference comes from how
// the text went in.
class file_load_threads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_core();
        open_file_read_gate();
        ASSERT_TRUE(init_task_pool());
    }

    // The load finishes through the main thread's queue, so this thread must run that queue until
    // `done` is set. `source` is a local and has to outlive the load. The storage may come back
    // null, hence the callers' checks; a function that returns a value can use EXPECT but not
    // ASSERT.
    std::unique_ptr<TokenStorage> loaded(std::string const& bytes) {
        std::string const path = std::string(folder->path()) + "/lines";
        write_bytes(path, bytes);
        kept_storage_source source(path, 0, 16777216);
        source.load(nullptr, std::make_unique<TokenStorage>(plain));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return source.done; }));
        return std::move(source.storage);
    }

    // Pieces are counted in code points, not bytes: 70000 of them go in as 32768, 32768 and 4464.
    // Each goes at the current size(), which keeps them in order, and empty text inserts nothing.
    std::unique_ptr<TokenStorage> inserted(std::u32string const& text) {
        auto storage = std::make_unique<TokenStorage>(plain);
        lexer_scratch scratch;
        for (std::size_t at = 0; at < text.size(); at += 32768) {
            std::size_t const n = std::min<std::size_t>(32768, text.size() - at);
            storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + n), &scratch);
        }
        return storage;
    }

    // gtest makes a new fixture object for each test, so tests do not share a folder, but all
    // loads within one test write the same path in turn.
    std::unique_ptr<tempfile> folder{create_tempdir()};
    SP<SyntaxHandle> plain{new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")};
};

TEST_F(file_load_threads, give_the_runs_of_the_decoded_text_inserted_at_the_end) {
    std::string const lines = crlf_lines(900000);
    struct case_ {
        char const* name;
        std::string bytes;
    };
    case_ const cases[] = {
        {"several batches of CRLF lines", lines},
        {"ending inside a line", lines + "tail  "},
        {"shorter than one batch", lines.substr(0, 5000)},
        {"one line longer than a batch", std::string(300000, 'w') + "\r\n" + lines.substr(0, 200000)},
        {"a line longer than a batch after several batches",
         lines.substr(0, 600000) + std::string(300000, 'w') + "\r\n" + lines.substr(0, 200000)},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TokenStorage> const storage = loaded(c.bytes);
        // A failed ASSERT leaves the whole test, later cases included, and so guards the
        // dereferences below. The EXPECTs let the remaining checks and cases go on.
        ASSERT_NE(storage, nullptr);
        std::string normalised;
        // crlf_lines puts a CR only before an LF, so dropping the CRs turns its CRLFs into single
        // LFs.
        for (char b : c.bytes)
            if (b != '\r') normalised += b;
        std::u32string const text = convert_utf8_to_utf32(substring(normalised));
        // Compared inside EXPECT_TRUE so that a failure does not print two texts of hundreds of
        // thousands of code points.
        EXPECT_TRUE(token_storage_check::text_of(*storage) == text);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        std::unique_ptr<TokenStorage> const oracle = inserted(text);
        EXPECT_TRUE(runs_of(*storage) == runs_of(*oracle));
        EXPECT_EQ(storage->relex_points(), oracle->relex_points());
    }
}

// Lines of `bytes` bytes or more with the given line break, cut as
// crlf_lines cuts them.
std::string lines_ending_in(std::string const& line_break, std::size_t bytes) {
    // `bytes` measures the CRLF text before its breaks are swapped, so a break of one byte gives a
    // text shorter by one byte a line.
    std::string text;
    for (char b : crlf_lines(bytes)) {
        if (b == '\r') continue;
        if (b == '\n')
            text += line_break;
        else
            text += b;
    }
    return text;
}

// UTF-8 with NULs, which the converter refuses, as code points.
std::u32string utf32_with_nuls(std::string const& utf8) {
    std::u32string text;
    // The bound is inclusive and find's npos is clamped to the size, so the part after the last
    // NUL is converted too. With "a\0b", `at` goes 0, 2, 4: "a" and a NUL are added, then "b",
    // then the loop ends.
    for (std::size_t at = 0; at <= utf8.size();) {
        std::size_t const nul = std::min(utf8.find('\0', at), utf8.size());
        text += convert_utf8_to_utf32(substring(utf8.substr(at, nul - at)));
        if (nul < utf8.size()) text += U'\0';
        at = nul + 1;
    }
    return text;
}

TEST_F(file_load_threads, pieces_decoded_straight_into_a_batch_give_the_text_and_its_runs) {
    // The reader takes 32768 bytes a time; these put a line break and a
    // character across the ends of pieces that the pool's batches hold.
    constexpr std::size_t piece = 32768;
    std::string const crlf = crlf_lines(900000);
    // The CR is byte 163839 and the LF byte 163840, on either side of a multiple of `piece`. In
    // split_character the first byte of three is likewise byte 196607 and the other two follow the
    // multiple.
    std::string split_break = crlf.substr(0, 5 * piece - 1) + "\r\n" + crlf;
    std::string split_character = crlf.substr(0, 6 * piece - 1) + "\xe5\x90\x8d" + crlf;
    // Bytes put in place of ASCII ones, so that no character is cut.
    auto replaced = [&crlf](std::size_t from, std::size_t step, char byte) {
        std::string bytes = crlf;
        for (std::size_t at = from; at < bytes.size(); at += step) {
            while (at < bytes.size() && bytes[at] & 0x80) ++at;
            if (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n') bytes[at] = byte;
        }
        return bytes;
    };
    std::string const bad_bytes = replaced(2 * piece, 7919, '\xff');
    // 0xff occurs nowhere in valid UTF-8, so the replacement touches only the bytes put in above.
    // One '?' is expected for each, with the characters around them still read as UTF-8.
    std::string bad_expected = bad_bytes;
    std::replace(bad_expected.begin(), bad_expected.end(), '\xff', '?');
    std::string const nuls = replaced(3 * piece, 4099, '\0');
    struct case_ {
        char const* name;
        std::string bytes;
        std::string expected;  // UTF-8 with its line breaks as in the file
    };
    // `expected` differs from `bytes` in two cases only: bad bytes become '?', and the byte order
    // mark is dropped. NULs are expected to stay in the text.
    case_ const cases[] = {
        {"CR LF split between pieces", split_break, split_break},
        {"a character split between pieces", split_character, split_character},
        {"CR alone", lines_ending_in("\r", 900000), lines_ending_in("\r", 900000)},
        {"LF alone", lines_ending_in("\n", 900000), lines_ending_in("\n", 900000)},
        {"bytes that are not UTF-8 after the first piece", bad_bytes, bad_expected},
        {"a byte order mark", "\xef\xbb\xbf" + crlf, crlf},
        {"NULs after the first piece", nuls, nuls},
        {"a line of several batches", crlf.substr(0, 300000) + std::string(700000, 'w') + "\r\n" + crlf,
         crlf.substr(0, 300000) + std::string(700000, 'w') + "\r\n" + crlf},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TokenStorage> const storage = loaded(c.bytes);
        ASSERT_NE(storage, nullptr);
        std::string normalised;
        // A CR before an LF is dropped and the LF kept; a CR before anything else, or at the very
        // end, becomes an LF. "a\r\nb\rc\r" gives "a\nb\nc\n".
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            if (c.expected[i] != '\r')
                normalised += c.expected[i];
            else if (i + 1 == c.expected.size() || c.expected[i + 1] != '\n')
                normalised += '\n';
        }
        std::u32string const text = utf32_with_nuls(normalised);
        // Guards the oracle itself: a conversion that lost most of the text would leave little to
        // compare.
        ASSERT_GT(text.size(), 800000u);
        EXPECT_TRUE(token_storage_check::text_of(*storage) == text);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        std::unique_ptr<TokenStorage> const oracle = inserted(text);
        EXPECT_TRUE(runs_of(*storage) == runs_of(*oracle));
        EXPECT_EQ(storage->relex_points(), oracle->relex_points());
    }
}

// A large file's blocks come from pieces, which go with the storage; the
// text and runs are those of a smaller file's blocks from the heap.
TEST_F(file_load_threads, a_file_of_a_megabyte_or_more_takes_its_blocks_from_pieces_that_go_with_its_storage) {
    // A baseline rather than zero, since storages made elsewhere in the process may hold pieces.
    long const before = token_block_pieces::live_pieces();
    // One size on each side of 1 << 20, which is 1048576. crlf_lines passes 900000 by at most 600
    // bytes, so the first stays below.
    for (std::size_t const bytes : {std::size_t{900000}, std::size_t{(1 << 20) + 300000}}) {
        SCOPED_TRACE(bytes);
        std::string const lines = crlf_lines(bytes);
        std::unique_ptr<TokenStorage> storage = loaded(lines);
        ASSERT_NE(storage, nullptr);
        std::string normalised;
        for (char b : lines)
            if (b != '\r') normalised += b;
        std::u32string const text = convert_utf8_to_utf32(substring(normalised));
        EXPECT_TRUE(token_storage_check::text_of(*storage) == text);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_TRUE(runs_of(*storage) == runs_of(*inserted(text)));
        // The first block is the new storage's, made before the load.
        std::size_t pieced = 0;
        std::size_t made = 0;
        // `made` counts the blocks after the first, `pieced` those among them with a piece. The
        // two must be equal for the large file and `pieced` zero for the small one; without the
        // check that `made` is above zero, an empty list would pass.
        for (TokenBlock const* b = storage->blocks().first->next; b; b = b->next, ++made) pieced += b->piece != nullptr;
        ASSERT_GT(made, 0u);
        EXPECT_EQ(pieced, lines.size() >= (1u << 20) ? made : 0u);
        // The storage has to be gone before the count is read again. The oracle above was a
        // temporary and went at the end of its statement.
        storage.reset();
        EXPECT_EQ(token_block_pieces::live_pieces(), before);
    }
}

}  // namespace

namespace {

// The file decoded on one thread as the reader takes it, in pieces of
// 32768 bytes, and its line breaks normalised: what a load must give,
// whichever thread decodes the pieces.
std::u32string decoded_in_pieces(std::string const& bytes, text_encoding* encoding) {
    text_decoder decoder(encoding_undefined, encoding_windows_1252, true);
    std::u32string text;
    // Kept across pieces, so that a CR ending one piece and an LF starting the next count as one
    // break.
    int32_t line_state = line_state_none;
    // Reads the output from its start each time, so it must run after each decode and before the
    // next one.
    auto take = [&] {
        text.append(decoder.output.get(),
                    normalize_line_endings(decoder.output.get(), decoder.output_end, &line_state));
    };
    for (std::size_t at = 0; at < bytes.size();) {
        // Bytes left over from a cut character sit at the front of the input, and new ones go in
        // behind them. With 2 pending, a piece takes 2 fewer from the file, so later pieces no
        // longer end at multiples of 32768.
        std::size_t const n = std::min<std::size_t>(text_decoder::input_size - decoder.pending, bytes.size() - at);
        std::copy_n(bytes.data() + at, n, decoder.input.get() + decoder.pending);
        decoder.decode(n, false);
        take();
        at += n;
    }
    // No new bytes, only the end of the input, so that a character left incomplete at the end of
    // the file is dealt with as well.
    decoder.decode(0, true);
    take();
    *encoding = decoder.encoding;
    return text;
}

TEST_F(file_load_threads, utf8_lines_left_to_the_pool_give_the_text_runs_and_encoding_of_decoding_on_one_thread) {
    // Lines with LF alone, long enough for several batches of UTF-8.
    std::string const lf = lines_ending_in("\n", 2600000);
    // Replaced byte for byte, so `ascii` has the length of `lf` and its line breaks at the same
    // offsets.
    std::string ascii = lf;
    for (char& b : ascii)
        if (b & 0x80) b = 'u';
    constexpr std::size_t piece = 32768;
    // Inserts without removing anything: the first of `bytes` becomes the last byte before n *
    // piece, and the rest fall after it. For n = 9 that is byte 294911.
    auto at_piece_end = [&](std::size_t n, std::string const& bytes) {
        return lf.substr(0, n * piece - 1) + bytes + lf.substr(n * piece - 1);
    };
    struct case_ {
        char const* name;
        std::string bytes;
    };
    // No expected text is listed, because decoded_in_pieces works it out from the same bytes. The
    // NUL case gives its length of 5, as a bare literal would stop at its first NUL.
    case_ const cases[] = {
        {"LF lines", lf},
        {"a character split between pieces", at_piece_end(9, "\xe5\x90\x8d")},
        {"a four-byte character split between pieces", at_piece_end(20, "\xf0\x9f\x98\x80")},
        {"a carriage return after several batches", at_piece_end(40, "\r\n")},
        {"a CR alone after several batches", at_piece_end(40, "x\rz")},
        // ASCII, so that every piece takes 32768 bytes.
        {"an LF before a CR split between pieces",
         ascii.substr(0, 40 * piece - 1) + "\n\rq" + ascii.substr(40 * piece)},
        {"a byte that is not UTF-8 after several batches", at_piece_end(30, "\xff")},
        {"a surrogate after several batches", at_piece_end(30, "\xed\xa0\x80")},
        {"NULs", at_piece_end(5, std::string("a\0b\0\n", 5))},
        {"a line longer than a batch after several batches",
         lf.substr(0, 1200000) + std::string(700000, 'w') + "\n" + lf.substr(0, 900000)},
        {"ASCII until a character after several batches", ascii + "\xc3\xa9\n" + ascii.substr(0, 100000)},
        {"ASCII until a byte that is not UTF-8", ascii + "\xe9\n" + ascii.substr(0, 100000)},
        {"ASCII throughout", ascii},
        {"a byte order mark", "\xef\xbb\xbf" + lf},
        {"ending inside a character", lf + "\xe5\x90"},
        {"ending without a line break", lf + "tail"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TokenStorage> const storage = loaded(c.bytes);
        ASSERT_NE(storage, nullptr);
        text_encoding encoding = encoding_undefined;
        std::u32string const text = decoded_in_pieces(c.bytes, &encoding);
        ASSERT_GT(text.size(), 800000u);
        EXPECT_TRUE(token_storage_check::text_of(*storage) == text);
        // The text alone cannot show this: pure ASCII reads the same as UTF-8 and as Windows-1252.
        EXPECT_EQ(storage->encoding(), encoding);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        std::unique_ptr<TokenStorage> const oracle = inserted(text);
        EXPECT_TRUE(runs_of(*storage) == runs_of(*oracle));
        EXPECT_EQ(storage->relex_points(), oracle->relex_points());
    }
}

}  // namespace
