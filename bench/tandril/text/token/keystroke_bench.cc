// One keystroke in a large document: a character typed inside a line at the
// start, middle and end of a generated 10 MB and 100 MB source file, lexed
// by the toy test lexer (comments and strings across lines). The storage
// lexes the touched line at once and leaves the rest for later, so the time
// should not depend on where the line is or how large the text is.
//
// Iterations alternate between typing the character and erasing it again,
// so each one is a single keystroke and the text stays the same size.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/tandril/text/lexer/test_lexer.h"

namespace {

// Source-like text of about `characters` characters, with block comments
// spanning lines and strings.
std::u32string generate_text(std::size_t characters) {
    std::string text;
    text.reserve(characters + 256);
    for (unsigned n = 0; text.size() < characters; ++n) {
        std::string id = std::to_string(n % 1000);
        text += "/* Computes item " + id + "\n   for the table. */\n";
        text += "int compute_item_" + id + " ( context ctx , int count ) {\n";
        text += "    int total = 0 ;\n";
        text += "    total = lookup ( ctx , \"name_" + id + "\" , count ) ;\n";
        text += "    return total ;\n";
        text += "}\n";
    }
    return convert_utf8_to_utf32(substring(text));
}

struct document {
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Toy/Toy.corvane-syntax", "Toy")};
    std::unique_ptr<test_lexer::toy_lexer> toy;
    std::unique_ptr<TokenStorage> storage;

    explicit document(std::size_t megabytes) {
        syntax->lock.lock();
        syntax->load();
        toy = std::make_unique<test_lexer::toy_lexer>(syntax->compiled());
        syntax->lock.unlock();
        storage = std::make_unique<TokenStorage>(syntax);
        std::u32string const text = generate_text(megabytes << 20);
        lexer_scratch scratch;
        // Fed in pieces, as a file load does.
        for (std::size_t at = 0; at < text.size(); at += 32768) {
            std::size_t n = std::min<std::size_t>(32768, text.size() - at);
            storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + n), &scratch);
        }
    }
};

document& document_of(std::size_t megabytes) {
    static std::map<std::size_t, std::unique_ptr<document>> documents;
    auto& d = documents[megabytes];
    if (!d) {
        init_core();
        d = std::make_unique<document>(megabytes);
    }
    return *d;
}

// args: size in MB; 0 start, 1 middle, 2 end.
void bm_keystroke(benchmark::State& state) {
    TokenStorage& storage = *document_of(static_cast<std::size_t>(state.range(0))).storage;
    int64_t const rows = storage.line_break_count();
    int64_t const row = state.range(1) == 0 ? 2 : state.range(1) == 1 ? rows / 2 : rows - 3;
    int64_t const at = storage.text_point(row, 6, true);
    std::u32string const typed = U"x";
    lexer_scratch scratch;
    bool inserted = false;
    for (auto _ : state) {
        if (inserted)
            storage.erase(SelectionRegion(at, at + 1), &scratch);
        else
            storage.insert(at, u32substring(typed), &scratch);
        inserted = !inserted;
    }
    if (inserted) storage.erase(SelectionRegion(at, at + 1), &scratch);
}

BENCHMARK(bm_keystroke)
    ->Name("keystroke/ours")
    ->ArgsProduct({{10, 100}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
