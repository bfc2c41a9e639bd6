// A snapshot of a storage's text reads back what the storage held when it
// was taken, whatever the storage does meanwhile: edits, a change of syntax
// that lexes everything again, a clear, or its end. Each case then fills the
// storage's freed memory with other text, so that runs freed under the
// snapshot would show as wrong text (and as a use after free under ASan).

#include "tandril/text/token/storage/text_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/init_core.h"
#include "core/task_pool.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

// Lines of ASCII with two-, three- and four-byte characters and a lone
// surrogate, which UTF-8 writes in its three-byte form.
std::u32string random_text(std::mt19937& rng, size_t size) {
    static char32_t const others[] = {U'é', U'中', U'😀', U'\t', U'\n', U'\n', char32_t(0xD800)};
    std::u32string text;
    while (text.size() < size) text += rng() % 4 ? char32_t(U' ' + rng() % 95) : others[rng() % std::size(others)];
    return text;
}

// UTF-8 written from the rule, surrogates in their three-byte form and
// values above U+10FFFF as U+FFFD, independent of the core's encoder.
std::string model_utf8(std::u32string const& text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                    char(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

// Public: the table's cases reach into it.
class text_snapshot_test : public testing::Test {
public:
    static void SetUpTestSuite() {
        init_core();
        if (!global_task_pool()) init_task_pool();
    }

    std::unique_ptr<TokenStorage> storage_of(std::u32string const& text) {
        auto storage = std::make_unique<TokenStorage>(plain);
        storage->insert(0, u32substring(text), &scratch);
        return storage;
    }
    void fill(TokenStorage* storage, size_t size) {
        std::u32string const other = random_text(rng, size);
        storage->insert(storage->size(), u32substring(other), &scratch);
    }

    SP<SyntaxHandle> plain{new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")};
    SP<SyntaxHandle> other_plain{new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text")};
    lexer_scratch scratch;
    std::mt19937 rng{85};
};

struct change_case {
    char const* name;
    // What happens to the storage (or its place) after the snapshot.
    std::function<void(text_snapshot_test*, std::unique_ptr<TokenStorage>*)> change;
};

TEST_F(text_snapshot_test, reads_the_text_as_it_was_whatever_the_storage_does_after) {
    change_case const cases[] = {
        {"nothing", [](text_snapshot_test*, std::unique_ptr<TokenStorage>*) {}},
        {"edits",
         [](text_snapshot_test* t, std::unique_ptr<TokenStorage>* s) {
             (*s)->erase(SelectionRegion(10, 5000), &t->scratch);
             (*s)->insert(3, u32substring(std::u32string(U"typed\nmore")), &t->scratch);
             t->fill(s->get(), 20000);
         }},
        {"a change of syntax",
         [](text_snapshot_test* t, std::unique_ptr<TokenStorage>* s) {
             (*s)->set_syntax(t->other_plain);
             t->fill(s->get(), 20000);
         }},
        {"a clear",
         [](text_snapshot_test* t, std::unique_ptr<TokenStorage>* s) {
             (*s)->clear();
             t->fill(s->get(), 60000);
         }},
        {"the storage's end",
         [](text_snapshot_test* t, std::unique_ptr<TokenStorage>* s) {
             s->reset();
             *s = t->storage_of(random_text(t->rng, 60000));
         }},
    };
    for (change_case const& c : cases) {
        std::u32string const text = random_text(rng, 50000);
        std::unique_ptr<TokenStorage> storage = storage_of(text);
        std::string const before = storage->substr_utf8({0, storage->size()});
        ASSERT_EQ(before, model_utf8(text)) << c.name;
        text_snapshot const snapshot(*storage);
        c.change(this, &storage);
        EXPECT_EQ(snapshot.size(), int64_t(text.size())) << c.name;
        EXPECT_EQ(snapshot.utf8(), before) << c.name;
    }
}

TEST_F(text_snapshot_test, two_snapshots_share_the_kept_runs_and_outlive_two_clears) {
    std::u32string const first = random_text(rng, 30000);
    auto storage = storage_of(first);
    text_snapshot const a(*storage);
    storage->clear();
    std::u32string const second = random_text(rng, 30000);
    storage->insert(0, u32substring(second), &scratch);
    text_snapshot const b(*storage);
    storage->clear();
    fill(storage.get(), 60000);
    EXPECT_EQ(a.utf8(), model_utf8(first));
    EXPECT_EQ(b.utf8(), model_utf8(second));
}

using text_snapshot_threads = text_snapshot_test;

TEST_F(text_snapshot_threads, is_read_on_another_thread_while_the_storage_is_edited) {
    std::u32string const text = random_text(rng, 200000);
    auto storage = storage_of(text);
    std::string const before = storage->substr_utf8({0, storage->size()});
    auto snapshot = std::make_unique<text_snapshot>(*storage);
    std::string read;
    std::thread reader([&read, taken = std::move(snapshot)] { read = taken->utf8(); });
    for (int round = 0; round < 20; ++round) {
        storage->erase(SelectionRegion(0, 3000), &scratch);
        fill(storage.get(), 3000);
        if (round % 5 == 4) storage->clear();
    }
    reader.join();
    EXPECT_EQ(read, before);
}

using text_snapshot_of_runs_threads = storage_text_fixture::storage_text_test;

// Phantom runs in the blocks are no text, and short runs make many blocks,
// copied apart on the pool.
TEST_F(text_snapshot_of_runs_threads, leaves_out_phantom_runs) {
    if (!global_task_pool()) init_task_pool();
    std::mt19937 rng(7);
    for (bool phantoms : {false, true}) {
        std::u32string const text = random_text(rng, 100000);
        auto storage = storage_of(text, rng, 3, phantoms);
        EXPECT_EQ(text_snapshot(*storage).utf8(), model_utf8(text)) << phantoms;
    }
}

}  // namespace
