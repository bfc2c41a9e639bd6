// Typing with phantoms present: a character typed inside a line of a text of
// 10000 lines that holds 0, 100 or 10000 phantoms (one on every line at most),
// then erased again. Each edit moves every phantom and puts the phantoms of
// the lexed line back among its new runs.

#include <benchmark/benchmark.h>

#include <string>

#include "core/init_core.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

class quiet_phantom : public PhantomObject {
public:
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {20.0, 10.0}; }
    bool size_changed() override { return false; }
};

void bm_type_with_phantoms_ours(benchmark::State& state) {
    init_core();
    std::u32string text;
    for (int line = 0; line < 10000; ++line) text += U"    int value_" + std::u32string(1, U'a' + line % 26) + U" = 42;\n";
    SP<SyntaxHandle> syntax(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
    TokenStorage storage(syntax);
    lexer_scratch scratch;
    storage.insert(0, u32substring(text), &scratch);
    int64_t const line_length = static_cast<int64_t>(text.size() / 10000);
    int64_t const phantoms = state.range(0);
    for (int64_t i = 0; i < phantoms; ++i) {
        int64_t const at = (i * 10000 / phantoms) * line_length + 9;
        storage.add_phantom(1, static_cast<uint64_t>(i), SelectionRegion(at, at), SP<PhantomObject>(new quiet_phantom),
                            static_cast<uint8_t>(i % 5));
    }
    std::u32string const typed = U"x";
    // Inside the line of the middle phantom (or where it would be).
    int64_t const at = 5000 * line_length + 7;
    for (auto _ : state) {
        storage.insert(at, u32substring(typed), &scratch);
        storage.erase(SelectionRegion(at, at + 1), &scratch);
        storage.lex_up_to(at + 2 * line_length);
    }
    benchmark::DoNotOptimize(storage.size());
}

}  // namespace

BENCHMARK(bm_type_with_phantoms_ours)->Name("type_with_phantoms/ours")->Arg(0)->Arg(100)->Arg(10000);
