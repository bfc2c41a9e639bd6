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
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/file_read_queue.h"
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
    static char const* const shapes[] = {
        "def f(a, b):  ", "", "    return [a](b)/c\t", "\t  ", "# Größe 名前", "x = 1",
    };
    std::string text;
    unsigned state = 99;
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

class file_load_threads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init_core();
        open_file_read_gate();
        ASSERT_TRUE(init_task_pool());
    }

    std::unique_ptr<TokenStorage> loaded(std::string const& bytes) {
        std::string const path = std::string(folder->path()) + "/lines";
        write_bytes(path, bytes);
        kept_storage_source source(path, 0, 16777216);
        source.load(nullptr, std::make_unique<TokenStorage>(plain));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return source.done; }));
        return std::move(source.storage);
    }

    std::unique_ptr<TokenStorage> inserted(std::u32string const& text) {
        auto storage = std::make_unique<TokenStorage>(plain);
        lexer_scratch scratch;
        for (std::size_t at = 0; at < text.size(); at += 32768) {
            std::size_t const n = std::min<std::size_t>(32768, text.size() - at);
            storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + n), &scratch);
        }
        return storage;
    }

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
        ASSERT_NE(storage, nullptr);
        std::string normalised;
        for (char b : c.bytes)
            if (b != '\r') normalised += b;
        std::u32string const text = convert_utf8_to_utf32(substring(normalised));
        EXPECT_TRUE(token_storage_check::text_of(*storage) == text);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        std::unique_ptr<TokenStorage> const oracle = inserted(text);
        EXPECT_TRUE(runs_of(*storage) == runs_of(*oracle));
        EXPECT_EQ(storage->relex_points(), oracle->relex_points());
    }
}

}  // namespace
