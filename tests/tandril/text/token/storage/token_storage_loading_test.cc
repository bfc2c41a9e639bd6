// Lines built on the task pool against the same text inserted at the end
// piece by piece, as a load on one thread does: the runs must be the same,
// one for one, and the storage sound.

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "core/task_pool.h"
#include "tests/tandril/text/token/storage/run_fields.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check;

// Lines of the shapes plain tokens care about: runs of spaces and tabs,
// blank and empty lines, brackets between words, text outside ASCII, runs
// cut at 255 characters and lines longer than the storage extends in place.
std::u32string mixed_text(unsigned seed, std::size_t characters) {
    static char32_t const* const shapes[] = {
        U"value = compute(index, 1);   \n",
        U"\n",
        U"    \t  \n",
        U"\tif a<b>c: return [x](y)/z\n",
        U"Größe 名前 текст  \n",
        U"a b  c   d    e\t\tf\n",
    };
    std::u32string text;
    while (text.size() < characters) {
        seed = seed * 1103515245u + 12345u;
        unsigned const pick = (seed >> 16) % 9;
        if (pick < 6) {
            text += shapes[pick];
        } else if (pick == 6) {
            text.append(255 + (seed >> 8) % 3, U'x');
            text += U'\n';
        } else if (pick == 7) {
            text.append(300, U' ');
            text += U"tail\n";
        } else if ((seed >> 4) % 8 == 0) {
            for (int i = 0; i < 2500; ++i) text += U"word(s) ";
            text += U'\n';
        }
    }
    return text;
}

class loaded_lines_Threads : public token_storage_check::storage_test {
protected:
    static void SetUpTestSuite() {
        storage_test::SetUpTestSuite();
        ASSERT_TRUE(init_task_pool());
    }

    // The text inserted at the end in pieces of `piece` characters.
    std::unique_ptr<TokenStorage> inserted(std::u32string const& text, std::size_t piece) {
        auto storage = std::make_unique<TokenStorage>(syntax);
        lexer_scratch scratch;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            std::size_t const n = std::min(piece, text.size() - at);
            storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + n), &scratch);
        }
        return storage;
    }

    // Its whole lines built on the pool in batches of about `batch`
    // characters, and the rest inserted. Overlapped, each batch is queued
    // while the pool still builds the one before.
    std::unique_ptr<TokenStorage> built(std::u32string const& text, std::size_t batch, std::size_t chunk,
                                        bool overlapped) {
        auto storage = std::make_unique<TokenStorage>(syntax);
        EXPECT_TRUE(storage->takes_loaded_lines());
        TokenStorage::loaded_batch_ptr building;
        std::size_t done = 0;
        while (done < text.size()) {
            std::size_t const cut = text.rfind(U'\n', std::min(text.size(), done + batch) - 1);
            if (cut == std::u32string::npos || cut < done) break;
            u32substring const lines(text.data() + done, text.data() + cut + 1);
            if (overlapped) {
                building = storage->queue_loaded_lines(lines, global_task_pool(), std::move(building), chunk);
                // Other threads may lex with the syntax while the pool builds.
                EXPECT_EQ(pthread_mutex_trylock(syntax->lock.native_handle()), 0);
                syntax->lock.unlock();
            } else {
                storage->append_loaded_lines(lines, global_task_pool(), chunk);
                EXPECT_TRUE(storage->takes_loaded_lines());
            }
            done = cut + 1;
        }
        if (building) storage->finish_loaded_lines(std::move(building));
        EXPECT_TRUE(storage->takes_loaded_lines());
        lexer_scratch scratch;
        storage->insert(storage->size(), u32substring(text.data() + done, text.data() + text.size()), &scratch);
        return storage;
    }

    void expect_same(std::u32string const& text, std::size_t batch, std::size_t chunk) {
        std::unique_ptr<TokenStorage> const one = inserted(text, 32768);
        for (bool const overlapped : {false, true}) {
            SCOPED_TRACE(overlapped ? "overlapped" : "one batch at a time");
            std::unique_ptr<TokenStorage> const many = built(text, batch, chunk, overlapped);
            EXPECT_EQ(check(*many), "");
            EXPECT_EQ(many->size(), static_cast<int64_t>(text.size()));
            EXPECT_TRUE(runs_of(*one) == runs_of(*many));
            EXPECT_EQ(one->relex_points(), many->relex_points());
            EXPECT_TRUE(one->row_col_units(one->size()) == many->row_col_units(many->size()));
        }
    }
};

TEST_F(loaded_lines_Threads, give_the_runs_of_the_text_inserted_at_the_end) {
    struct case_ {
        char const* name;
        std::u32string text;
        std::size_t batch;
        std::size_t chunk;
    };
    std::u32string const mixed = mixed_text(7, 300000);
    std::u32string const run_then_break = std::u32string(255, U'y') + U"\n" + std::u32string(255, U'z') + U"\n";
    // The same characters at a line's end and within it are two runs
    // of one hash, both often within one batch.
    std::u32string alike;
    for (int i = 0; i < 400; ++i) alike += i % 3 ? U"x  \nx  y\n" : U"x  y\n\nx  \n";
    // Words of one length, within a line, that differ in one character
    // only, at every place of words up to 20 characters long; then the same
    // word ending a line, starting one and both.
    std::u32string one_apart;
    for (std::size_t length = 1; length <= 20; ++length) {
        std::u32string const word(length, U'k');
        for (std::size_t at = 0; at < length; ++at) {
            std::u32string other = word;
            other[at] = at % 2 ? U'é' : U'q';
            one_apart += U"( " + word + U" " + other + U" " + word + U" )\n";
            one_apart += U"( " + word + U"\n" + word + U" )\n" + word + U"\n";
        }
    }
    case_ const cases[] = {
        {"shorter than one chunk", U"a\nb  \n\tc d\n  \nlast", 1 << 20, 1 << 17},
        {"only line breaks", U"\n\n\n\n\n", 2, 1},
        {"a chunk per line", mixed.substr(0, 20000), 1 << 20, 1},
        {"chunks ending after 255-character runs", run_then_break + run_then_break, 1 << 20, 255},
        {"mixed lines, small chunks", mixed, 1 << 16, 1000},
        {"mixed lines, batches of one chunk", mixed, 4096, 4096},
        {"mixed lines ending inside a line", mixed + U"  open(", 1 << 17, 1 << 12},
        {"runs told apart only by the trailing blank", alike, 1 << 16, 1 << 12},
        {"runs one character apart", one_apart, 1 << 16, 1 << 12},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        expect_same(c.text, c.batch, c.chunk);
    }
}

TEST_F(loaded_lines_Threads, are_not_taken_after_text_that_ends_inside_a_line) {
    TokenStorage storage(syntax);
    lexer_scratch scratch;
    std::u32string const text = U"one\ntwo";
    storage.insert(0, u32substring(text), &scratch);
    EXPECT_FALSE(storage.takes_loaded_lines());
}

}  // namespace
